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
  DayRange range{ToSqlTimestamp(day), {}};
  // 31/12/9999 has no next day to end its window: it ends at the finest time either database
  // keeps, which leaves out no time a flight can have.
  static const double kLastDay = EncodeDate(9999, 12, 31).Value;
  range.To = day.Value < kLastDay ? ToSqlTimestamp(TDateTime(day.Value + 1.0))
                                  : range.From.substr(0, 10) + " 23:59:59.999999";
  return range;
}

}  // namespace mac::appserver
