/*
 * Reads a flight date by delegating to the day-first parser, accepting any separator characters.
 */
#include "appserver/FlightDateText.h"

#include "platform/text/DayFirstDate.h"

namespace mac::appserver {

std::optional<TDateTime> ReadFlightDateText(std::string_view text) {
  return ReadDayFirstDateTime(text, kAnySeparator, kAnySeparator);
}

}  // namespace mac::appserver
