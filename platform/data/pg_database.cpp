#include "data/pg_database.h"

#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>

#include "rtl/exception.h"

namespace {
std::string FirstLine(std::string Text) {
  Text = Text.substr(0, Text.find('\n'));
  return Text.empty() ? "unknown error" : Text;
}

// A server that cannot be reached: libpq's reason (socket paths, host names) goes to the log, the
// caller gets a message a person understands.
[[noreturn]] void RaiseUnreachable(const std::string& Reason) {
  std::cerr << "Database connection failed: " << FirstLine(Reason) << std::endl;
  throw EDatabaseError("The database is not reachable. Try again in a moment.");
}

// The server's own message for a failed statement, or the loss of the connection.
[[noreturn]] void RaiseError(pg_conn* Conn, const PGresult* Result) {
  if (PQstatus(Conn) == CONNECTION_BAD) RaiseUnreachable(PQerrorMessage(Conn));
  auto field = [&](int Code) {
    const char* value = Result != nullptr ? PQresultErrorField(Result, Code) : nullptr;
    return value != nullptr ? std::string(value) : std::string();
  };
  std::string primary = field(PG_DIAG_MESSAGE_PRIMARY);
  if (primary.empty()) primary = FirstLine(PQerrorMessage(Conn));
  throw EPgError(primary, primary,
                 {field(PG_DIAG_SQLSTATE), field(PG_DIAG_MESSAGE_DETAIL), field(PG_DIAG_COLUMN_NAME),
                  field(PG_DIAG_CONSTRAINT_NAME)});
}

bool Succeeded(const PGresult* Result) {
  ExecStatusType status = PQresultStatus(Result);
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// Date-times are read and written in ISO style and in UTC (pg_value.h), whatever the server's
// or the user's defaults; a value with a time zone reads as the same moment either way.
void StartSession(pg_conn* Conn) {
  if (PQstatus(Conn) == CONNECTION_OK) PQclear(PQexec(Conn, "SET TimeZone = 'UTC'; SET DateStyle = 'ISO, YMD'"));
}

// The change counter: one row per table, moved by a statement-level trigger, so it is committed,
// or rolled back, with the change. A transaction moves it once per table, at its first change
// there: moving the one row at every statement of a long transaction (an import of thousands of
// rows) leaves a chain of row versions that each later move walks, so the cost would grow with
// the square of the statements. The transaction's own reads still see each of its statements:
// the trigger notes the number of the latest one (from a sequence, so never reused) in a setting
// local to the transaction, which a rolled-back savepoint restores with the rows. Once the
// transaction has moved the row, no other one can change the table until it ends (its trigger
// waits for the row), so the noted number alone tells the transaction's states apart. The
// advisory lock serialises servers that install it at the same time.
constexpr const char* kTrackScript = R"sql(
SELECT pg_advisory_xact_lock(7310251);
CREATE TABLE IF NOT EXISTS kel_table_versions (table_id oid PRIMARY KEY, version bigint NOT NULL);
CREATE SEQUENCE IF NOT EXISTS kel_table_statements;
CREATE OR REPLACE FUNCTION kel_note_table_change() RETURNS trigger LANGUAGE plpgsql AS $body$
DECLARE
  noted constant text := 'kel_table_statement.t' || TG_RELID;
  latest text;
BEGIN
  IF coalesce(current_setting(noted, true), '') = '' THEN
    INSERT INTO kel_table_versions AS v VALUES (TG_RELID, 1)
      ON CONFLICT (table_id) DO UPDATE SET version = v.version + 1;
  END IF;
  latest := set_config(noted, nextval('kel_table_statements')::text, true);
  RETURN NULL;
END
$body$;
)sql";
}  // namespace

TPgResult::~TPgResult() { PQclear(FResult); }
int TPgResult::Rows() const { return PQntuples(FResult); }
int TPgResult::Columns() const { return PQnfields(FResult); }
std::string TPgResult::ColumnName(int Column) const { return PQfname(FResult, Column); }
bool TPgResult::IsNull(int Row, int Column) const { return PQgetisnull(FResult, Row, Column) != 0; }
std::string TPgResult::Text(int Row, int Column) const {
  return std::string(PQgetvalue(FResult, Row, Column), static_cast<std::size_t>(PQgetlength(FResult, Row, Column)));
}

TPgHandle::~TPgHandle() { PQfinish(Conn); }

bool TPgHandle::InTransaction() const { return PQtransactionStatus(Conn) != PQTRANS_IDLE; }
bool TPgHandle::Broken() const { return PQstatus(Conn) == CONNECTION_BAD; }

void TPgHandle::Reconnect() {
  PQreset(Conn);
  Prepared.clear();
  StartSession(Conn);
}

