#pragma once
// The platform's one calendar: the day numbers of TDateTime and the civil dates and times they
// stand for. Day 0 is 30/12/1899; days before it count downwards, and the time of day is the
// magnitude of the fraction on either side (01/01/1800 12:00 is -36522.5), on the proleptic
// Gregorian calendar of the years 1 to 9999.
#include <optional>

#include "platform/core/Types.h"

namespace mac {

struct CivilDateTime {
  int Year = 1899;
  int Month = 12;
  int Day = 30;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Millisecond = 0;
  friend bool operator==(const CivilDateTime&, const CivilDateTime&) = default;
};

// The day number of a date and time; nothing for a date outside the calendar or a time outside
// the day.
std::optional<TDateTime> ToDayNumber(const CivilDateTime& c);

// The date and time a day number stands for, rounded to the millisecond (a time that rounds up
// to midnight is the start of the next day); nothing for a number that is not finite or lies
// outside the calendar.
std::optional<CivilDateTime> FromDayNumber(TDateTime d);

// The date of `date` at the time of day `time` (a fraction of a day from 0 up to 1).
TDateTime WithTimeOfDay(TDateTime date, double time);

}  // namespace mac
