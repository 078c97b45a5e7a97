#include "core_interface/audit_trail.h"

#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <utility>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

#include "core_interface/audit_changes.h"
#include "core_interface/security_manager.h"
#include "data/table_sql.h"
#include "rtl/exception.h"
#include "rtl/typinfo.h"

namespace {
// Held by the transaction that appends an entry on PostgreSQL (as the schema's function
// "audit_log_append" takes it), so servers sharing the database number their entries one after
// another.
constexpr const char* kPgChainLock = "SELECT pg_advisory_xact_lock(7310251)";
// The trail's table in the default schema, which has the function.
constexpr const char* kSchemaTable = "audit_log";
constexpr const char* kColumns = "\"Seq\", \"Time\", \"Actor\", \"ClientAddress\", \"ServerName\", \"Action\", \"Target\", \"Details\", \"Hash\"";
constexpr int kVerifyBatch = 5000;
// The arguments of the schema's append functions (schema.cpp), in AppendParams' order.
constexpr const char* kAppendParameters = "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)";

std::vector<Variant> AppendParams(const TkelAuditEntry& Entry, const std::optional<TkelAuditTrail::TLink>& Previous) {
  return {Entry.Seq, Previous ? Previous->Hash : std::string(), Entry.Time, Entry.Actor, Entry.ClientAddress,
          Entry.ServerName, Entry.Action, Entry.Target, Entry.Details, Entry.Hash};
}

// UTC as "YYYY-MM-DDTHH:MM:SS.mmmZ".
std::string UtcText(std::chrono::system_clock::time_point When) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(When);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(When.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, ".%03dZ", static_cast<int>(ms));
  return std::string(text, length) + fraction;
}

// "kelsec-designer (os user ann)": the program and the user it runs as, looked up once.
const std::string& ProgramAndUser() {
  static const std::string name = [] {
    const passwd* user = getpwuid(geteuid());
    return std::string(program_invocation_short_name) + " (os user " +
           (user != nullptr ? std::string(user->pw_name) : std::to_string(geteuid())) + ")";
  }();
  return name;
}

TkelAuditEntry EntryOf(const TSqlTransaction::TRow& Row) {
  auto text = [&](std::size_t i) { return Row[i].value_or(""); };
  return {std::stoll(text(0)), text(1), text(2), text(3), text(4), text(5), text(6), text(7), text(8)};
}
}  // namespace

const TClassInfo& TkelAuditTrail::StaticClassInfo() {
  using A = TkelAuditTrail;
  static const TClassInfo info = TClassBuilder<A>("TkelAuditTrail", &TPersistent::StaticClassInfo())
                                     .Prop("Enabled", &A::Enabled, &A::SetEnabled)
                                     .Default(true)
                                     .Prop("TableName", &A::TableName, &A::SetTableName)
                                     .Default(std::string(kSchemaTable))
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TkelAuditTrail)

TkelAuditTrail::TkelAuditTrail(TkelSecurityManager& Manager) : FManager(Manager) {}

TkelAuditTrail::~TkelAuditTrail() {
  for (auto& [binding, watch] : FWatches)
    if (watch.DataSet) watch.DataSet->UnsubscribeWrite(watch.Subscription);
}

TPersistent* TkelAuditTrail::GetOwner() const { return &FManager; }

void TkelAuditTrail::SetTableName(const std::string& Value) {
  if (Value.empty()) throw Exception("The audit trail needs a table name.");
  FTableName = Value;
}

void TkelAuditTrail::SetKey(std::string Value) {
  if (!Value.empty() && (Value.size() < 16 || Value.size() > 64)) throw Exception("The audit trail's key must be 16 to 64 bytes long.");
  FKey = std::move(Value);
}

std::string TkelAuditTrail::ActingUser() const {
  if (!FManager.CurrentUserName().empty()) return FManager.CurrentUserName();
  return FTool.empty() ? ProgramAndUser() : FTool;
}

std::string TkelAuditTrail::Details(const std::map<std::string, std::string>& Values) {
  nlohmann::json details = nlohmann::json::object();
  for (const auto& [name, value] : Values) details[name] = value;
  return details.dump();
}

