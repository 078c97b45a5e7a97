// TSecurityFixture: a security database in SQLite built from a table of rows, with everything
// an application wires around it:
//
//   TSecurityFixture db({.Users = {{"alice", "secret"}, {"bob", "pw", "Bob", false}},
//                        .Groups = {{"admins"}},
//                        .Members = {{"alice", "admins"}},
//                        .GroupPermissions = {{"admins", "SecurityAdmin"}}});
//   db.Manager->Login("alice", "secret");
//
// One owner (Root, named "Root") holds the connection ("Connection"), the six table data sets
// ("tblUsers", "tblUserPermissions", "tblGroups", "tblGroupPermissions", "tblGroupMembers",
// "tblPermissions"), their data sources ("dsUsers", ...) and a TkelSecurityManager ("Manager")
// whose six bindings lead to them. The schema is the default one (CreateSecuritySchema); the rows
// are inserted straight into the tables, passwords as Argon2id hashes. The data sets are left
// closed: the core opens what it needs, and OpenAll opens the rest.
// A PostgreSQL connection string as DatabaseName puts the same objects on PostgreSQL: the
// connection is then PgConnection and the tables TPgTables, reached through the data sources
// (the TSQLiteTable members and Connection are null).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core_interface/security_manager.h"
#include "data/pg_table.h"
#include "data/sqlite_table.h"

// Every member of the row types has a default, so a table of rows names only what it needs.
struct TUserRow {
  std::string UserName{};
  std::string Password{};  // stored as a hash; empty: no password (NULL)
  std::string FullName{};
  bool Enabled = true;
};

struct TGroupRow {
  std::string GroupName{};
  std::string GroupDescription{};
};

// A user or group name with what it is paired with: a permission, or (for members) a group.
struct TPairRow {
  std::string Name{};
  std::string Other{};
};

struct TPermissionRow {
  std::string Permission{};
  std::string Items{};     // a policy's comma-joined component names
  std::string FormName{};  // empty: a plain permission
  int Action = 0;          // a policy's type code
};

struct TSecurityRows {
  std::vector<TUserRow> Users{};
  std::vector<TPairRow> UserPermissions{};   // {user, permission}
  std::vector<TGroupRow> Groups{};
  std::vector<TPairRow> GroupPermissions{};  // {group, permission}
  std::vector<TPairRow> Members{};           // {user, group}
  std::vector<TPermissionRow> Permissions{};
};

// A row of a query result, each column as text (NULL as the empty text).
using TTextRow = std::vector<std::string>;

class TSecurityFixture {
 public:
  // DatabaseName: ":memory:" or a file name (see TTempDatabase).
  explicit TSecurityFixture(const TSecurityRows& Rows = {}, const std::string& DatabaseName = ":memory:");
  ~TSecurityFixture();
  TSecurityFixture(const TSecurityFixture&) = delete;
  TSecurityFixture& operator=(const TSecurityFixture&) = delete;

  void OpenAll();
  // Runs Sql straight on the connection (not through the data sets) and answers its rows; on
  // PostgreSQL without the tables' "rowid" columns, so that "SELECT *" answers alike.
  std::vector<TTextRow> Query(const std::string& Sql) const;
  // Runs SQL text without values straight on the connection, as another writer would.
  void Execute(const std::string& Sql) const;
  // Inserts rows of the same shape into a database that exists already.
  void Insert(const TSecurityRows& Rows);

  std::unique_ptr<TComponent> Root;
  TSQLiteConnection* Connection = nullptr;
  TPgConnection* PgConnection = nullptr;
  TSQLiteTable* Users;
  TSQLiteTable* UserPermissions;
  TSQLiteTable* Groups;
  TSQLiteTable* GroupPermissions;
  TSQLiteTable* GroupMembers;
  TSQLiteTable* Permissions;
  TDataSource* dsUsers;
  TDataSource* dsUserPermissions;
  TDataSource* dsGroups;
  TDataSource* dsGroupPermissions;
  TDataSource* dsGroupMembers;
  TDataSource* dsPermissions;
  TkelSecurityManager* Manager;
};

// The hash that the fixture stores for Password: made once per text and process, so that many
// fixtures with the same passwords cost one hash each.
const std::string& FixturePasswordHash(const std::string& Password);
