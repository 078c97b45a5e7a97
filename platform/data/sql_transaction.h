// TSqlTransaction: statements run inside an open transaction of a SQL back end, so that what they
// write commits together with the rest of the transaction or not at all. A data set hands one to
// its write hooks (the transaction of a Post or Delete) and to RunInTransaction (one begun for
// the statements alone).
//
// SQL text writes its parameters "?1", "?2", ... on both back ends (the PostgreSQL one reads them
// as "$1", "$2", ...); every value is bound, never spliced into the text.
#pragma once

#include <optional>
#include <string>
#include <vector>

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
  virtual bool IsPostgreSQL() const = 0;
};

// What a Post or Delete wrote, as a write hook sees it: the row before (null for an insert) and
// after (null for a delete), each with its values in field order.
struct TRowWrite {
  enum TKind { Inserted, Updated, Deleted };
  TKind Kind;
  const TDataRecord* Before;
  const TDataRecord* After;
};
