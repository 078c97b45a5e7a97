// A SQLite table data set that logs its openings and closings ("open tblUsers", "close tblUsers")
// into a shared log, and a helper that puts one in place of each of a fixture's six data sets.
#pragma once

#include <string>
#include <vector>

#include "data/sqlite_table.h"
#include "security_fixture.h"

class TRecordingTable : public TSQLiteTable {
 public:
  TRecordingTable(TComponent* AOwner, std::vector<std::string>& Log) : TSQLiteTable(AOwner), FLog(Log) {}

 protected:
  void DoOpen(std::vector<std::unique_ptr<TField>>& Fields, TRows& Rows) override {
    FLog.push_back("open " + Name());
    TSQLiteTable::DoOpen(Fields, Rows);
  }
  void DoClose() override {
    FLog.push_back("close " + Name());
    TSQLiteTable::DoClose();
  }

 private:
  std::vector<std::string>& FLog;
};

// The six data sets of the fixture, in the check order of the security manager's bindings, each
// replaced behind its data source by a recording table of the same name on the same table.
inline std::vector<TDataSet*> RecordSecurityTables(TSecurityFixture& Db, std::vector<std::string>& Log) {
  std::vector<TDataSet*> tables;
  for (TkelBindary* binding : Db.Manager->Bindings()) {
    TDataSource* source = binding->DataSource();
    auto* original = dynamic_cast<TSQLiteTable*>(source->DataSet());
    auto* table = new TRecordingTable(Db.Root.get(), Log);
    table->SetConnection(original->Connection());
    table->SetTableName(original->TableName());
    const std::string name = original->Name();
    delete original;
    table->SetName(name);
    source->SetDataSet(table);
    tables.push_back(table);
  }
  return tables;
}
