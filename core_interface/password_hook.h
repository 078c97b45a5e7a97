// The core's password step on the users data set: every post of a users row passes it (the
// manager subscribes it before-post to the data set its user binding leads to). A password typed
// into the row must meet the manager's password policy, and is stored as its hash, so every path
// that writes a password (a data-aware edit, the core's own operations, the command line) stores
// only a hash of a password that meets the policy. An empty typed value is no new password: an
// existing user keeps the stored hash, a new one has none (and cannot sign in until one is set);
// an unchanged value (the stored hash itself) is left alone.
#pragma once

#include <string>

class TDataSet;
class TkelPasswordPolicy;

// The step on the data set's current record; PasswordField and UserNameField name the columns.
// Raises Exception with the policy's message, leaving the typed value in the row, when the typed
// password breaks the policy.
void HashTypedPassword(TDataSet& DataSet, const std::string& PasswordField, const std::string& UserNameField,
                       const TkelPasswordPolicy& Policy);
