// The SQLite connection and the table data set.
//
// TSQLiteConnection stands for one database file (or ":memory:") in WAL mode with a busy timeout,
// and counts the commits made through it, by whatever code. The connections of a process to one
// file share its handles and its table snapshots (sqlite_database.h): a connection leases a
// handle for each operation, or keeps one from the first call of Handle() until it closes.
// TSQLiteTable reads its whole table at Open, as the table's shared snapshot, and writes every
// Post and Delete straight through by rowid. Its First takes a new snapshot only when the data
// may have changed: a commit by any handle of the process (its own writes, foreign-key cascades
// into other tables included) or SQLite's data_version (commits of other processes).
// The rows of a few text values of a column of TEXT affinity are read by an indexed query,
// without the rest of the table.
// Each Post and Delete runs in a transaction of its own, so it is stored whole or not at all, and
// first checks that the stored row is still the row that was read (rowid, key columns and the
// columns it changes); otherwise it raises "The record was changed or deleted by another user."
// and writes nothing.
// Field types follow the declared column types and SQLite's affinity rules; values are bound so
// that what is read back equals what was posted.
// Every SQL text quotes identifiers checked against the table's columns; values are bound.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/connected_table.h"

struct sqlite3;
struct TSQLiteHandle;
class TSQLiteDatabase;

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
  bool Connected() const { return FDatabase != nullptr; }
  void SetConnected(bool Value);
  int BusyTimeoutMs() const { return FBusyTimeoutMs; }
  void SetBusyTimeoutMs(int Value);

  // Runs SQL text that takes no outside values (schema scripts); EDatabaseError on failure.
  void ExecuteScript(const std::string& Sql);
  // Opens on first use, and keeps a handle of its own from then on until Close. Code may write
  // through it directly: every table on the database sees each committed change at its next First.
  sqlite3* Handle() const;
  // The transactions committed through this connection since it was created.
  std::uint64_t CommitCount() const { return FCommitCount; }
  void CountCommit() { ++FCommitCount; }

  // A handle for the scope of one operation: the connection's own while it keeps one or an
  // outer lease holds one, else one of the pool, given back when the outermost lease ends.
  class TLease {
   public:
    explicit TLease(const TSQLiteConnection& Connection);
    ~TLease();
    TLease(const TLease&) = delete;
    TLease& operator=(const TLease&) = delete;
    TSQLiteHandle& Handle() const { return *FHandle; }

   private:
    TSQLiteConnection& FConnection;
    TSQLiteHandle* FHandle;
  };
  // The shared database; opens on first use.
  TSQLiteDatabase& Database() const;

 private:
  template <class>
  friend class TConnectedTable;
  std::string FDatabaseName;
  int FBusyTimeoutMs = 5000;
  std::shared_ptr<TSQLiteDatabase> FDatabase;  // while connected
  TSQLiteHandle* FHandle = nullptr;  // leased: kept from Handle() until Close, or by the outermost lease
  bool FKept = false;                // FHandle is kept until Close
  int FLeases = 0;                   // leases open now
  std::uint64_t FCommitCount = 0;  // counted by SQLite's commit hook
  TConnectionTables FTables;
};

class TSQLiteTable : public TConnectedTable<TSQLiteConnection> {
  KEL_CLASS
 public:
  explicit TSQLiteTable(TComponent* AOwner);
  ~TSQLiteTable() override;
  void RunInTransaction(const std::function<void(TSqlTransaction&)>& Body, bool Writes, bool MayRunAgain = false) override;

 protected:
  void DoOpen(std::vector<std::unique_ptr<TField>>& Fields, TRows& Rows) override;
  void DoClose() override;
  bool DoIsStale() override;
  TRows DoReload() override;
  std::optional<std::vector<TRecord>> DoReadWithValues(const TField& Field, const std::vector<std::string>& Texts) override;
  TRecord DoPost(const TRecord& Record, const TRecord* Original) override;
  void DoDelete(const TRecord& Record) override;
  // The table's column names in column order, read from the schema; none without a connection
  // or a table name.
  void DoGetFieldNames(TStringList& List) const override;

 private:
  struct TStorage;
  std::unique_ptr<TStorage> FStorage;  // columns, SQL texts and the change marker while open
};
