// The users data set's password hook: a BeforePost step that stores a hash in place of whatever
// password was typed into the row, so every path that writes a password (a data-aware edit, the
// core's own operations) stores only a hash. On an existing user an empty typed value keeps the
// stored hash; an unchanged value (the stored hash itself) is left alone. The step runs after any
// BeforePost hook that was installed before it.
#pragma once

class TDataSet;
class TkelUserBindary;

// Installs the hook for Binding (whose PasswordField names the column) unless it is there.
void InstallPasswordHook(TDataSet& DataSet, const TkelUserBindary& Binding);
// Takes Binding's hook out of the data set's BeforePost chain, keeping the other steps.
void RemovePasswordHook(TDataSet& DataSet, const TkelUserBindary& Binding);