void TkelAuditTrail::InTransaction(const std::function<void(TSqlTransaction&)>& Body, bool Writes, bool MayRunAgain) {
  FManager.UserBindary()->OpenDataSet().RunInTransaction(Body, Writes, MayRunAgain);
}

std::optional<TkelAuditTrail::TLink> TkelAuditTrail::Newest(TSqlTransaction& Transaction) const {
  const auto last = Transaction.Query("SELECT \"Seq\", \"Hash\" FROM " + QuoteIdentifier(FTableName) + " ORDER BY \"Seq\" DESC LIMIT 1");
  if (last.empty()) return std::nullopt;
  return TLink{std::stoll(last[0][0].value_or("0")), last[0][1].value_or("")};
}

void TkelAuditTrail::Append(TSqlTransaction& Transaction, const std::string& Action, const std::string& Target,
                            const std::string& Details, std::optional<TLink> Previous) {
  // A sign-in's actor is the user signing in.
  const std::string actor = Action.starts_with("signin.") ? Target : ActingUser();
  TkelAuditEntry entry{0, UtcText(std::chrono::system_clock::now()), actor, FClientAddress, FServerName, Action, Target, Details, {}};
  const bool hinted = Transaction.IsPostgreSQL() && FTableName == kSchemaTable;
  if (hinted && !Previous) {
    // Chained to the newest entry this process knows of, and sent with the next statement or the
    // commit: the database appends it only if that is still the newest, else refuses it, and the
    // entry is chained again as AppendChained does (where the transaction is one Post's or
    // Delete's own, the data set runs the whole write again in a new one, which does). A
    // transaction that appended the newest entry itself holds the chain's lock, so nobody
    // appended since: its entries take no savepoint. Its entry still on the way may be chained
    // again: it is settled first, and the hint says where to.
    if (Transaction.Identity() && NewestHint(Transaction.DatabaseName(), FTableName).Transaction == Transaction.Identity())
      Transaction.Settle();
    const THint hint = NewestHint(Transaction.DatabaseName(), FTableName);
    ChainTo(entry, hint.Newest);
    const bool held = Transaction.Identity() && hint.Transaction == Transaction.Identity();
    TSqlTransaction::TRecover recover;
    if (!held)
      recover = [this, entry, newest = hint.Newest](const EDatabaseError&, TSqlTransaction& Again) {
        TkelAuditEntry chained = entry;
        AppendChained(Again, chained, newest);
      };
    Transaction.Defer(std::string("SELECT \"audit_log_append_if_newest\"") + kAppendParameters,
                      AppendParams(entry, hint.Newest), std::move(recover));
    SetNewestHint(Transaction, {entry.Seq, entry.Hash});
    return;
  }
  if (!Previous && Transaction.IsPostgreSQL()) Transaction.Query(kPgChainLock);
  if (!Previous) Previous = Newest(Transaction);
  ChainTo(entry, Previous);
  Transaction.Query("INSERT INTO " + QuoteIdentifier(FTableName) + " (" + kColumns + ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
                    {entry.Seq, entry.Time, entry.Actor, entry.ClientAddress, entry.ServerName, entry.Action, entry.Target,
                     entry.Details, entry.Hash});
  if (hinted) SetNewestHint(Transaction, {entry.Seq, entry.Hash});
}

void TkelAuditTrail::ChainTo(TkelAuditEntry& Entry, const std::optional<TLink>& Link) const {
  Entry.Seq = Link ? Link->Seq + 1 : 1;
  Entry.Hash = AuditEntryHash(Entry, Link ? Link->Hash : std::string(), FKey);
}

void TkelAuditTrail::AppendChained(TSqlTransaction& Transaction, TkelAuditEntry& Entry, std::optional<TLink> Newest) {
  // The database appends the entry if Newest is still the newest, else answers the newest; the
  // second call, under the chain's lock that the first took, holds.
  for (int attempt = 0;; ++attempt) {
    ChainTo(Entry, Newest);
    const auto found =
        Transaction.Query(std::string("SELECT \"Seq\", \"Hash\" FROM \"audit_log_append\"") + kAppendParameters, AppendParams(Entry, Newest));
    if (found.empty()) break;
    if (attempt == 1) throw Exception("The audit trail's newest entry changed while its lock was held.");
    const std::int64_t seq = std::stoll(found[0][0].value_or("0"));
    Newest = seq == 0 ? std::nullopt : std::optional<TLink>(TLink{seq, found[0][1].value_or("")});
  }
  // A transaction that rolls back leaves the hint ahead, and the database corrects it.
  SetNewestHint(Transaction, {Entry.Seq, Entry.Hash});
}

