// The core's password step on the users data set: every post of a users row passes it (the
// manager subscribes it before-post to the data set its user binding leads to), and it stores a
// hash in place of whatever password was typed into the row, so every path that writes a
// password (a data-aware edit, the core's own operations) stores only a hash. On an existing user
// an empty typed value keeps the stored hash; an unchanged value (the stored hash itself) is left
// alone.
#pragma once

#include <string>

class TDataSet;

// The step on the data set's current record; PasswordField names the column.
void HashTypedPassword(TDataSet& DataSet, const std::string& PasswordField);
