// The time cell of a flight file or a recorder's log: seconds, a clock time
// or a date with a clock time, and clock times counted on across midnight.
// Part of the simulated host's replay (simhost.exe and the native tests).
#pragma once

#include <string>

namespace simhost {

enum class StampKind { Seconds, ClockTime, DateTime };

struct TimeStamp {
  StampKind Kind = StampKind::Seconds;
  double Seconds = 0.0;  // Seconds: the number; ClockTime: since midnight;
                         // DateTime: since 1970-01-01 00:00:00
};

// Reads a time cell:
//   seconds    a plain decimal (ParseDecimal);
//   clock      h:mm:ss or h:mm:ss.fff: hours of one or more digits, minutes
//              and seconds of two, below 60 (61 for the seconds: a leap
//              second), any number of fraction digits; or a 12-hour clock
//              (hours 1 to 12) followed by AM or PM;
//   date-time  YYYY-MM-DD or YYYY/MM/DD, then 'T' or blanks, then a clock
//              time, then an optional 'Z'.
// With `decimalComma` a comma may stand for the point. False for anything
// else.
bool ParseTimeStamp(const std::string& text, bool decimalComma, TimeStamp* stamp);

constexpr double SecondsPerDay = 86400.0;
constexpr double MidnightJump = 12 * 3600.0;  // s: a clock earlier by more has passed midnight

// Where clock time `clock` (seconds since midnight) falls on a running count
// that stood at `previous`: on previous's day, or on the next day when that
// would put it more than MidnightJump before `previous`. A log's clock
// crosses midnight as often as it likes; a clock that goes back by
// MidnightJump or less comes out before `previous`: time running backwards.
double ClockAfter(double previous, double clock);

}  // namespace simhost
