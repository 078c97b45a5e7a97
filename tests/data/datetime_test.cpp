#include "rtl/datetime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>

#include "rtl/exception.h"

TEST(DateTime, DayZeroAndNegativeDaysFollowTheHost) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
  EXPECT_EQ(EncodeDate(1899, 12, 29), -1.0);
  // Before day zero the fraction's magnitude is still the time of day.
  EXPECT_EQ(DateTimeToISO(-1.25), "1899-12-29 06:00:00");
  EXPECT_EQ(DateTimeToISO(EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 59)), "2024-02-29 23:59:59");
}

TEST(DateTime, FormattingRoundsToTheMillisecondThenCutsIt) {
  // A hair under midnight is midnight of the next day, not 23:59:59 of this one.
  TDateTime almostNextDay = EncodeDate(2024, 12, 31) + (86'400'000.0 - 0.4) / 86'400'000.0;
  EXPECT_EQ(DateTimeToISO(almostNextDay), "2025-01-01 00:00:00");
  EXPECT_EQ(TimeToISO(EncodeTime(10, 20, 30, 999)), "10:20:30");
  EXPECT_EQ(DateToISO(EncodeDate(2024, 3, 5) + EncodeTime(23, 0, 0)), "2024-03-05");
}

TEST(DateTime, InvalidPartsRaiseConvertError) {
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
  EXPECT_THROW(EncodeDate(2024, 13, 1), EConvertError);
  EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
  EXPECT_THROW(EncodeTime(24, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
}

TEST(DateTime, ParsesTheIsoForms) {
  struct Case {
    const char* Text;
    TDateTime Expected;
  };
  const TDateTime day = EncodeDate(2024, 3, 5);
  for (const Case& c : {Case{"2024-03-05", day}, Case{"10:11", EncodeTime(10, 11, 0)},
                        Case{"10:11:12", EncodeTime(10, 11, 12)}, Case{"10:11:12.5", EncodeTime(10, 11, 12, 500)},
                        Case{"10:11:12.123456", EncodeTime(10, 11, 12, 123)},
                        Case{"2024-03-05 10:11:12", day + EncodeTime(10, 11, 12)},
                        Case{"2024-03-05T10:11", day + EncodeTime(10, 11, 0)}}) {
    auto parsed = ParseISODateTime(c.Text);
    ASSERT_TRUE(parsed) << c.Text;
    EXPECT_DOUBLE_EQ(*parsed, c.Expected) << c.Text;
  }
}

TEST(DateTime, RejectsTextThatIsNoIsoForm) {
  for (const char* text : {"", "2024-02-30", "2024-1-05", "2024-01-05x", "2024-01-05 ", "2024-01-05  10:00", "24:00",
                           "10:60", "10:11:60", "10:11:12.", "10:11Z", "10", "abcd-ef-gh", "2024/01/05"})
    EXPECT_FALSE(ParseISODateTime(text)) << '"' << text << '"';
}

TEST(DateTime, NowIsTheLocalTime) {
  auto local = [] {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm);
    return std::string(buf);
  };
  std::string before = local();
  std::string now = DateTimeToISO(Now()).substr(0, 16);
  std::string after = local();
  EXPECT_TRUE(now == before || now == after) << now << " vs " << before;
}

// Values past years 1 to 9999, NaN and the infinities have no date: converting them raises
// instead of overflowing the cast to whole days. The last of these came from fuzzing
// (datetime/ in the fuzz corpus).
TEST(DateTime, ValuesOutsideTheCalendarRaiseConvertError) {
  EXPECT_EQ(DateTimeToISO(EncodeDate(1, 1, 1)), "0001-01-01 00:00:00");
  EXPECT_EQ(DateTimeToISO(EncodeDate(9999, 12, 31) + EncodeTime(23, 59, 59, 999)), "9999-12-31 23:59:59");
  for (double value : {EncodeDate(1, 1, 1) - 1, EncodeDate(9999, 12, 31) + 1, EncodeDate(9999, 12, 31) + 0.9999999999,
                       1e19, 1e300, -1e300, std::nan(""), HUGE_VAL, -HUGE_VAL, -9223372036854775808.0}) {
    EXPECT_THROW(DateTimeToISO(value), EConvertError) << value;
    EXPECT_THROW(DateToISO(value), EConvertError) << value;
    EXPECT_THROW(TimeToISO(value), EConvertError) << value;
  }
}
