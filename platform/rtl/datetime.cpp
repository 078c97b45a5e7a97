#include "rtl/datetime.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "rtl/exception.h"

namespace {
using namespace std::chrono;

constexpr long long MsPerDay = 86'400'000;
// Days from 1899-12-30, the host's day zero, to the Unix epoch.
constexpr long long EpochOffset = 25'569;

struct TParts {
  year_month_day Date;
  long long Ms;  // time of day in milliseconds
};

// The day numbers of 0001-01-01 and 9999-12-31, the first and last days a date-time may name.
constexpr long long FirstDay = -693'593;
constexpr long long LastDay = 2'958'465;

[[noreturn]] void OutOfRange(TDateTime Value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g", Value);
  throw EConvertError(std::string("'") + buf + "' is not a valid date and time");
}

// Splits a TDateTime as the host does: the integer part is the day (negative before day zero),
// the fraction's magnitude is the time of day, rounded to the millisecond. A value outside years
// 1 to 9999 (NaN and infinities included) raises EConvertError before any cast can overflow.
TParts Split(TDateTime Value) {
  if (!(Value > static_cast<double>(FirstDay - 1) && Value < static_cast<double>(LastDay + 1))) OutOfRange(Value);
  double whole = std::trunc(Value);
  auto day = static_cast<long long>(whole);
  auto ms = std::llround(std::fabs(Value - whole) * static_cast<double>(MsPerDay));
  if (ms >= MsPerDay) {
    ms -= MsPerDay;
    day += Value < 0 ? -1 : 1;
  }
  if (day < FirstDay || day > LastDay) OutOfRange(Value);
  return {year_month_day{sys_days{days{day - EpochOffset}}}, ms};
}

// Joins a day number and a time of day the way Split takes them apart.
TDateTime Join(long long Day, long long Ms) {
  double time = static_cast<double>(Ms) / static_cast<double>(MsPerDay);
  return Day >= 0 ? static_cast<double>(Day) + time : static_cast<double>(Day) - time;
}

std::optional<long long> DayNumber(int Year, int Month, int Day) {
  year_month_day ymd{year{Year}, month{static_cast<unsigned>(Month)}, day{static_cast<unsigned>(Day)}};
  if (Year < 1 || Year > 9999 || Month < 1 || Day < 1 || !ymd.ok()) return std::nullopt;
  return sys_days{ymd}.time_since_epoch().count() + EpochOffset;
}

std::string FormatDate(const year_month_day& d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                static_cast<unsigned>(d.day()));
  return buf;
}

std::string FormatTime(long long Ms) {
  auto s = static_cast<int>(Ms / 1000 % 86'400);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
  return buf;
}

// A cursor over ISO text that reads fixed-width digit groups and separators.
class TScanner {
 public:
  explicit TScanner(const std::string& Text) : FText(Text) {}
  bool AtEnd() const { return FPos == FText.size(); }
  bool Accept(char c) {
    if (AtEnd() || FText[FPos] != c) return false;
    ++FPos;
    return true;
  }
  std::optional<int> Digits(std::size_t Count) {
    if (FText.size() - FPos < Count) return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < Count; ++i) {
      char c = FText[FPos + i];
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    FPos += Count;
    return value;
  }
  bool PeekDigit() const { return !AtEnd() && FText[FPos] >= '0' && FText[FPos] <= '9'; }
  // "YYYY-MM-DD" here: tells a date from a time by the fifth character.
  bool DateAhead() const { return FText.size() - FPos >= 5 && FText[FPos + 4] == '-'; }

 private:
  const std::string& FText;
  std::size_t FPos = 0;
};

std::optional<long long> ScanDate(TScanner& s) {
  auto y = s.Digits(4);
  if (!y || !s.Accept('-')) return std::nullopt;
  auto m = s.Digits(2);
  if (!m || !s.Accept('-')) return std::nullopt;
  auto d = s.Digits(2);
  if (!d) return std::nullopt;
  return DayNumber(*y, *m, *d);
}

std::optional<long long> ScanTime(TScanner& s) {
  auto h = s.Digits(2);
  if (!h || !s.Accept(':')) return std::nullopt;
  auto m = s.Digits(2);
  if (!m) return std::nullopt;
  int sec = 0, ms = 0;
  if (s.Accept(':')) {
    auto v = s.Digits(2);
    if (!v) return std::nullopt;
    sec = *v;
    if (s.Accept('.')) {
      if (!s.PeekDigit()) return std::nullopt;
      // Milliseconds from the first three digits; finer digits are read and dropped.
      for (int scale = 100; s.PeekDigit(); scale /= 10) ms += *s.Digits(1) * scale;
    }
  }
  if (*h > 23 || *m > 59 || sec > 59) return std::nullopt;
  return ((*h * 60LL + *m) * 60 + sec) * 1000 + ms;
}
}  // namespace

TDateTime Now() {
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
         EncodeTime(local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms));
}

TDateTime Date() { return std::trunc(Now()); }

TDateTime Time() {
  TDateTime now = Now();
  return now - std::trunc(now);
}

TDateTime EncodeDate(int Year, int Month, int Day) {
  auto day = DayNumber(Year, Month, Day);
  if (!day) throw EConvertError("Invalid argument to date encode");
  return static_cast<double>(*day);
}

TDateTime EncodeTime(int Hour, int Minute, int Second, int MilliSecond) {
  if (Hour < 0 || Hour > 23 || Minute < 0 || Minute > 59 || Second < 0 || Second > 59 || MilliSecond < 0 ||
      MilliSecond > 999)
    throw EConvertError("Invalid argument to time encode");
  return Join(0, ((Hour * 60LL + Minute) * 60 + Second) * 1000 + MilliSecond);
}

std::string DateToISO(TDateTime Value) { return FormatDate(Split(Value).Date); }

std::string TimeToISO(TDateTime Value) { return FormatTime(Split(Value).Ms); }

std::string DateTimeToISO(TDateTime Value) {
  TParts parts = Split(Value);
  return FormatDate(parts.Date) + ' ' + FormatTime(parts.Ms);
}

std::optional<TDateTime> ParseISODateTime(const std::string& Text) {
  TScanner s(Text);
  long long day = 0;
  if (s.DateAhead()) {
    auto d = ScanDate(s);
    if (!d) return std::nullopt;
    day = *d;
    if (s.AtEnd()) return Join(day, 0);
    if (!s.Accept(' ') && !s.Accept('T')) return std::nullopt;
  }
  auto t = ScanTime(s);
  if (!t || !s.AtEnd()) return std::nullopt;
  return Join(day, *t);
}
