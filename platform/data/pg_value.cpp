#include "data/pg_value.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

#include "data/field_value.h"
#include "rtl/exception.h"

namespace {
using namespace std::chrono;
using TMs = sys_time<milliseconds>;

constexpr long long kDayMs = 86'400'000;
const TMs kFirst = sys_days(year(1) / 1 / 1);
const TMs kLast = sys_days(year(9999) / 12 / 31) + milliseconds(kDayMs - 1);

[[noreturn]] void Refuse(const std::string& Text, const char* What) {
  throw EConvertError("'" + Text + "' is not a valid " + What);
}

double FloatOf(const std::string& Text) {
  if (Text == "NaN") return std::numeric_limits<double>::quiet_NaN();
  const bool negative = !Text.empty() && Text.front() == '-';
  constexpr double kLargest = std::numeric_limits<double>::max();
  if (Text == "Infinity" || Text == "-Infinity") return negative ? -kLargest : kLargest;
  double value = 0;
  const char* end = Text.data() + Text.size();
  auto [ptr, ec] = std::from_chars(Text.data(), end, value);
  if (ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range)) Refuse(Text, "number");
  if (ec == std::errc()) return value;
  // Out of range: too large when a digit other than 0 comes before the point, unless an exponent says
  // otherwise (numeric's text has none; a double's never leaves the range).
  const std::size_t e = Text.find_first_of("eE");
  bool huge = Text.substr(0, std::min(Text.find('.'), e)).find_first_of("123456789") != std::string::npos;
  if (e != std::string::npos) huge = Text[e + 1] != '-';
  return huge ? (negative ? -kLargest : kLargest) : 0.0;
}

// "+HH", "+HH:MM" or "+HH:MM:SS" (or with '-') in milliseconds east of UTC.
long long OffsetMs(const std::string& Text, const std::string& Zone) {
  int h = 0, m = 0, s = 0;
  char sign = 0;
  const int read = std::sscanf(Zone.c_str(), "%c%2d:%2d:%2d", &sign, &h, &m, &s);
  if (read < 2 || (sign != '+' && sign != '-')) Refuse(Text, "time zone");
  const long long ms = ((h * 60LL + m) * 60 + s) * 1000;
  return sign == '-' ? -ms : ms;
}

// "HH:MM:SS[.ffffff]" in milliseconds; 24:00:00 is the day's end.
long long TimeMs(const std::string& Text, const std::string& Time) {
  if (Time.starts_with("24:00:00")) return kDayMs;
  auto parsed = ParseISODateTime(Time);
  if (!parsed) Refuse(Text, "time");
  return std::llround(*parsed * kDayMs);
}

std::string IsoText(TMs Value) {
  const auto day = floor<days>(Value);
  const year_month_day date(day);
  const hh_mm_ss<milliseconds> time(Value - day);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02lld:%02lld:%02lld.%03lld", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<long long>(time.hours().count()), static_cast<long long>(time.minutes().count()),
                static_cast<long long>(time.seconds().count()), static_cast<long long>(time.subseconds().count()));
  return text;
}

// A date, or a date and time, with era, zone and infinities as PostgreSQL writes them (ISO style).
Variant DateTimeOf(TFieldType Type, const std::string& Text) {
  if (Text == "infinity") return FieldValueOf(Type, IsoText(kLast));
  if (Text == "-infinity" || Text.ends_with(" BC")) return FieldValueOf(Type, IsoText(kFirst));
  const std::size_t dash = Text.find('-');
  if (dash == std::string::npos || dash < 4) Refuse(Text, "date and time");
  if (dash > 4) return FieldValueOf(Type, IsoText(kLast));  // a year after 9999
  int y = 0;
  unsigned mo = 0, d = 0;
  if (std::sscanf(Text.c_str(), "%4d-%2u-%2u", &y, &mo, &d) != 3) Refuse(Text, "date");
  const year_month_day date{year(y), month(mo), day(d)};
  if (!date.ok()) Refuse(Text, "date");
  TMs value = sys_days(date);
  if (Text.size() > 10) {
    if (Text[10] != ' ') Refuse(Text, "date and time");
    const std::string rest = Text.substr(11);
    const std::size_t zone = rest.find_first_of("+-");
    value += milliseconds(TimeMs(Text, rest.substr(0, zone)));
    if (zone != std::string::npos) value -= milliseconds(OffsetMs(Text, rest.substr(zone)));
  }
  return FieldValueOf(Type, IsoText(std::clamp(value, kFirst, kLast)));
}

Variant TimeOf(const std::string& Text) {
  const std::size_t zone = Text.find_first_of("+-");
  long long ms = TimeMs(Text, Text.substr(0, zone));
  if (zone != std::string::npos) ms = ((ms - OffsetMs(Text, Text.substr(zone))) % kDayMs + kDayMs) % kDayMs;
  else ms = std::min(ms, kDayMs - 1);
  return FieldValueOf(ftTime, IsoText(TMs(milliseconds(ms))).substr(11));
}
}  // namespace

Variant PgFieldValue(TFieldType Type, const std::string& Text) {
  switch (Type) {
    case ftString: return Text;
    case ftBoolean:
      if (Text != "t" && Text != "f") Refuse(Text, "boolean value");
      return Text == "t";
    case ftInteger: {
      std::int64_t value = 0;
      const char* end = Text.data() + Text.size();
      auto [ptr, ec] = std::from_chars(Text.data(), end, value);
      if (ec != std::errc() || ptr != end) Refuse(Text, "integer");
      return value;
    }
    case ftFloat: {
      const double value = FloatOf(Text);
      return std::isnan(value) ? Variant() : Variant(value);
    }
    case ftTime: return TimeOf(Text);
    default: return DateTimeOf(Type, Text);
  }
}
