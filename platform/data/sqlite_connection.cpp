#include <sqlite3.h>

#include <memory>

#include "data/sqlite_statement.h"
#include "data/sqlite_table.h"
#include "rtl/typinfo.h"

const TClassInfo& TSQLiteConnection::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TSQLiteConnection>("TSQLiteConnection", &TComponent::StaticClassInfo())
          .Prop("DatabaseName", &TSQLiteConnection::DatabaseName, &TSQLiteConnection::SetDatabaseName)
          .Default(std::string())
          .Build();
  return info;
}
KEL_REGISTER_CLASS(TSQLiteConnection)

TSQLiteConnection::TSQLiteConnection(TComponent* AOwner) : TComponent(AOwner) {}

TSQLiteConnection::~TSQLiteConnection() {
  // The tables let go of this connection now: by the time the owner tree sends its notices,
  // only the TComponent part of this object is left.
  for (TSQLiteTable* table : std::vector<TSQLiteTable*>(FTables)) table->SetConnection(nullptr);
  Close();
}

void TSQLiteConnection::SetDatabaseName(const std::string& Value) {
  if (Value == FDatabaseName) return;
  Close();
  FDatabaseName = Value;
}

void TSQLiteConnection::SetBusyTimeoutMs(int Value) {
  FBusyTimeoutMs = Value;
  if (FDb != nullptr) sqlite3_busy_timeout(FDb, Value);
}

void TSQLiteConnection::Open() {
  if (FDb != nullptr) return;
  auto fail = [&](const std::string& reason) -> EDatabaseError {
    return EDatabaseError("Cannot open database '" + FDatabaseName + "': " + reason);
  };
  if (FDatabaseName.empty()) throw fail("no database name");
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(FDatabaseName.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI,
                           nullptr);
  std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> db(raw, &sqlite3_close_v2);
  if (rc != SQLITE_OK) throw fail(raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
  sqlite3_busy_timeout(raw, FBusyTimeoutMs);
  // These are the first statements that read the file, so they also find a file that is no
  // database. journal_mode leaves an in-memory database as it is.
  for (const char* pragma : {"PRAGMA foreign_keys = ON", "PRAGMA journal_mode = WAL"})
    if (sqlite3_exec(raw, pragma, nullptr, nullptr, nullptr) != SQLITE_OK) throw fail(sqlite3_errmsg(raw));
  // Every commit on this handle counts, whoever wrote: the tables' own writes, foreign-key
  // cascades, and code that writes through Handle().
  sqlite3_commit_hook(
      raw,
      [](void* Self) {
        ++static_cast<TSQLiteConnection*>(Self)->FCommitCount;
        return 0;
      },
      this);
  FDb = db.release();
}

void TSQLiteConnection::Close() {
  if (FDb == nullptr) return;
  for (TSQLiteTable* table : std::vector<TSQLiteTable*>(FTables)) table->Close();
  sqlite3_close_v2(FDb);
  FDb = nullptr;
}

void TSQLiteConnection::SetConnected(bool Value) {
  if (Value) Open();
  else Close();
}

sqlite3* TSQLiteConnection::Handle() const {
  // Opening on first use changes no observable setting, so a const caller may cause it.
  if (FDb == nullptr) const_cast<TSQLiteConnection*>(this)->Open();
  return FDb;
}

void TSQLiteConnection::ExecuteScript(const std::string& Sql) {
  sqlite3* db = Handle();
  const char* next = Sql.c_str();
  const char* end = next + Sql.size();
  while (next < end) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, next, static_cast<int>(end - next), &raw, &next) != SQLITE_OK) RaiseSQLiteError(db);
    if (raw == nullptr) continue;  // only white space or a comment was left
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, &sqlite3_finalize);
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW) rc = sqlite3_step(raw);
    if (rc != SQLITE_DONE) RaiseSQLiteError(db);
  }
}
