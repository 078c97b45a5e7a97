// What a write through one of the security manager's six bindings means to the audit trail: the
// action, its target and the details (as JSON), worked out from the row before and after.
// Passwords never appear: that one changed is said, never its value or hash.
#pragma once

#include <optional>
#include <string>

#include "data/sql_transaction.h"

class TDataSet;
class TkelBindary;
class TkelSecurityManager;

struct TkelAuditChange {
  std::string Action;
  std::string Target;
  std::string Details;  // a JSON object
};

// Nothing when the write changed only the sign-in bookkeeping (access count, last access) or
// the binding is none of the manager's.
std::optional<TkelAuditChange> DescribeChange(TkelSecurityManager& Manager, const TkelBindary& Binding, TDataSet& Rows,
                                              const TRowWrite& Write);
