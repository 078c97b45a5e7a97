// `import`: makes the database hold what a security document holds. Rows the document lacks are
// removed, rows it holds are added or changed, and a database that holds the document already is
// left alone, so a second import changes nothing. A user whose entry carries no password hash
// keeps the stored one (a new user has none until `user passwd`).
#pragma once

#include <iosfwd>

#include "security_document.h"

struct TImportCounts {
  int Added = 0, Changed = 0, Removed = 0;
};

// Writes a line to Out for each change ("add user \"alice\"", "change user \"bob\" (enabled)",
// "remove member \"carol\" of group \"ops\""); unless DryRun, makes the changes in one
// transaction, all or none.
TImportCounts ImportDocument(TAdminDatabase& Database, const TSecurityDocument& Document, bool DryRun,
                             std::ostream& Out);
