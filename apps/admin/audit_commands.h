// `audit verify` and `audit export`: the security manager's audit trail read from the shell.
#pragma once

#include <iosfwd>

class TAdminDatabase;

// Walks the whole chain; answers whether it holds, after a line saying how many entries were
// checked, or where it breaks.
bool VerifyAuditTrail(TAdminDatabase& Database, std::ostream& Out);
// Writes every entry as JSON Lines, oldest first.
void ExportAuditTrail(TAdminDatabase& Database, std::ostream& Out);
