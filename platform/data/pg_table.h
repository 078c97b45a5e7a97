// The PostgreSQL connection and the table data set, on libpq.
//
// TPgConnection stands for one database, named by a libpq connection string
// ("postgresql://user@host/db" or "host=... dbname=..."). The connections of a process to one
// database share a pool of server connections and the tables' snapshots (pg_database.h): a
// connection leases a server connection for each operation.
// TPgTable behaves as TSQLiteTable does: it reads its whole table at Open, as the table's shared
// snapshot, in row order, and writes every Post and Delete straight through, each in a
// transaction of its own (a savepoint inside one already open) that first locks the stored row
// and checks that it is still the row that was read; otherwise it raises "The record was changed
// or deleted by another user." and writes nothing. A failing write raises EDatabaseError with the
// server's message. Its First reads the table again only when the table's change counter moved:
// a commit by any server, foreign-key cascades included, costs every other reader one indexed
// query per First to notice. The rows of a few values of a text or character varying column are
// read by value, without the rest of the table.
// A row is addressed by the table's column "rowid" (an identity column that the data set does
// not show as a field), or else by a single-column integer primary key, which it shows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/connected_table.h"

// Whether Name is a PostgreSQL connection string: a "postgresql://" or "postgres://" URI, or
// libpq's key=value form (its first word followed by "="); anything else names a SQLite file.
bool IsPgConnectionString(const std::string& Name);

struct TPgHandle;
class TPgDatabase;
class EPgError;
struct TPgStatement;

class TPgConnection : public TComponent {
  KEL_CLASS
 public:
  explicit TPgConnection(TComponent* AOwner);
  ~TPgConnection() override;

  // The libpq connection string or URI.
  const std::string& DatabaseName() const { return FDatabaseName; }
  void SetDatabaseName(const std::string& Value);  // closes an open connection first
  // Raises EDatabaseError "The database is not reachable. Try again in a moment." when the server
  // cannot be reached (the reason goes to stderr).
  void Open();
  // Closes the tables that use the connection first.
  void Close();
  bool Connected() const { return FDatabase != nullptr; }
  void SetConnected(bool Value);
  // Runs SQL text that takes no outside values (schema scripts) as one transaction; EDatabaseError
  // with the server's message on failure.
  void ExecuteScript(const std::string& Sql);

  // A server connection for the scope of one operation: an outer lease's, else one of the pool.
  class TLease {
   public:
    explicit TLease(const TPgConnection& Connection);
    ~TLease();
    TLease(const TLease&) = delete;
    TLease& operator=(const TLease&) = delete;
    TPgHandle& Handle() const { return *FConnection.FHandle; }

   private:
    TPgConnection& FConnection;
  };
  TPgDatabase& Database() const;  // connects on first use

 private:
  template <class>
  friend class TConnectedTable;
  std::string FDatabaseName;
  std::shared_ptr<TPgDatabase> FDatabase;  // while connected
  TPgHandle* FHandle = nullptr;            // leased by the outermost lease open now
  int FLeases = 0;
  TConnectionTables FTables;
};

class TPgTable : public TConnectedTable<TPgConnection> {
  KEL_CLASS
 public:
  explicit TPgTable(TComponent* AOwner);
  ~TPgTable() override;
  void RunInTransaction(const std::function<void(TSqlTransaction&)>& Body, bool Writes) override;

 protected:
  void DoOpen(std::vector<std::unique_ptr<TField>>& Fields, TRows& Rows) override;
  void DoClose() override;
  bool DoIsStale() override;
  TRows DoReload() override;
  std::optional<std::vector<TRecord>> DoReadWithValues(const TField& Field, const std::vector<std::string>& Texts) override;
  TRecord DoPost(const TRecord& Record, const TRecord* Original) override;
  void DoPostAll(const std::vector<TRecord>& Records, const std::function<void(TRecord)>& Stored) override;
  void DoDelete(const TRecord& Record) override;
  void DoGetFieldNames(TStringList& List) const override;

 private:
  struct TStorage;
  // The INSERT (Original null; it answers the stored row) or UPDATE of Columns of Record.
  TPgStatement WriteOf(const TRecord& Record, const TRecord* Original, const std::vector<std::size_t>& Columns) const;
  [[noreturn]] void RaiseWriteError(const EPgError& Error, const TRecord& Record) const;
  std::unique_ptr<TStorage> FStorage;  // columns, SQL texts and the change counter while open
};
