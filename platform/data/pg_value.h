// The field value of a text that PostgreSQL sends for a column of a mapped type (pg_table.h).
#pragma once

#include <string>

#include "data/dataset.h"

// Every text the server sends for the mapped types reads. A value outside what the field holds
// becomes the nearest one it holds: 'infinity', '-infinity', dates after year 9999 or before year
// 1 (BC) the last or first moment of years 1 to 9999, the time 24:00:00 the day's last second, a number beyond a double's range the largest double of its sign and
// one too small for a double zero; NaN, which no field holds, becomes null. A value with a time
// zone is taken to UTC (a time of day with one wraps around midnight). EConvertError for a text
// that is none of the type's forms.
Variant PgFieldValue(TFieldType Type, const std::string& Text);
