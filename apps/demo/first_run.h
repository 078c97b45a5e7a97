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
// The same on the database that CreateSessionSecurity opens for Database (a SQLite file or a
// PostgreSQL connection string).
bool PrepareDatabase(const std::string& Database, const std::string& AdminPassword);
void AddSampleData(const std::string& Database);