namespace {
std::atomic<std::uint64_t> gTransactions{0};
// The most statements deferred before they are sent on their own: the server's answers to a
// pipeline wait in the socket's buffers until it is read.
constexpr std::size_t kDeferredLimit = 64;
constexpr const char* kDeferredSavepoint = "SAVEPOINT kel_deferred";
constexpr const char* kDeferredRelease = "RELEASE SAVEPOINT kel_deferred";
constexpr const char* kDeferredRollback = "ROLLBACK TO SAVEPOINT kel_deferred; RELEASE SAVEPOINT kel_deferred";
}  // namespace

void TPgHandle::NoteTransaction(bool WasInTransaction) {
  if (!WasInTransaction && InTransaction()) Transaction = ++gTransactions;
}

TPgResult TPgHandle::Execute(const std::string& Sql, const TParams& Params) {
  if (!FDeferred.empty()) return std::move(SendDeferred({{Sql, Params}}, nullptr).front());
  std::vector<const char*> values;
  for (const auto& p : Params) values.push_back(p ? p->c_str() : nullptr);
  const int count = static_cast<int>(values.size());
  // A pooled connection that broke while idle is reconnected at its first statement, which then
  // runs again. The data sets' first statements are reads or BEGIN, whose second run changes
  // nothing; their writes always run inside a transaction, where a loss is an error.
  const bool wasInTransaction = InTransaction();
  const bool mayRetry = !Used && !wasInTransaction;
  Used = true;
  for (int attempt = 0;; ++attempt) {
    PGresult* result = nullptr;
    std::string name = Prepared[Sql];
    if (name.empty()) {
      std::string candidate = "kel" + std::to_string(++FStatements);
      result = PQprepare(Conn, candidate.c_str(), Sql.c_str(), count, nullptr);
      if (Succeeded(result)) {
        PQclear(result);
        result = nullptr;
        name = Prepared[Sql] = candidate;
      } else {
        Prepared.erase(Sql);
      }
    }
    if (!name.empty()) result = PQexecPrepared(Conn, name.c_str(), count, values.data(), nullptr, nullptr, 0);
    if (Succeeded(result)) {
      NoteTransaction(wasInTransaction);
      return TPgResult(result);
    }
    if (attempt == 0 && mayRetry && Broken()) {
      PQclear(result);
      Reconnect();
      if (!Broken()) continue;
      RaiseError(Conn, nullptr);
    }
    TPgResult failed(result);  // freed once the message is taken
    RaiseError(Conn, result);
  }
}

void TPgHandle::Defer(const std::string& Sql, TParams Params, TRecover Recover) {
  if (!InTransaction()) {
    try {
      Execute(Sql, Params);
    } catch (const EDatabaseError& e) {
      if (!Recover || Broken()) throw;
      Recover(e, *this);
    }
    return;
  }
  // A statement with a recovery is the last of its pipeline: what comes after it may depend on
  // what the recovery did.
  Settle();
  FDeferred.push_back({Sql, std::move(Params), std::move(Recover)});
  if (FDeferred.size() >= kDeferredLimit) Flush();
}

const std::string& TPgHandle::PreparedName(const std::string& Sql, bool& Prepare) {
  std::string& name = Prepared[Sql];
  Prepare = name.empty();
  if (Prepare) name = "kel" + std::to_string(++FStatements);
  return name;
}

std::vector<TPgResult> TPgHandle::ExecuteAll(const std::vector<TPgStatement>& Statements, std::size_t* Failed) {
  return SendDeferred(Statements, Failed);
}

