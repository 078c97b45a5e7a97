#include "security_fixture.h"

#include <sqlite3.h>

#include <map>
#include <mutex>
#include <optional>

#include "core_interface/password_hash.h"
#include "core_interface/schema.h"

namespace {
using TValue = std::optional<std::string>;  // nullopt: NULL

[[noreturn]] void Fail(sqlite3* Db) { throw EDatabaseError(sqlite3_errmsg(Db)); }

using TStatementPtr = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

TStatementPtr Prepare(sqlite3* Db, const std::string& Sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(Db, Sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) Fail(Db);
  return TStatementPtr(raw, &sqlite3_finalize);
}

void Execute(sqlite3* Db, const std::string& Sql, const std::vector<TValue>& Values) {
  TStatementPtr statement = Prepare(Db, Sql);
  for (std::size_t i = 0; i < Values.size(); ++i) {
    const int index = static_cast<int>(i + 1);
    const int rc = Values[i] ? sqlite3_bind_text(statement.get(), index, Values[i]->c_str(), -1, SQLITE_TRANSIENT)
                             : sqlite3_bind_null(statement.get(), index);
    if (rc != SQLITE_OK) Fail(Db);
  }
  if (sqlite3_step(statement.get()) != SQLITE_DONE) Fail(Db);
}

template <class T>
T* Make(TComponent& Root, const std::string& Name) {
  auto* component = new T(&Root);
  component->SetName(Name);
  return component;
}

TSQLiteTable* MakeTable(TComponent& Root, TSQLiteConnection* Connection, const std::string& Name,
                        const std::string& Table) {
  auto* table = Make<TSQLiteTable>(Root, Name);
  table->SetConnection(Connection);
  table->SetTableName(Table);
  return table;
}

TDataSource* MakeSource(TComponent& Root, const std::string& Name, TDataSet* DataSet) {
  auto* source = Make<TDataSource>(Root, Name);
  source->SetDataSet(DataSet);
  return source;
}
}  // namespace

const std::string& FixturePasswordHash(const std::string& Password) {
  static std::mutex lock;
  static std::map<std::string, std::string> hashes;
  std::lock_guard guard(lock);
  auto it = hashes.find(Password);
  if (it == hashes.end()) it = hashes.emplace(Password, HashPassword(Password)).first;
  return it->second;
}

TSecurityFixture::TSecurityFixture(const TSecurityRows& Rows, const std::string& DatabaseName)
    : Root(std::make_unique<TComponent>(nullptr)) {
  Root->SetName("Root");
  Connection = Make<TSQLiteConnection>(*Root, "Connection");
  Connection->SetDatabaseName(DatabaseName);
  CreateSecuritySchema(*Connection);
  Insert(Rows);

  Users = MakeTable(*Root, Connection, "tblUsers", SecurityTables::Users);
  UserPermissions = MakeTable(*Root, Connection, "tblUserPermissions", SecurityTables::UserPermissions);
  Groups = MakeTable(*Root, Connection, "tblGroups", SecurityTables::Groups);
  GroupPermissions = MakeTable(*Root, Connection, "tblGroupPermissions", SecurityTables::GroupPermissions);
  GroupMembers = MakeTable(*Root, Connection, "tblGroupMembers", SecurityTables::GroupMembers);
  Permissions = MakeTable(*Root, Connection, "tblPermissions", SecurityTables::Permissions);
  dsUsers = MakeSource(*Root, "dsUsers", Users);
  dsUserPermissions = MakeSource(*Root, "dsUserPermissions", UserPermissions);
  dsGroups = MakeSource(*Root, "dsGroups", Groups);
  dsGroupPermissions = MakeSource(*Root, "dsGroupPermissions", GroupPermissions);
  dsGroupMembers = MakeSource(*Root, "dsGroupMembers", GroupMembers);
  dsPermissions = MakeSource(*Root, "dsPermissions", Permissions);

  Manager = Make<TkelSecurityManager>(*Root, "Manager");
  Manager->UserBindary()->SetDataSource(dsUsers);
  Manager->UserBindary()->UserPermissions()->SetDataSource(dsUserPermissions);
  Manager->GroupBindary()->SetDataSource(dsGroups);
  Manager->GroupBindary()->GroupPermissions()->SetDataSource(dsGroupPermissions);
  Manager->GroupBindary()->GroupMembershipBindary()->SetDataSource(dsGroupMembers);
  Manager->PermissionBindary()->SetDataSource(dsPermissions);
}

TSecurityFixture::~TSecurityFixture() = default;

void TSecurityFixture::OpenAll() {
  for (TSQLiteTable* table : {Users, UserPermissions, Groups, GroupPermissions, GroupMembers, Permissions})
    table->Open();
}

void TSecurityFixture::Insert(const TSecurityRows& Rows) {
  sqlite3* db = Connection->Handle();
  auto pair = [&](const char* table, const char* first, const char* second, const std::vector<TPairRow>& rows) {
    const std::string sql = std::string("INSERT INTO \"") + table + "\" (\"" + first + "\", \"" + second +
                            "\") VALUES (?1, ?2)";
    for (const TPairRow& row : rows) Execute(db, sql, {row.Name, row.Other});
  };
  Connection->ExecuteScript("BEGIN");
  try {
    for (const TUserRow& user : Rows.Users)
      Execute(db,
              "INSERT INTO \"users\" (\"UserName\", \"FullName\", \"Password\", \"Enabled\", \"AccessCount\") "
              "VALUES (?1, ?2, ?3, ?4, 0)",
              {user.UserName, user.FullName,
               user.Password.empty() ? TValue() : TValue(FixturePasswordHash(user.Password)),
               user.Enabled ? "1" : "0"});
    for (const TGroupRow& group : Rows.Groups)
      Execute(db, "INSERT INTO \"groups\" (\"GroupName\", \"GroupDescription\") VALUES (?1, ?2)",
              {group.GroupName, group.GroupDescription});
    pair(SecurityTables::UserPermissions, "UserName", "Permission", Rows.UserPermissions);
    pair(SecurityTables::GroupPermissions, "GroupName", "Permission", Rows.GroupPermissions);
    pair(SecurityTables::GroupMembers, "UserName", "GroupName", Rows.Members);
    for (const TPermissionRow& permission : Rows.Permissions)
      Execute(db,
              "INSERT INTO \"permissions\" (\"Permission\", \"Items\", \"FormName\", \"Action\") "
              "VALUES (?1, ?2, ?3, ?4)",
              {permission.Permission, permission.Items, permission.FormName, std::to_string(permission.Action)});
    Connection->ExecuteScript("COMMIT");
  } catch (...) {
    Connection->ExecuteScript("ROLLBACK");
    throw;
  }
}

std::vector<TTextRow> TSecurityFixture::Query(const std::string& Sql) const {
  sqlite3* db = Connection->Handle();
  TStatementPtr statement = Prepare(db, Sql);
  std::vector<TTextRow> rows;
  int rc;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    TTextRow row;
    for (int i = 0; i < sqlite3_column_count(statement.get()); ++i) {
      const unsigned char* text = sqlite3_column_text(statement.get(), i);
      row.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
    }
    rows.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) Fail(db);
  return rows;
}
