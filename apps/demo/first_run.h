// Preparing the demo's database: the schema, the administrator on a new database, and on request
// a few sample users, groups, permissions and memberships (names with markup characters among them)
// and one form policy of the main page.
#pragma once

#include <string>

class TSQLiteConnection;

// Creates the schema; on a database without users, creates "admin" with the given password and
// the permission SecurityAdmin. Answers whether the administrator was created.
bool PrepareDatabase(TSQLiteConnection& Connection, const std::string& AdminPassword);
// Adds the sample rows that are not there yet.
void AddSampleData(TSQLiteConnection& Connection);
