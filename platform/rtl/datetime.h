// TDateTime as in the host: days since 1899-12-30 in the integer part, the time of day in the
// fraction. Local time.
#pragma once

#include <optional>
#include <string>

using TDateTime = double;

TDateTime Now();
TDateTime Date();  // today, no time of day
TDateTime Time();  // the time of day, no date
TDateTime EncodeDate(int Year, int Month, int Day);  // EConvertError for an invalid date
TDateTime EncodeTime(int Hour, int Minute, int Second, int MilliSecond = 0);

// The ISO texts raise EConvertError for a value outside years 1 to 9999, NaN and infinities.
std::string DateToISO(TDateTime Value);      // "YYYY-MM-DD"
std::string TimeToISO(TDateTime Value);      // "HH:MM:SS"
std::string DateTimeToISO(TDateTime Value);  // "YYYY-MM-DD HH:MM:SS"
// Reads "YYYY-MM-DD", "HH:MM[:SS[.fff]]" or both joined by a space or 'T'; nothing when the text
// is none of these.
std::optional<TDateTime> ParseISODateTime(const std::string& Text);
