// TPgDatabase: what the connections of one process share about one PostgreSQL database (one
// connection string).
//
// - A pool of libpq connections (handles). A TPgConnection leases one for each operation, so
//   sessions share a few server connections instead of holding one each. Each handle prepares a
//   statement once per SQL text.
// - Change tracking: every table that a TPgTable opens gets a statement-level trigger that
//   counts its committed changes in kel_table_versions (one row per table, moved by every
//   transaction that INSERTs, UPDATEs, DELETEs or TRUNCATEs there, foreign-key cascades
//   included, whichever server wrote). The counter is read with one indexed query; equal
//   counters mean no commit in between, and inside a transaction no statement of its own.
// - One snapshot of each table's records, shared by every data set of the process on it
//   (shared_database.h).
// - The pool holds at most ConnectionLimit() server connections (leased or idle) per database and
//   process, so a few servers stay within the server's max_connections; a lease beyond it waits
//   for a connection to come back (up to kPoolWaitSeconds, then "The database is busy. Try again
//   in a moment.").
// - Connection loss: a handle whose connection broke is never pooled again, nor are the idle
//   ones with it; a pooled handle is checked for a server's goodbye before it is leased, and one
//   whose first statement (a read, BEGIN, or a schema script) finds it broken reconnects once and
//   runs it again, so the first request after the database is back works.
// Thread-safe: sessions on a worker pool use it in parallel.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/shared_database.h"
#include "rtl/exception.h"

struct pg_conn;
struct pg_result;

// A statement the server refused. Message() is what a person reads (the server's message, or for
// a broken constraint the readable one of data/constraint_message.h); DatabaseText() keeps the
// server's own words for the log. The SQLSTATE, detail and names tell what broke.
class EPgError : public EDatabaseError {
 public:
  struct TParts {
    std::string SqlState, Detail, Column, Constraint;
  };
  EPgError(const std::string& Message, std::string DatabaseText, TParts Parts)
      : EDatabaseError(Message), FDatabaseText(std::move(DatabaseText)), FParts(std::move(Parts)) {}
  std::string DatabaseText() const override { return FDatabaseText; }
  const TParts& Parts() const { return FParts; }

 private:
  std::string FDatabaseText;
  TParts FParts;
};

// A query's result; rows and columns of text values (null where SQL has NULL).
class TPgResult {
 public:
  explicit TPgResult(pg_result* Result) : FResult(Result) {}
  ~TPgResult();
  TPgResult(TPgResult&& Other) noexcept : FResult(Other.FResult) { Other.FResult = nullptr; }
  TPgResult(const TPgResult&) = delete;
  TPgResult& operator=(const TPgResult&) = delete;
  int Rows() const;
  int Columns() const;
  std::string ColumnName(int Column) const;
  bool IsNull(int Row, int Column) const;
  std::string Text(int Row, int Column) const;
  pg_result* Raw() const { return FResult; }

 private:
  pg_result* FResult;
};

// A statement and its text parameters (nullopt for NULL).
struct TPgStatement {
  std::string Sql;
  std::vector<std::optional<std::string>> Params;
};

struct TPgHandle {
  using TParams = std::vector<std::optional<std::string>>;
  // Called when a deferred statement failed, once the transaction is back where it stood before
  // it, while the error is being handled (`throw;` raises it on): it may run statements on the
  // handle to do the work another way.
  using TRecover = std::function<void(const EDatabaseError& Error, TPgHandle& Handle)>;

  explicit TPgHandle(pg_conn* Connection) : Conn(Connection) {}
  ~TPgHandle();
  TPgHandle(const TPgHandle&) = delete;
  TPgHandle& operator=(const TPgHandle&) = delete;

  // Runs a statement with text parameters (nullopt for NULL), prepared once per SQL text.
  // EDatabaseError with the server's message on failure.
  // The statements deferred before it go first, in the same round trip.
  TPgResult Execute(const std::string& Sql, const TParams& Params = {});
  // Runs Statements in order, after the deferred ones, all in one round trip, and answers their
  // results. A failure raises the failing statement's error, those after it not run (Failed,
  // when given, is set to its number among Statements).
  std::vector<TPgResult> ExecuteAll(const std::vector<TPgStatement>& Statements, std::size_t* Failed = nullptr);
  // Queues a statement of the open transaction whose rows nobody reads: it is sent with the next
  // statement that Execute runs (the COMMIT at the latest), all in one round trip (libpq's
  // pipeline mode). A failure is raised there as the failing statement's own error, the statements
  // after it not run; the transaction is then lost, to be rolled back. With Recover, the statement
  // runs inside a savepoint: its failure rolls back to that point and calls Recover, and the
  // statement after it runs once Recover returns; a statement deferred after it waits for its
  // outcome, since it may depend on what Recover did. Outside a transaction it runs at once.
  void Defer(const std::string& Sql, TParams Params, TRecover Recover = {});
  // Sends the deferred statements now (none: no round trip).
  void Flush();
  // Sends them now if one of them has a recovery (the last one, see Defer).
  void Settle();
  // Runs SQL text without parameters, possibly several statements, as one transaction unless the
  // text says otherwise; reconnects and runs again as Execute does. Deferred statements go first.
  void ExecuteScript(const std::string& Sql);
  // Runs Rollback, a ROLLBACK or ROLLBACK TO SAVEPOINT, dropping the deferred statements, which
  // belong to what it undoes; a failure of the rollback is left unsaid (a broken connection has
  // rolled back already).
  void RollBack(const std::string& Rollback);
  bool InTransaction() const;
  bool Broken() const;
  // Connects again after a loss, with the session's settings.
  void Reconnect();

