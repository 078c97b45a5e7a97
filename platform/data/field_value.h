// Conversions between Variants and the values a field of each type holds. Shared by the fields,
// the data set's lookup indexes and the SQLite storage, so all three agree on a value's text.
#pragma once

#include <string>

#include "data/dataset.h"

// Value in the form a field of Type holds it: strings for string fields, integers, booleans,
// doubles for floats and TDateTime doubles for dates and times, cut to what the type holds.
// Text is read as written by FieldText; "true"/"false" (any case) serve booleans and integers;
// empty text is null for every type but string. EConvertError when there is no such form.
Variant FieldValueOf(TFieldType Type, const Variant& Value);

// The text of a value that a field of Type holds: see TField::AsString.
std::string FieldText(TFieldType Type, const Variant& Value);

bool IsDateTimeType(TFieldType Type);