void TkelAuditTrail::Record(const std::string& Action, const std::string& Target, const std::string& Details) {
  if (!FEnabled) return;
  // An entry alone: refused for a stale newest entry, it is chained again in a new transaction.
  InTransaction([&](TSqlTransaction& Transaction) { Append(Transaction, Action, Target, Details); }, true, true);
}

void TkelAuditTrail::Watch(const TkelBindary& Binding) {
  TWatch& watch = FWatches[&Binding];
  TDataSource* source = Binding.DataSource();
  TDataSet* dataSet = source != nullptr ? source->DataSet() : nullptr;
  if (dataSet == watch.DataSet) return;
  if (watch.DataSet) watch.DataSet->UnsubscribeWrite(watch.Subscription);
  watch.DataSet = dataSet;
  if (dataSet == nullptr) return;
  watch.Subscription = dataSet->SubscribeWrite([this, binding = &Binding](TDataSet& Rows, const TRowWrite& Write,
                                                                         TSqlTransaction& Transaction) {
    if (!FEnabled) return;
    if (auto change = DescribeChange(FManager, *binding, Rows, Write))
      Append(Transaction, change->Action, change->Target, change->Details);
    else if (binding == FManager.UserBindary() && FSignIn && Write.Kind == TRowWrite::Updated) {
      // Kept until the sign-in is over: a write whose transaction is run again records it again.
      Append(Transaction, "signin.success", *FSignIn, "{}");
      FSignInRecorded = true;
    }
  });
}

std::vector<TkelAuditEntry> TkelAuditTrail::Read(const TkelAuditFilter& Filter) {
  std::string where;
  std::vector<Variant> params;
  auto narrow = [&](const std::string& Condition, const std::string& Value) {
    if (Value.empty()) return;
    params.emplace_back(Value);
    where += (where.empty() ? " WHERE " : " AND ") + Condition + " ?" + std::to_string(params.size());
  };
  narrow("\"Actor\" =", Filter.Actor);
  narrow("\"Target\" =", Filter.Target);
  narrow("\"Action\" =", Filter.Action);
  narrow("\"Time\" >=", Filter.From);
  narrow("\"Time\" <", Filter.To);
  if (Filter.After != nullptr) {
    params.emplace_back(Filter.After->Time);
    params.emplace_back(Filter.After->Seq);
    const std::string time = "?" + std::to_string(params.size() - 1), seq = "?" + std::to_string(params.size());
    where += (where.empty() ? " WHERE " : " AND ") + std::string("(\"Time\", \"Seq\") < (") + time + ", " + seq + ")";
  }
  params.emplace_back(std::max(1, Filter.Limit));
  // Every index that a filter uses ends in "Time", "Seq": the entries come in that order from it.
  const std::string sql = std::string("SELECT ") + kColumns + " FROM " + QuoteIdentifier(FTableName) + where +
                          " ORDER BY \"Time\" DESC, \"Seq\" DESC LIMIT ?" + std::to_string(params.size());
  std::vector<TkelAuditEntry> entries;
  InTransaction(
      [&](TSqlTransaction& Transaction) {
        for (const auto& row : Transaction.Query(sql, params)) entries.push_back(EntryOf(row));
      },
      false);
  return entries;
}

