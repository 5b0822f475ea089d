#pragma once
// Flight dates as the database holds them: the text 'YYYY-MM-DD HH:MM:SS' in SQLite, a
// TIMESTAMP in PostgreSQL that reads back in the same form and accepts it as a parameter.
#include <string>
#include <string_view>

#include "platform/core/Types.h"

namespace mac::appserver {

std::string ToSqlTimestamp(TDateTime d);
// EConvertError on a text of another form. Fractions of a second are dropped.
TDateTime FromSqlTimestamp(std::string_view text);

// The ISO text ("YYYY-MM-DDTHH:MM:SS", as dates travel in packets) of a date's SQL text,
// written from the text itself: the same text as IsoDateTime(FromSqlTimestamp(text)), the same
// EConvertError for a text that is no date of the calendar, without the day number between.
void SqlTimestampToIso(std::string_view text, std::string& iso);

// The time now in UTC as a timestamp text with milliseconds, 'YYYY-MM-DD HH:MM:SS.fff' (when a
// change was stored: the audit trail, the schema's versions).
std::string UtcNowSqlTimestamp();

// The half-open range [From, To) of the day that holds a date, for "the whole day" selections.
struct DayRange {
  std::string From;
  std::string To;
};
DayRange WholeDay(TDateTime d);

}  // namespace mac::appserver
