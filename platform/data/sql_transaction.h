// TSqlTransaction: statements run inside an open transaction of a SQL back end, so that what they
// write commits together with the rest of the transaction or not at all. A data set hands one to
// its write hooks (the transaction of a Post or Delete) and to RunInTransaction (one begun for
// the statements alone).
//
// SQL text writes its parameters "?1", "?2", ... on both back ends (the PostgreSQL one reads them
// as "$1", "$2", ...); every value is bound, never spliced into the text.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "rtl/exception.h"
#include "rtl/variant.h"

struct TDataRecord;

class TSqlTransaction {
 public:
  // One row of a result, each column as text (null where SQL has NULL).
  using TRow = std::vector<std::optional<std::string>>;

  virtual ~TSqlTransaction() = default;
  // Runs one statement with Params (null, integer or text values) and answers its rows;
  // EDatabaseError with the database's message on failure.
  virtual std::vector<TRow> Query(const std::string& Sql, const std::vector<Variant>& Params = {}) = 0;

  // Called when a deferred statement failed, once the transaction is back where it stood before
  // the statement, while the error is being handled (`throw;` raises it on); it may run
  // statements of its own through the transaction it is given, to do the work another way.
  using TRecover = std::function<void(const EDatabaseError& Error, TSqlTransaction& Transaction)>;
  // Runs a statement whose rows nobody reads. A back end that can sends it with the next
  // statement or the commit, in one round trip, and raises its failure there, as the statement's
  // own error (the statements after it not run). With Recover, a failure is handed to Recover
  // instead, and the statements after it run once Recover returns. Here: at once.
  virtual void Defer(const std::string& Sql, const std::vector<Variant>& Params, TRecover Recover = {}) {
    try {
      Query(Sql, Params);
    } catch (const EDatabaseError& e) {
      if (!Recover) throw;
      Recover(e, *this);
    }
  }

  // Sends the deferred statements now if one of them has a recovery, so that every recovery due
  // has run when it returns; raises a failure as Defer says. Here: nothing is deferred.
  virtual void Settle() {}

  virtual bool IsPostgreSQL() const = 0;
  // The database, as its connection names it (a file, a connection string).
  virtual const std::string& DatabaseName() const = 0;
  // Tells the transaction apart from every other of the process while what it locked stays
  // locked: PostgreSQL's change at each rollback to a savepoint. None where the back end does not
  // tell them apart (SQLite, whose transactions hold the whole file).
  virtual std::optional<std::uint64_t> Identity() const = 0;
};

// What a Post or Delete wrote, as a write hook sees it: the row before (null for an insert) and
// after (null for a delete), each with its values in field order.
struct TRowWrite {
  enum TKind { Inserted, Updated, Deleted };
  TKind Kind;
  const TDataRecord* Before;
  const TDataRecord* After;
};
