// The SQLite connection and the table data set.
//
// TSQLiteConnection opens one database file (or ":memory:") in WAL mode with a busy timeout and
// counts the writes made through it. TSQLiteTable reads its whole table into memory at Open and
// writes every Post and Delete straight through by rowid. Its First reloads only when the data
// may have changed: SQLite's data_version (commits of other connections) or the connection's own
// write count (its own writes, including foreign-key cascades into other tables).
// Each Post and Delete runs in a savepoint of its own, so it is stored whole or not at all;
// for FailWrite its statement and its commit are two writes.
// Every SQL text quotes identifiers checked against the table's columns; values are bound.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/dataset.h"

struct sqlite3;
class TSQLiteTable;

class TSQLiteConnection : public TComponent {
  KEL_CLASS
 public:
  explicit TSQLiteConnection(TComponent* AOwner);
  ~TSQLiteConnection() override;

  const std::string& DatabaseName() const { return FDatabaseName; }
  void SetDatabaseName(const std::string& Value);  // closes an open connection first
  // Raises EDatabaseError naming the file and SQLite's reason when the file cannot be opened.
  void Open();
  // Closes the tables that use the connection first.
  void Close();
  bool Connected() const { return FDb != nullptr; }
  void SetConnected(bool Value);
  int BusyTimeoutMs() const { return FBusyTimeoutMs; }
  void SetBusyTimeoutMs(int Value);

  // Runs SQL text that takes no outside values (schema scripts); EDatabaseError on failure.
  void ExecuteScript(const std::string& Sql);
  sqlite3* Handle() const;  // opens on first use
  std::uint64_t WriteCount() const { return FWriteCount; }
  void NoteWrite() { ++FWriteCount; }
  // Called before each statement that writes (a commit included): raises the simulated I/O
  // error when FailWrite asks for one, else counts the write. Code that writes through Handle()
  // calls it too, so the tables on this connection see the change.
  void BeforeWrite();
  // Test hook: when set, each statement that writes asks it first and fails with a simulated
  // I/O error when it answers true.
  std::function<bool()> FailWrite;

 private:
  friend class TSQLiteTable;
  std::string FDatabaseName;
  int FBusyTimeoutMs = 5000;
  sqlite3* FDb = nullptr;
  std::uint64_t FWriteCount = 0;
  std::vector<TSQLiteTable*> FTables;  // the tables whose Connection this is
};

class TSQLiteTable : public TDataSet {
  KEL_CLASS
 public:
  explicit TSQLiteTable(TComponent* AOwner);
  ~TSQLiteTable() override;

  TSQLiteConnection* Connection() const { return FConnection; }
  void SetConnection(TSQLiteConnection* Value);
  const std::string& TableName() const { return FTableName; }
  void SetTableName(const std::string& Value);
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  void DoOpen(std::vector<std::unique_ptr<TField>>& Fields, std::vector<TRecord>& Records) override;
  void DoClose() override;
  bool DoIsStale() override;
  void DoReload(std::vector<TRecord>& Records) override;
  TRecord DoPost(const TRecord& Record, bool Inserting) override;
  void DoDelete(const TRecord& Record) override;
  // The table's column names in column order, read from the schema; none without a connection
  // or a table name.
  void DoGetFieldNames(TStringList& List) const override;

 private:
  struct TStorage;
  TSQLiteConnection* FConnection = nullptr;
  std::string FTableName;
  std::unique_ptr<TStorage> FStorage;  // prepared statements and change markers while open
};