std::vector<TPgResult> TPgHandle::SendDeferred(const std::vector<TPgStatement>& Currents, std::size_t* Failed) {
  Used = true;
  for (;;) {
    std::vector<TDeferred> batch = std::move(FDeferred);
    FDeferred.clear();
    // Each command sent, by the statement it belongs to (the currents follow the batch's).
    struct TCommand {
      std::size_t Statement;
      const std::string* Prepares;  // the SQL text a prepare command prepares
    };
    std::vector<TCommand> commands;
    bool sent = PQenterPipelineMode(Conn) == 1;
    auto sendPlain = [&](std::size_t Statement, const char* Sql) {
      sent = sent && PQsendQueryParams(Conn, Sql, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
      commands.push_back({Statement, nullptr});
    };
    auto sendPrepared = [&](std::size_t Statement, const std::string& Sql, const TParams& Params) {
      bool prepare = false;
      const std::string& name = PreparedName(Sql, prepare);
      if (prepare) {
        sent = sent && PQsendPrepare(Conn, name.c_str(), Sql.c_str(), static_cast<int>(Params.size()), nullptr) == 1;
        commands.push_back({Statement, &Sql});
      }
      std::vector<const char*> values;
      for (const auto& p : Params) values.push_back(p ? p->c_str() : nullptr);
      sent = sent && PQsendQueryPrepared(Conn, name.c_str(), static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0) == 1;
      commands.push_back({Statement, nullptr});
    };
    for (std::size_t i = 0; i < batch.size(); ++i) {
      if (batch[i].Recover) sendPlain(i, kDeferredSavepoint);
      sendPrepared(i, batch[i].Sql, batch[i].Params);
      if (batch[i].Recover) sendPlain(i, kDeferredRelease);
    }
    for (std::size_t i = 0; i < Currents.size(); ++i) sendPrepared(batch.size() + i, Currents[i].Sql, Currents[i].Params);
    sent = sent && PQpipelineSync(Conn) == 1;

    // The results come in the order sent, each command's ended by a null; the first failure's
    // error is kept, and the commands after it answer that the pipeline was aborted.
    std::vector<TPgResult> answers;
    std::optional<std::size_t> failed;
    std::exception_ptr error;
    std::size_t command = 0;
    while (sent) {
      PGresult* result = PQgetResult(Conn);
      if (result == nullptr) {
        if (command < commands.size()) {
          ++command;
          continue;
        }
        break;  // no sync comes: the connection broke
      }
      const ExecStatusType status = PQresultStatus(result);
      if (status == PGRES_PIPELINE_SYNC) {
        PQclear(result);
        break;
      }
      TPgResult owned(result);
      if (command >= commands.size()) continue;
      const TCommand& c = commands[command];
      if (!Succeeded(result) && c.Prepares != nullptr) Prepared.erase(*c.Prepares);  // or never prepared
      if (status == PGRES_PIPELINE_ABORTED) continue;
      if (!Succeeded(result)) {
        if (!failed) {
          failed = c.Statement;
          try {
            RaiseError(Conn, result);
          } catch (...) {
            error = std::current_exception();
          }
        }
      } else if (c.Statement >= batch.size() && c.Prepares == nullptr) {
        answers.push_back(std::move(owned));
      }
    }
    PQexitPipelineMode(Conn);
    if (!sent || (!failed && answers.size() != Currents.size())) {
      // Statements never sent or never answered, or the connection broke: the transaction is lost.
      for (const TCommand& c : commands)
        if (c.Prepares != nullptr) Prepared.erase(*c.Prepares);
      RaiseError(Conn, nullptr);
    }
    if (!failed) return answers;
    if (*failed >= batch.size() && Failed != nullptr) *Failed = *failed - batch.size();
    if (*failed >= batch.size() || !batch[*failed].Recover || Broken()) std::rethrow_exception(error);
    // Back to before the failed statement (the last deferred one, see Defer); the currents run
    // once its recovery is done.
    TPgResult undone(PQexec(Conn, kDeferredRollback));
    if (!Succeeded(undone.Raw())) RaiseError(Conn, undone.Raw());
    try {
      std::rethrow_exception(error);
    } catch (const EDatabaseError& e) {
      batch[*failed].Recover(e, *this);
    }
    if (FDeferred.empty() && Currents.empty()) return answers;
  }
}

void TPgHandle::Flush() {
  if (!FDeferred.empty()) SendDeferred({}, nullptr);
}

void TPgHandle::Settle() {
  if (!FDeferred.empty() && FDeferred.back().Recover) Flush();
}

void TPgHandle::ExecuteScript(const std::string& Sql) {
  Flush();
  // As in Execute: a script that finds its pooled connection broken at once runs again on a new
  // one. A script runs as one transaction, so a loss part way leaves nothing of it behind.
  const bool wasInTransaction = InTransaction();
  const bool mayRetry = !Used && !wasInTransaction;
  Used = true;
  for (int attempt = 0;; ++attempt) {
    TPgResult result(PQexec(Conn, Sql.c_str()));
    if (Succeeded(result.Raw())) {
      NoteTransaction(wasInTransaction);
      return;
    }
    if (attempt == 0 && mayRetry && Broken()) {
      Reconnect();
      if (!Broken()) continue;
    }
    RaiseError(Conn, result.Raw());
  }
}

void TPgHandle::RollBack(const std::string& Rollback) {
  FDeferred.clear();
  Transaction = ++gTransactions;
  if (!Broken()) PQclear(PQexec(Conn, Rollback.c_str()));
}

std::shared_ptr<TPgDatabase> TPgDatabase::Open(const std::string& ConnectionString) {
  return SharedDatabase<TPgDatabase>(ConnectionString, [&] {
    std::shared_ptr<TPgDatabase> database(new TPgDatabase(ConnectionString));
    database->Release(database->Acquire());  // fails now when the database cannot be reached
    return database;
  });
}

TPgDatabase::~TPgDatabase() = default;

std::unique_ptr<TPgHandle> TPgDatabase::Connect() {
  auto handle = std::make_unique<TPgHandle>(PQconnectdb(FConnectionString.c_str()));
  if (handle->Conn == nullptr || PQstatus(handle->Conn) != CONNECTION_OK)
    RaiseUnreachable(handle->Conn != nullptr ? PQerrorMessage(handle->Conn) : "out of memory");
  // Notices (a table that already exists) are not for the log of every request.
  PQsetNoticeProcessor(handle->Conn, [](void*, const char*) {}, nullptr);
  StartSession(handle->Conn);
  return handle;
}

namespace {
std::atomic<std::size_t> gConnectionLimit{10};
}

void TPgDatabase::SetConnectionLimit(std::size_t Limit) { gConnectionLimit = std::max<std::size_t>(Limit, 1); }
std::size_t TPgDatabase::ConnectionLimit() { return gConnectionLimit; }

TPgHandle* TPgDatabase::Acquire() {
  std::unique_lock lock(FPoolLock);
  for (;;) {
    while (!FIdle.empty()) {
      std::unique_ptr<TPgHandle> handle = std::move(FIdle.back());
      FIdle.pop_back();
      // Reads what the server sent while the handle was idle: a server that shut down said so.
      PQconsumeInput(handle->Conn);
      if (handle->Broken()) {
        --FOpen;
        continue;
      }
      handle->Used = false;
      return handle.release();
    }
    if (FOpen < FLimit) break;
    if (!FReturned.wait_for(lock, std::chrono::seconds(kPoolWaitSeconds), [&] { return !FIdle.empty() || FOpen < FLimit; }))
      throw EDatabaseError("The database is busy. Try again in a moment.");
  }
  ++FOpen;  // taken before connecting, which runs without the lock
  lock.unlock();
  try {
    return Connect().release();
  } catch (...) {
    lock.lock();
    --FOpen;
    FReturned.notify_one();
    throw;
  }
}

void TPgDatabase::Release(TPgHandle* Handle) {
  std::unique_ptr<TPgHandle> owned(Handle);
  std::lock_guard guard(FPoolLock);
  // A broken connection is dropped with the idle ones, which most likely broke with it; one left
  // inside a transaction is not reused.
  if (Handle->Broken()) {
    FOpen -= 1 + FIdle.size();
    FIdle.clear();
  } else if (Handle->InTransaction()) {
    --FOpen;
  } else {
    FIdle.push_back(std::move(owned));
  }
  FReturned.notify_all();
}

void TPgDatabase::Track(TPgHandle& Handle, const std::string& Table) {
  if (Tracked(Table)) return;
  TPgResult found = Handle.Execute("SELECT 1 FROM pg_trigger WHERE tgrelid = to_regclass($1) AND tgname = 'kel_table_version' "
                                   "AND tgfoid = to_regproc('kel_note_table_change')",
                                   {Table});
  if (found.Rows() == 0) {
    auto install = [&](TPgHandle& On) {
      const bool outer = !On.InTransaction();
      On.ExecuteScript(std::string(outer ? "BEGIN;" : "SAVEPOINT kel_track;") + kTrackScript +
                       "CREATE OR REPLACE TRIGGER kel_table_version AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON " + Table +
                       " FOR EACH STATEMENT EXECUTE FUNCTION kel_note_table_change();" +
                       (outer ? "COMMIT;" : "RELEASE kel_track;"));
    };
    // A read-only transaction (an export's snapshot) cannot install it: a connection of its own
    // does and commits. It cannot wait for the transaction, which holds no lock the trigger's
    // creation needs; the transaction's snapshot sees no count yet, which reads as 0.
    if (Handle.InTransaction() && Handle.Execute("SELECT current_setting('transaction_read_only')").Text(0, 0) == "on") {
      TPgHandle* own = Acquire();
      try {
        install(*own);
      } catch (...) {
        Release(own);
        throw;
      }
      Release(own);
    } else {
      install(Handle);
    }
  }
  std::lock_guard guard(FTrackLock);
  FTracked.insert(Table);
}

bool TPgDatabase::Tracked(const std::string& Table) {
  std::lock_guard guard(FTrackLock);
  return FTracked.count(Table) != 0;
}

std::int64_t TPgDatabase::Version(TPgHandle& Handle, const std::string& Table) {
  TPgResult result = Handle.Execute(kVersionQuery, {Table});
  return result.Rows() == 0 ? 0 : std::stoll(result.Text(0, 0));
}
