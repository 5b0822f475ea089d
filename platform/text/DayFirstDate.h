#pragma once
// The one way this system reads a date written as text: day, month and year in this order,
// apart by one separator (the same one twice), then, where a time may follow, blanks and
// hours, minutes and optionally seconds and milliseconds ("18/12/2026 14:30:05.5"). Day and
// month have one or two digits; the year one to four, one or two of them expanded by the
// century window (ExpandTwoDigitYear); without a year ("18/12") the day is in the current
// year. Blanks around the text are ignored. The host writes dates in the same order: it
// accepts no short date format that puts the parts otherwise.
#include <optional>
#include <string_view>

#include "platform/core/Types.h"

namespace mac {

// As a separator: whichever punctuation character follows the first number, the same one
// again after the second (for text from a client whose settings are not known).
inline constexpr char kAnySeparator = '\0';

std::optional<TDateTime> ReadDayFirstDate(std::string_view text, char dateSeparator);
std::optional<TDateTime> ReadDayFirstDateTime(std::string_view text, char dateSeparator, char timeSeparator);

// Whether a short date format ("dd/mm/yyyy", "d.m.yy") has day, month and year, in this order.
bool IsDayFirstDateFormat(std::string_view format);

}  // namespace mac