  pg_conn* Conn;
  std::unordered_map<std::string, std::string> Prepared;  // SQL text -> statement name
  bool Used = false;  // a statement ran since it was leased
  // Set by the owner of the transaction open on the handle when it gives the transaction up whole
  // on any failure (rolls it back, raises on): the writes inside it then take no savepoint each.
  bool WholeTransaction = false;
  // Tells the transaction open on the handle apart from every other of the process: a new number
  // when it begins and when it rolls back to a savepoint, since the locks it took may be gone.
  std::uint64_t Transaction = 0;

 private:
  struct TDeferred {
    std::string Sql;
    TParams Params;
    TRecover Recover;
  };
  // Sends the deferred statements and then Currents in one pipeline; answers the currents' results.
  std::vector<TPgResult> SendDeferred(const std::vector<TPgStatement>& Currents, std::size_t* Failed);
  // The prepared statement's name for Sql, prepared in the pipeline when it is new.
  const std::string& PreparedName(const std::string& Sql, bool& Prepare);
  void NoteTransaction(bool WasInTransaction);
  std::vector<TDeferred> FDeferred;
  std::size_t FStatements = 0;  // prepared statements named so far
};

class TPgDatabase {
 public:
  // The shared database of a connection string; connects at once. A server that cannot be
  // reached (now or later) raises EDatabaseError "The database is not reachable. Try again in a
  // moment." and libpq's reason goes to stderr, since it names hosts and socket paths.
  static std::shared_ptr<TPgDatabase> Open(const std::string& ConnectionString);
  ~TPgDatabase();

  TPgHandle* Acquire();
  void Release(TPgHandle* Handle);

  // The most server connections each database's pool of this process holds (10 unless set); a
  // database opened later takes the value set at its opening.
  static void SetConnectionLimit(std::size_t Limit);
  static std::size_t ConnectionLimit();
  static constexpr int kPoolWaitSeconds = 30;

  // Installs the change counter of a table (once per process and table), Table quoted.
  void Track(TPgHandle& Handle, const std::string& Table);
  // Whether Track installed or found the table's change counter in this process.
  bool Tracked(const std::string& Table);
  // The table's change marker: its counter as committed now, or inside a transaction that changed
  // the table, a mark of its latest statement there.
  std::int64_t Version(TPgHandle& Handle, const std::string& Table);
  // The query that Version runs, on the quoted table name as $1: one value (0 for a table never
  // changed). Another query may take it in as a scalar subquery once the table is tracked, which
  // reads the marker in the same statement. Committed counters are not negative; inside a
  // transaction that changed the table, the marker is the negated number of its latest statement
  // there (kTrackScript in pg_database.cpp).
  static constexpr const char* kVersionQuery =
      "SELECT coalesce(-nullif(current_setting('kel_table_statement.t' || to_regclass($1)::oid, true), '')::bigint, "
      "(SELECT version FROM kel_table_versions WHERE table_id = to_regclass($1)), 0)";

  using TSnapshots = TTableSnapshots<TPgHandle, std::int64_t>;  // by the table's change counter
  using TSnapshot = TSnapshots::TSnapshot;
  // The shared records of a table read by Key (its name and columns): the current snapshot when
  // its counter, as Marker answers it, has not moved, else the one Load reads. Marker is asked
  // before any rows are read.
  TSnapshot Snapshot(const std::string& Key, const std::function<std::int64_t()>& Marker, TPgHandle& Handle,
                     const TSnapshots::TLoad& Load) {
    return FSnapshots.Shared(Key, Marker, Handle, Load);
  }

 private:
  explicit TPgDatabase(std::string ConnectionString)
      : FConnectionString(std::move(ConnectionString)), FLimit(ConnectionLimit()) {}
  std::unique_ptr<TPgHandle> Connect();

  const std::string FConnectionString;
  const std::size_t FLimit;
  std::mutex FPoolLock;
  std::condition_variable FReturned;  // a handle came back or closed
  std::size_t FOpen = 0;              // handles leased or idle
  std::vector<std::unique_ptr<TPgHandle>> FIdle;
  std::mutex FTrackLock;
  std::set<std::string> FTracked;
  TSnapshots FSnapshots;
};