TkelAuditVerification TkelAuditTrail::Verify() {
  const std::string table = QuoteIdentifier(FTableName);
  TkelAuditVerification result;
  InTransaction(
      [&](TSqlTransaction& Transaction) {
        const auto first = Transaction.Query("SELECT MIN(\"Seq\") FROM " + table);
        if (first.empty() || !first[0][0]) return;
        const std::int64_t oldest = std::stoll(*first[0][0]);
        // Entries before the oldest kept one went by retention: the retention entry that deleted
        // up to just before it says what the chain continues from.
        std::int64_t startSeq = 0, explained = 0;
        std::string startHash;
        for (const auto& row : Transaction.Query("SELECT \"Details\" FROM " + table + " WHERE \"Action\" = ?1", {"audit.retention"})) {
          const auto details = nlohmann::json::parse(row[0].value_or("{}"), nullptr, false);
          if (!details.is_object() || !details.contains("through") || !details["through"].is_number_integer()) continue;
          const std::int64_t through = details["through"].get<std::int64_t>();
          if (through == oldest - 1) {
            startSeq = through;
            startHash = details.value("anchor", "");
          } else if (through < oldest - 1) {
            explained = std::max(explained, through);
          }
        }
        if (oldest > 1 && startSeq == 0) {
          result.Break = TkelAuditBreak{explained + 1, TkelAuditBreak::Removed};
          return;
        }
        TkelAuditVerifier verifier(startSeq, startHash, FKey);
        std::int64_t after = startSeq;
        for (;;) {
          const auto rows = Transaction.Query(std::string("SELECT ") + kColumns + " FROM " + table +
                                                  " WHERE \"Seq\" > ?1 ORDER BY \"Seq\" LIMIT ?2",
                                              {after, kVerifyBatch});
          for (const auto& row : rows) {
            TkelAuditEntry entry = EntryOf(row);
            after = entry.Seq;
            if (!verifier.Feed(entry)) break;
          }
          if (verifier.Break() || static_cast<int>(rows.size()) < kVerifyBatch) break;
        }
        verifier.Finish();
        result.Checked = verifier.Checked();
        result.Break = verifier.Break();
      },
      false);
  return result;
}

std::int64_t TkelAuditTrail::DeleteOlderThan(int Days) {
  if (Days < 1) throw Exception("Entries are kept for at least one day.");
  return DeleteBefore(UtcText(std::chrono::system_clock::now() - std::chrono::hours(24) * Days));
}

std::int64_t TkelAuditTrail::DeleteBefore(const std::string& Cutoff) {
  const std::string table = QuoteIdentifier(FTableName);
  std::int64_t deleted = 0;
  InTransaction(
      [&](TSqlTransaction& Transaction) {
        if (Transaction.IsPostgreSQL()) Transaction.Query(kPgChainLock);
        // Up to the newest entry older than the cutoff, in sequence order, so the entries kept
        // are one unbroken run even where servers' clocks differ a little.
        const auto through = Transaction.Query("SELECT \"Seq\", \"Hash\" FROM " + table +
                                                   " WHERE \"Time\" < ?1 ORDER BY \"Seq\" DESC LIMIT 1",
                                               {Cutoff});
        if (through.empty()) return;
        const std::optional<TLink> newest = Newest(Transaction);
        const std::int64_t last = std::stoll(through[0][0].value_or("0"));
        const auto count = Transaction.Query("SELECT COUNT(*) FROM " + table + " WHERE \"Seq\" <= ?1", {last});
        deleted = std::stoll(count[0][0].value_or("0"));
        Transaction.Query("DELETE FROM " + table + " WHERE \"Seq\" <= ?1", {last});
        nlohmann::json details = {{"before", Cutoff}, {"deleted", deleted}, {"through", last}, {"anchor", through[0][1].value_or("")}};
        Append(Transaction, "audit.retention", FTableName, details.dump(), newest);
      },
      true);
  return deleted;
}

namespace {
struct TNewestHints {
  std::mutex Lock;
  std::map<std::pair<std::string, std::string>, TkelAuditTrail::THint> ByTable;  // by database and table
};
TNewestHints& NewestHints() {
  static TNewestHints hints;
  return hints;
}
}  // namespace

TkelAuditTrail::THint TkelAuditTrail::NewestHint(const std::string& Database, const std::string& Table) {
  TNewestHints& hints = NewestHints();
  const std::lock_guard guard(hints.Lock);
  const auto found = hints.ByTable.find({Database, Table});
  return found == hints.ByTable.end() ? THint{} : found->second;
}

void TkelAuditTrail::SetNewestHint(const TSqlTransaction& Transaction, const TLink& Newest) const {
  TNewestHints& hints = NewestHints();
  const std::lock_guard guard(hints.Lock);
  hints.ByTable[{Transaction.DatabaseName(), FTableName}] = {Newest, Transaction.Identity()};
}
