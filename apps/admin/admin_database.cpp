#include "admin_database.h"

#include <sqlite3.h>

#include <filesystem>

#include "core_interface/default_tables.h"
#include "core_interface/schema.h"
#include "core_interface/security_manager.h"
#include "data/pg_database.h"
#include "data/pg_table.h"
#include "data/sqlite_database.h"
#include "data/sqlite_table.h"
#include "rtl/exception.h"

TAdminDatabase::TAdminDatabase(const std::string& Target, bool Create) {
  FManager = new TkelSecurityManager(&FOwner);
  if (IsPgConnectionString(Target)) {
    FPg = new TPgConnection(&FOwner);
    FPg->SetDatabaseName(Target);
    CreateSecuritySchema(*FPg);
    BindDefaultTables(*FManager, *FPg);
    auto* users = new TPgTable(&FOwner);
    users->SetConnection(FPg);
    users->SetTableName(SecurityTables::Users);
    FStoredUsers = users;
  } else {
    if (!Create && !std::filesystem::exists(Target)) throw Exception("There is no database file " + Target + ".");
    FSQLite = new TSQLiteConnection(&FOwner);
    FSQLite->SetDatabaseName(Target);
    FSQLite->Open();
    CreateSecuritySchema(*FSQLite);
    BindDefaultTables(*FManager, *FSQLite);
    auto* users = new TSQLiteTable(&FOwner);
    users->SetConnection(FSQLite);
    users->SetTableName(SecurityTables::Users);
    FStoredUsers = users;
  }
}

TAdminDatabase::~TAdminDatabase() = default;

TDataSet& TAdminDatabase::StoredUsers() {
  FStoredUsers->Open();
  return *FStoredUsers;
}

namespace {
// Marks the transaction open on a handle as given up whole on any failure while it is open: the
// command then fails and changes nothing, so the writes in it need no savepoint each.
class TWhole {
 public:
  explicit TWhole(bool& Flag) : FFlag(Flag) { FFlag = true; }
  ~TWhole() { FFlag = false; }
  TWhole(const TWhole&) = delete;
  TWhole& operator=(const TWhole&) = delete;

 private:
  bool& FFlag;
};

void Exec(sqlite3* Db, const char* Sql) {
  char* message = nullptr;
  if (sqlite3_exec(Db, Sql, nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string text = message != nullptr ? message : sqlite3_errmsg(Db);
    sqlite3_free(message);
    throw EDatabaseError(text);
  }
}
}  // namespace

void TAdminDatabase::Run(const std::function<void()>& Body, bool Writes) {
  // The outer lease keeps one handle for every table of the connection while Body runs, so their
  // writes join this transaction.
  if (FSQLite != nullptr) {
    TSQLiteConnection::TLease lease(*FSQLite);
    sqlite3* db = lease.Handle().Db;
    Exec(db, Writes ? "BEGIN IMMEDIATE" : "BEGIN");
    TWhole whole(lease.Handle().WholeTransaction);
    try {
      Body();
      Exec(db, "COMMIT");
    } catch (...) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
    return;
  }
  TPgConnection::TLease lease(*FPg);
  TPgHandle& handle = lease.Handle();
  handle.Execute(Writes ? "BEGIN" : "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
  TWhole whole(handle.WholeTransaction);
  try {
    Body();
    handle.Execute("COMMIT");
  } catch (...) {
    handle.RollBack("ROLLBACK");
    throw;
  }
}
