#include "appserver/SqlTime.h"

#include "platform/data/JsonWriter.h"
#include "platform/text/Convert.h"

namespace mac::appserver {

std::string ToSqlTimestamp(TDateTime d) {
  std::string text = IsoDateTime(d);
  text[10] = ' ';
  return text;
}

TDateTime FromSqlTimestamp(std::string_view text) {
  std::string iso(text.substr(0, 19));
  if (iso.size() == 19 && iso[10] == ' ') iso[10] = 'T';
  return ParseIsoDateTime(iso);
}

DayRange WholeDay(TDateTime d) {
  const TDateTime day = DateOf(d);
  return {ToSqlTimestamp(day), ToSqlTimestamp(TDateTime(day.Value + 1.0))};
}

}  // namespace mac::appserver
