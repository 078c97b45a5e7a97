// One call that binds a security manager to the six tables of the default schema on a connection,
// in place of a table, a data source and a SetDataSource line for each binding; and the first
// administrator of a new security database.
#pragma once

#include <string>

class TkelSecurityManager;
class TPgConnection;
class TSQLiteConnection;

// Creates a table data set and a data source for each default table, owned by Manager, and sets
// them as the bindings' data sources. The tables must exist (CreateSecuritySchema).
void BindDefaultTables(TkelSecurityManager& Manager, TSQLiteConnection& Connection);
void BindDefaultTables(TkelSecurityManager& Manager, TPgConnection& Connection);

// On a database without users: adds the permission SecurityAdmin when missing and the enabled user
// UserName holding it, with Password (stored as its hash). Answers false, changing nothing, when
// the database has users already; raises on an empty password.
bool AddFirstAdministrator(TkelSecurityManager& Manager, const std::string& UserName, const std::string& Password);
