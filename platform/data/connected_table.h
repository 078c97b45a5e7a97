// TConnectedTable: what the table data sets of the SQL back ends (sqlite_table.h, pg_table.h)
// share about where their rows live: the published Connection and TableName, and their place in
// the connection's list of its tables, which it closes before it closes itself.
// The connection is a guarded reference: it reads null once the connection's destruction starts,
// and by then the connection has closed its tables.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "data/dataset.h"
#include "rtl/exception.h"
#include "rtl/typinfo.h"

// The tables whose Connection a connection is.
class TConnectionTables {
 public:
  void Add(TDataSet* Table) { FTables.push_back(Table); }
  void Remove(TDataSet* Table) { std::erase(FTables, Table); }
  void CloseAll() const {
    for (TDataSet* table : FTables) table->Close();
  }

 private:
  std::vector<TDataSet*> FTables;
};

// TConnection is a component with a TConnectionTables member FTables, visible to this class.
template <class TConnection>
class TConnectedTable : public TDataSet {
 public:
  TConnection* Connection() const { return FConnection; }
  void SetConnection(TConnection* Value) {  // closes an open table first
    if (Value == FConnection) return;
    Close();
    LeaveConnection();
    FConnection = Value;
    if (Value != nullptr) Value->FTables.Add(this);
  }
  const std::string& TableName() const { return FTableName; }
  void SetTableName(const std::string& Value) {
    if (Value == FTableName) return;
    CheckInactive();
    FTableName = Value;
  }

 protected:
  explicit TConnectedTable(TComponent* AOwner) : TDataSet(AOwner) {}
  ~TConnectedTable() override { LeaveConnection(); }

  // The class info of the table class D, which publishes Connection and TableName.
  template <class D>
  static TClassInfo Publish(const char* Name) {
    return TClassBuilder<D>(Name, &TDataSet::StaticClassInfo())
        .Prop("Connection", &TConnectedTable::Connection, &TConnectedTable::SetConnection)
        .Prop("TableName", &TConnectedTable::TableName, &TConnectedTable::SetTableName)
        .Default(std::string())
        .Build();
  }

  // The connection to open on; EDatabaseError when there is none.
  TConnection& OpeningConnection() const {
    if (FConnection == nullptr) throw EDatabaseError("Table '" + FTableName + "' has no connection");
    return *FConnection;
  }

 private:
  void LeaveConnection() {
    if (FConnection != nullptr) FConnection->FTables.Remove(this);
  }

  TComponentRef<TConnection> FConnection;
  std::string FTableName;
};
