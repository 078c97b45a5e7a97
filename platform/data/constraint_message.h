// Messages a person understands for the constraints a write broke, built from the database's own
// text, the table's and columns' names and the values written: "A user named 'alice' already
// exists.", "The user name must not be empty.". The database's text stays with the error for the
// log (see EDatabaseError::DatabaseText).
#pragma once

#include <functional>
#include <optional>
#include <string>

// The value written to a column (by its name as the database spells it), when there is one.
using TColumnValue = std::function<std::optional<std::string>(const std::string& Column)>;

// The message for the database's error (its extended result code and text) from a write to Table,
// or nothing when the error is no constraint failure.
std::optional<std::string> ConstraintMessage(int ExtendedCode, const std::string& DatabaseText, const std::string& Table,
                                             const TColumnValue& ValueOf);
