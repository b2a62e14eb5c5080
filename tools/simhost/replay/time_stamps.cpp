// Time cells and the clock across midnight. Part of the simulated host's
// replay (simhost.exe and the native tests).
#include "simhost/replay/time_stamps.h"

#include <cmath>

#include "simhost/host/text.h"
#include "simhost/replay/flight_format.h"

namespace simhost {
namespace {

constexpr int MaxHourDigits = 6;  // digits: hours of an elapsed-time clock

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// `count` digits at `at` as a number; false when they are not all digits.
bool Digits(const std::string& text, size_t at, size_t count, int* value) {
  if (at + count > text.size()) return false;
  *value = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (!IsDigit(text[i])) return false;
    *value = *value * 10 + (text[i] - '0');
  }
  return true;
}

// A 12-hour clock's " AM" or " PM" at the end of `text`, taken off: 0 for
// AM, 12 for PM, -1 for neither.
int TakeMeridiem(std::string& text) {
  if (text.size() < 2) return -1;
  const std::string last = text.substr(text.size() - 2);
  const int shift = EqualsIgnoringCase(last, "AM") ? 0 : EqualsIgnoringCase(last, "PM") ? 12 : -1;
  if (shift < 0) return -1;
  text.resize(text.size() - 2);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return shift;
}

// h:mm:ss[.fff][ AM|PM] from `at` to the end of `text`, in seconds.
bool ParseClock(std::string text, size_t at, bool decimalComma, double* seconds) {
  const int meridiem = TakeMeridiem(text);
  size_t hourDigits = 0;
  while (at + hourDigits < text.size() && IsDigit(text[at + hourDigits])) ++hourDigits;
  int hours, minutes, wholeSeconds;
  if (hourDigits == 0 || hourDigits > MaxHourDigits) return false;
  if (!Digits(text, at, hourDigits, &hours)) return false;
  at += hourDigits;
  if (at >= text.size() || text[at] != ':' || !Digits(text, at + 1, 2, &minutes)) return false;
  at += 3;
  if (at >= text.size() || text[at] != ':' || !Digits(text, at + 1, 2, &wholeSeconds)) return false;
  at += 3;
  if (minutes > 59 || wholeSeconds > 60) return false;
  if (meridiem >= 0) {
    if (hours < 1 || hours > 12) return false;
    hours = hours % 12 + meridiem;  // 12:30 AM is half past midnight
  }
  double fraction = 0.0;
  if (at < text.size()) {
    const bool point = text[at] == '.' || (decimalComma && text[at] == ',');
    if (!point || at + 1 == text.size()) return false;
    for (size_t i = at + 1; i < text.size(); ++i)
      if (!IsDigit(text[i])) return false;
    fraction = std::strtod(("0." + text.substr(at + 1)).c_str(), nullptr);
  }
  *seconds = hours * 3600.0 + minutes * 60.0 + wholeSeconds + fraction;
  return true;
}

// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar.
long DaysFromCivil(int year, int month, int day) {
  const int y = year - (month <= 2 ? 1 : 0);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yearOfEra = y - era * 400;
  const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097L + dayOfEra - 719468L;
}

bool ParseDateTime(const std::string& text, bool decimalComma, double* seconds) {
  int year, month, day;
  if (!Digits(text, 0, 4, &year) || text.size() < 11 || !Digits(text, 5, 2, &month) ||
      !Digits(text, 8, 2, &day))
    return false;
  const char separator = text[4];
  if ((separator != '-' && separator != '/') || text[7] != separator) return false;
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  size_t at = 10;
  if (text[at] == 'T') ++at;
  else while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  if (at == 10) return false;
  std::string clock = text.substr(at);
  if (!clock.empty() && clock.back() == 'Z') clock.pop_back();
  double sinceMidnight;
  if (!ParseClock(clock, 0, decimalComma, &sinceMidnight)) return false;
  *seconds = DaysFromCivil(year, month, day) * SecondsPerDay + sinceMidnight;
  return true;
}

}  // namespace

bool ParseTimeStamp(const std::string& text, bool decimalComma, TimeStamp* stamp) {
  double seconds;
  if (ParseDecimal(text, decimalComma, &seconds)) {
    *stamp = TimeStamp{StampKind::Seconds, seconds};
    return true;
  }
  if (ParseClock(text, 0, decimalComma, &seconds)) {
    *stamp = TimeStamp{StampKind::ClockTime, seconds};
    return true;
  }
  if (ParseDateTime(text, decimalComma, &seconds)) {
    *stamp = TimeStamp{StampKind::DateTime, seconds};
    return true;
  }
  return false;
}

double ClockAfter(double previous, double clock) {
  const double sameDay = std::floor(previous / SecondsPerDay) * SecondsPerDay + clock;
  return sameDay < previous - MidnightJump ? sameDay + SecondsPerDay : sameDay;
}

}  // namespace simhost
