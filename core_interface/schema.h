// The default security schema: six tables and the audit trail's, whose column names are the bindings' default field
// names, so an application that uses it only wires data sources.
#pragma once

class TPgConnection;
class TSQLiteConnection;

namespace SecurityTables {
inline constexpr const char* Users = "users";
inline constexpr const char* UserPermissions = "user_permissions";
inline constexpr const char* Groups = "groups";
inline constexpr const char* GroupPermissions = "group_permissions";
inline constexpr const char* GroupMembers = "group_members";
inline constexpr const char* Permissions = "permissions";
inline constexpr const char* AuditLog = "audit_log";
}  // namespace SecurityTables

// Creates the tables that do not exist yet and turns on foreign-key enforcement for the
// connection (SQLite keeps that setting per connection, so call this after every open).
void CreateSecuritySchema(TSQLiteConnection& Connection);

// The same tables on PostgreSQL, each with an identity column "rowid" that addresses its rows;
// servers that start together create them once (an advisory lock serialises them).
void CreateSecuritySchema(TPgConnection& Connection);
