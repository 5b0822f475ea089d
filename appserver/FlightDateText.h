#pragma once
// The flight date as GetSubGrupo receives it: the client's date as text in the client's own
// format settings, which the server does not know. Day, month and year come in this order,
// separated by whatever character the client uses (the same one twice), optionally followed by
// a blank and the time, whose parts are again separated by one character.
#include <optional>
#include <string_view>

#include "platform/core/Types.h"

namespace mac::appserver {

// Nothing when the text is no such date.
std::optional<TDateTime> ReadFlightDateText(std::string_view text);

}  // namespace mac::appserver
