#include "audit_check.h"

#include <sqlite3.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

#include "core_interface/audit_entry.h"
#include "data/pg_database.h"
#include "data/pg_table.h"

namespace {
constexpr const char* kSelect = R"(SELECT "Seq", "Time", "Actor", "ClientAddress", "ServerName", "Action", "Target",
  "Details", "Hash" FROM "audit_log" ORDER BY "Seq")";

// Every entry, oldest first.
void ReadEntries(const std::string& Database, const std::function<void(const TkelAuditEntry&)>& Each) {
  if (IsPgConnectionString(Database)) {
    TPgConnection connection(nullptr);
    connection.SetDatabaseName(Database);
    TPgConnection::TLease lease(connection);
    TPgResult rows = lease.Handle().Execute(kSelect);
    for (int r = 0; r < rows.Rows(); ++r)
      Each({std::stoll(rows.Text(r, 0)), rows.Text(r, 1), rows.Text(r, 2), rows.Text(r, 3), rows.Text(r, 4),
            rows.Text(r, 5), rows.Text(r, 6), rows.Text(r, 7), rows.Text(r, 8)});
    return;
  }
  sqlite3* db = nullptr;
  sqlite3_open_v2(Database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, kSelect, -1, &st, nullptr);
  const auto text = [&](int i) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return std::string(t != nullptr ? t : "");
  };
  while (sqlite3_step(st) == SQLITE_ROW)
    Each({sqlite3_column_int64(st, 0), text(1), text(2), text(3), text(4), text(5), text(6), text(7), text(8)});
  sqlite3_finalize(st);
  sqlite3_close(db);
}

}  // namespace

TAuditReplay ReplayAuditTrail(const std::string& Database, const std::string& Key, const std::regex& Users) {
  TAuditReplay replay;
  TkelAuditVerifier verifier(0, "", Key);
  ReadEntries(Database, [&](const TkelAuditEntry& Entry) {
    ++replay.Entries;
    verifier.Feed(Entry);
    if (!std::regex_match(Entry.Target, Users)) return;
    const auto details = nlohmann::json::parse(Entry.Details, nullptr, false);
    const std::string permission = details.is_object() ? details.value("permission", "") : "";
    const bool ofUser = details.is_object() && details.value("holder", "") == "user";
    if (Entry.Action == "user.added") replay.Users[Entry.Target];
    else if (Entry.Action == "user.removed") replay.Users.erase(Entry.Target);
    else if (Entry.Action == "permission.granted" && ofUser) replay.Users[Entry.Target].insert(permission);
    else if (Entry.Action == "permission.revoked" && ofUser) replay.Users[Entry.Target].erase(permission);
  });
  verifier.Finish();
  replay.Verification = verifier.Break() ? verifier.Break()->Message() : "intact";
  return replay;
}
