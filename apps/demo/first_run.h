// Preparing the demo's database: the schema, the administrator on a new database, and on request
// a few sample users, groups, permissions and memberships (names with markup characters among them)
// and one form policy of the main page.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

class TSQLiteConnection;

// Creates the schema; on a database without users, creates "admin" with the given password and
// the permission SecurityAdmin. Answers whether the administrator was created.
bool PrepareDatabase(TSQLiteConnection& Connection, const std::string& AdminPassword);
// Adds the sample rows that are not there yet. NewPassword, when given, makes each sample user's
// password; answers the users made with their passwords, to be shown once.
std::vector<std::pair<std::string, std::string>> AddSampleData(TSQLiteConnection& Connection,
                                                                const std::function<std::string()>& NewPassword = {});
// The same on the database that CreateSessionSecurity opens for Database (a SQLite file or a
// PostgreSQL connection string); PrepareDatabase is the one place where the demo makes its schema.
bool PrepareDatabase(const std::string& Database, const std::string& AdminPassword);
std::vector<std::pair<std::string, std::string>> AddSampleData(const std::string& Database,
                                                                const std::function<std::string()>& NewPassword = {});
