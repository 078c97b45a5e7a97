#include "data/pg_database.h"
#include "data/pg_table.h"
#include "rtl/typinfo.h"

bool IsPgConnectionString(const std::string& Name) {
  if (Name.starts_with("postgresql://") || Name.starts_with("postgres://")) return true;
  std::size_t key = Name.find_first_not_of(' ');
  if (key == std::string::npos) return false;
  std::size_t end = Name.find_first_not_of("abcdefghijklmnopqrstuvwxyz_", key);
  return end != std::string::npos && end > key && Name.find_first_not_of(' ', end) != std::string::npos &&
         Name[Name.find_first_not_of(' ', end)] == '=';
}

const TClassInfo& TPgConnection::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TPgConnection>("TPgConnection", &TComponent::StaticClassInfo())
                                     .Prop("DatabaseName", &TPgConnection::DatabaseName, &TPgConnection::SetDatabaseName)
                                     .Default(std::string())
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TPgConnection)

TPgConnection::TPgConnection(TComponent* AOwner) : TComponent(AOwner) {}

// As TSQLiteConnection's: its tables close first, and their references to it read null after.
TPgConnection::~TPgConnection() { Close(); }

void TPgConnection::SetDatabaseName(const std::string& Value) {
  if (Value == FDatabaseName) return;
  Close();
  FDatabaseName = Value;
}

void TPgConnection::Open() {
  if (FDatabase != nullptr) return;
  if (FDatabaseName.empty()) throw EDatabaseError("Cannot connect to the database: no connection string");
  FDatabase = TPgDatabase::Open(FDatabaseName);
}

void TPgConnection::Close() {
  if (FDatabase == nullptr) return;
  FTables.CloseAll();
  FDatabase.reset();
}

void TPgConnection::SetConnected(bool Value) {
  if (Value) Open();
  else Close();
}

TPgDatabase& TPgConnection::Database() const {
  if (FDatabase == nullptr) const_cast<TPgConnection*>(this)->Open();
  return *FDatabase;
}

TPgConnection::TLease::TLease(const TPgConnection& Connection) : FConnection(const_cast<TPgConnection&>(Connection)) {
  TPgDatabase& database = FConnection.Database();
  if (FConnection.FHandle == nullptr) FConnection.FHandle = database.Acquire();
  ++FConnection.FLeases;
}

TPgConnection::TLease::~TLease() {
  if (--FConnection.FLeases > 0) return;
  FConnection.FDatabase->Release(FConnection.FHandle);
  FConnection.FHandle = nullptr;
}

void TPgConnection::ExecuteScript(const std::string& Sql) {
  TLease lease(*this);
  lease.Handle().ExecuteScript(Sql);
}
