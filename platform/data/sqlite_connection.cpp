#include <sqlite3.h>

#include <memory>

#include "data/sqlite_database.h"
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

// Its tables are closed while the whole connection is still there; their references to it read
// null from the TComponent part's destruction on.
TSQLiteConnection::~TSQLiteConnection() { Close(); }

void TSQLiteConnection::SetDatabaseName(const std::string& Value) {
  if (Value == FDatabaseName) return;
  Close();
  FDatabaseName = Value;
}

void TSQLiteConnection::SetBusyTimeoutMs(int Value) { FBusyTimeoutMs = Value; }

void TSQLiteConnection::Open() {
  if (FDatabase != nullptr) return;
  if (FDatabaseName.empty()) throw EDatabaseError("Cannot open database '': no database name");
  FDatabase = TSQLiteDatabase::Open(FDatabaseName);
}

void TSQLiteConnection::Close() {
  if (FDatabase == nullptr) return;
  FTables.CloseAll();
  if (FHandle != nullptr) FDatabase->Release(FHandle);
  FHandle = nullptr;
  FKept = false;
  FLeases = 0;
  FDatabase.reset();
}

void TSQLiteConnection::SetConnected(bool Value) {
  if (Value) Open();
  else Close();
}

TSQLiteDatabase& TSQLiteConnection::Database() const {
  // Opening on first use changes no observable setting, so a const caller may cause it.
  if (FDatabase == nullptr) const_cast<TSQLiteConnection*>(this)->Open();
  return *FDatabase;
}

TSQLiteConnection::TLease::TLease(const TSQLiteConnection& Connection)
    : FConnection(const_cast<TSQLiteConnection&>(Connection)) {
  TSQLiteDatabase& database = FConnection.Database();
  if (FConnection.FHandle == nullptr) {
    FConnection.FHandle = database.Acquire();
    FConnection.FHandle->User = &FConnection;
  }
  FHandle = FConnection.FHandle;
  ++FConnection.FLeases;
  sqlite3_busy_timeout(FHandle->Db, FConnection.FBusyTimeoutMs);
}

TSQLiteConnection::TLease::~TLease() {
  if (--FConnection.FLeases > 0 || FConnection.FKept || FConnection.FHandle == nullptr) return;
  FConnection.FDatabase->Release(FConnection.FHandle);
  FConnection.FHandle = nullptr;
}

sqlite3* TSQLiteConnection::Handle() const {
  auto& self = const_cast<TSQLiteConnection&>(*this);
  TLease lease(self);
  self.FKept = true;
  return lease.Handle().Db;
}

void TSQLiteConnection::ExecuteScript(const std::string& Sql) {
  TLease lease(*this);
  sqlite3* db = lease.Handle().Db;
  // A script that leaves a transaction open keeps its handle, so the next statements join it.
  struct TKeepOpenTransaction {
    TSQLiteConnection& Connection;
    sqlite3* Db;
    ~TKeepOpenTransaction() {
      if (sqlite3_get_autocommit(Db) == 0) Connection.FKept = true;
    }
  } keep{*this, db};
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
