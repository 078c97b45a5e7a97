#include "audit_commands.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <ostream>
#include <vector>

#include "admin_database.h"
#include "core_interface/security_manager.h"

bool VerifyAuditTrail(TAdminDatabase& Database, std::ostream& Out) {
  const TkelAuditVerification result = Database.Manager().AuditTrail()->Verify();
  if (result.Intact()) {
    Out << "The audit trail holds: " << result.Checked << " entries checked.\n";
    return true;
  }
  Out << "The audit trail breaks at entry " << result.Break->Seq << ": " << result.Break->Message() << " ("
      << result.Checked << " entries held before it).\n";
  return false;
}

void ExportAuditTrail(TAdminDatabase& Database, std::ostream& Out) {
  TkelAuditTrail& trail = *Database.Manager().AuditTrail();
  std::vector<TkelAuditEntry> entries;
  TkelAuditFilter filter;
  filter.Limit = 1000;
  for (;;) {
    std::vector<TkelAuditEntry> page = trail.Read(filter);
    if (page.empty()) break;
    entries.insert(entries.end(), page.begin(), page.end());
    filter.After = &entries.back();
  }
  std::reverse(entries.begin(), entries.end());
  for (const TkelAuditEntry& e : entries) {
    nlohmann::ordered_json line{{"seq", e.Seq},        {"time", e.Time},     {"actor", e.Actor},
                                {"client", e.ClientAddress}, {"server", e.ServerName}, {"action", e.Action},
                                {"target", e.Target},  {"details", nlohmann::json::parse(e.Details, nullptr, false)},
                                {"hash", e.Hash}};
    Out << line.dump() << '\n';
  }
}
