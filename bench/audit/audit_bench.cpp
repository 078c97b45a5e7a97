// What the audit trail costs a user, in one run:
//
// - An administrator's action (a permission granted, then taken back: two writes, each its own
//   transaction on a database file) with the trail on and off, on SQLite and PostgreSQL, in pairs
//   of runs side by side; the summary prints the median of the pairs' audited over unaudited
//   times, wall and processor.
// - The audit page on a trail of 1,000,000 entries (64 actors, 10,000 targets, 20 actions, a year
//   of times): opening it, and each filter, as the server runs it (the page's handlers and its
//   rendering, in-process); the first open is the cold one after the database was opened.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "audit/uIWAuditDlg.h"
#include "audit/uIWAuditForm.h"
#include "core_interface/audit_entry.h"
#include "pg_server.h"
#include "security_fixture.h"
#include "temp_database.h"
#include "web/engine/test_session.h"

namespace {
constexpr std::int64_t kEntries = 1000000;
const std::string kKey = "benchmark key of thirty-two bytes";

// --- an audited action against the same action unaudited ---------------------------------------

struct TActionDatabase {
  explicit TActionDatabase(bool Pg) {
    if (Pg) {
      TPgTestServer* server = TPgTestServer::Instance();
      if (server == nullptr) return;
      Db = std::make_unique<TSecurityFixture>(Rows(), server->NewDatabase());
    } else {
      Db = std::make_unique<TSecurityFixture>(Rows(), File.Path());
    }
    Db->Manager->AuditTrail()->SetKey(kKey);
    Db->Manager->AuditTrail()->SetServerName("bench");
  }
  static TSecurityRows Rows() { return {.Users = {{"admin"}, {"alice"}}, .Permissions = {{"Edit"}}}; }
  TTempDatabase File;
  std::unique_ptr<TSecurityFixture> Db;
};

TActionDatabase& ActionDatabase(bool Pg) {
  static std::map<bool, std::unique_ptr<TActionDatabase>> databases;
  auto& db = databases[Pg];
  if (!db) db = std::make_unique<TActionDatabase>(Pg);
  return *db;
}

// One grant and its revoke: two writes, each its own transaction.
void GrantAndRevoke(TkelUserAccessBindary& Grants) {
  if (!Grants.GrantPermission("alice", "Edit") || !Grants.RevokePermission("alice", "Edit"))
    throw std::runtime_error("the grant was not stored");
}

struct TCost {
  double Wall = 0, Cpu = 0;  // seconds per action
};

// Actions actions in a row with the trail on or off.
TCost Measure(TkelSecurityManager& Manager, TkelUserAccessBindary& Grants, bool Audited, int Actions) {
  Manager.AuditTrail()->SetEnabled(Audited);
  timespec cpu0{}, cpu1{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu0);
  const auto wall0 = std::chrono::steady_clock::now();
  for (int i = 0; i < Actions; ++i) GrantAndRevoke(Grants);
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wall0;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu1);
  const double cpu = static_cast<double>(cpu1.tv_sec - cpu0.tv_sec) + static_cast<double>(cpu1.tv_nsec - cpu0.tv_nsec) * 1e-9;
  return {wall.count() / Actions, cpu / Actions};
}

double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  const std::size_t n = Values.size();
  return n % 2 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
}

// The audited action against the unaudited one, as pairs of runs side by side on the same
// database: each pair is a run of each (which goes first alternates, so that the table's growth
// and the machine's drift fall on both alike), and the figures are the medians of the pairs'
// ratios, of wall time (what the user waits, mostly the disk's syncs on SQLite) and of this
// thread's processor time. Argument: the back end (0 SQLite, 1 PostgreSQL).
void BM_AuditedOverUnaudited(benchmark::State& State) {
  TActionDatabase& db = ActionDatabase(State.range(0) == 1);
  if (!db.Db) return State.SkipWithError("PostgreSQL is not installed");
  TkelSecurityManager& manager = *db.Db->Manager;
  TkelUserAccessBindary& grants = *manager.UserBindary()->UserPermissions();
  grants.FindRecord(Variant::Of({"alice", "Edit"}));  // opens the data set
  constexpr int kActions = 100;
  Measure(manager, grants, true, kActions);  // warms both paths and the file up
  Measure(manager, grants, false, kActions);
  std::vector<double> wallRatios, cpuRatios, audited, unaudited;
  for (auto _ : State) {
    const bool auditedFirst = wallRatios.size() % 2 == 0;
    const TCost first = Measure(manager, grants, auditedFirst, kActions);
    const TCost second = Measure(manager, grants, !auditedFirst, kActions);
    const TCost& on = auditedFirst ? first : second;
    const TCost& off = auditedFirst ? second : first;
    wallRatios.push_back(on.Wall / off.Wall);
    cpuRatios.push_back(on.Cpu / off.Cpu);
    audited.push_back(on.Wall);
    unaudited.push_back(off.Wall);
  }
  manager.AuditTrail()->SetEnabled(true);
  State.counters["wall_ratio"] = Median(wallRatios);
  State.counters["cpu_ratio"] = Median(cpuRatios);
  State.counters["audited_us"] = Median(audited) * 1e6;
  State.counters["unaudited_us"] = Median(unaudited) * 1e6;
}
BENCHMARK(BM_AuditedOverUnaudited)->DenseRange(0, 1)->Iterations(21)->Unit(benchmark::kMillisecond);

// --- the audit page on a million entries --------------------------------------------------------

// Writes the entries straight into the file, chained as the trail chains them.
void FillTrail(sqlite3* Db) {
  sqlite3_exec(Db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(Db,
                     R"(INSERT INTO "audit_log" ("Seq", "Time", "Actor", "ClientAddress", "ServerName", "Action", "Target",
                        "Details", "Hash") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9))",
                     -1, &insert, nullptr);
  static const char* kActions[] = {"user.added", "user.edited", "user.removed", "user.enabled", "user.disabled",
                                   "permission.granted", "permission.revoked", "group.added", "group.edited",
                                   "group.removed", "member.added", "member.removed", "permission.added",
                                   "permission.renamed", "permission.removed", "policy.saved", "policy.deleted",
                                   "password.set", "signin.success", "signin.failure"};
  const auto start = std::chrono::sys_days(std::chrono::year(2026) / 1 / 1);
  std::string previous;
  for (std::int64_t seq = 1; seq <= kEntries; ++seq) {
    const auto when = start + std::chrono::seconds(seq * 31);  // a year over the million
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char time[32];
    std::strftime(time, sizeof time, "%Y-%m-%dT%H:%M:%S.000Z", &utc);
    TkelAuditEntry e{seq, time, "admin" + std::to_string(seq % 64), "192.0.2." + std::to_string(seq % 250), "server-" + std::to_string(seq % 2),
                     kActions[seq % 20], "user" + std::to_string((seq * 7919) % 10000), R"({"permission":"Edit"})", {}};
    e.Hash = AuditEntryHash(e, previous, kKey);
    previous = e.Hash;
    const std::string* texts[] = {&e.Time, &e.Actor, &e.ClientAddress, &e.ServerName, &e.Action, &e.Target, &e.Details, &e.Hash};
    sqlite3_bind_int64(insert, 1, seq);
    for (int i = 0; i < 8; ++i) sqlite3_bind_text(insert, i + 2, texts[i]->data(), static_cast<int>(texts[i]->size()), SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(Db, "COMMIT", nullptr, nullptr, nullptr);
}

struct TAuditPage {
  TAuditPage() : Db({.Users = {{"admin"}}}, File.Path()) {
    FillTrail(Db.Connection->Handle());
    Db.Manager->AuditTrail()->SetKey(kKey);
    Dlg = Make<TkelIWAuditDlg>(&Owner);
    Dlg->SetSecurityManager(Db.Manager);
  }
  TTempDatabase File;
  TSecurityFixture Db;
  TComponent Owner{nullptr};
  TkelIWAuditDlg* Dlg = nullptr;
};

TAuditPage& AuditPage() {
  static TAuditPage page;
  return page;
}

// Opens the page (newest first) and renders it; the first iteration is the cold open.
void BM_AuditPageOpen(benchmark::State& State) {
  TAuditPage& page = AuditPage();
  for (auto _ : State) {
    TIWTestSession session;
    page.Dlg->Execute();
    benchmark::DoNotOptimize(session.Render());
  }
}
BENCHMARK(BM_AuditPageOpen)->Iterations(20)->Unit(benchmark::kMillisecond);

// Arguments: which filter (see kFilters).
const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> kFilters = {
    {"actor", {{"edActor", "admin17"}}},
    {"target", {{"edTarget", "user4242"}}},
    {"action", {{"edAction", "policy.deleted"}}},
    {"one day", {{"edFrom", "2026-06-01"}, {"edTo", "2026-06-01"}}},
    {"ten months", {{"edFrom", "2026-02-01"}, {"edTo", "2026-11-30"}}},
    {"actor and month", {{"edActor", "admin17"}, {"edFrom", "2026-03-01"}, {"edTo", "2026-03-31"}}},
    {"nothing found", {{"edTarget", "nobody"}}},
};

void BM_AuditPageFilter(benchmark::State& State) {
  TAuditPage& page = AuditPage();
  TIWTestSession session;
  page.Dlg->Execute();
  session.Render();
  const auto& filter = kFilters[static_cast<std::size_t>(State.range(0))];
  State.SetLabel(filter.first);
  for (auto _ : State) {
    session.Click("btFilter", filter.second);
    benchmark::DoNotOptimize(session.Render());
  }
  if (const std::string error = session.TakeError(); !error.empty()) State.SkipWithError(error.c_str());
}
BENCHMARK(BM_AuditPageFilter)->DenseRange(0, 6)->Iterations(20)->Unit(benchmark::kMillisecond);

class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& Runs) override {
    for (const Run& run : Runs)
      if (!run.error_occurred && run.run_name.function_name == "BM_AuditedOverUnaudited") Pairs[run.run_name.args] = run.counters;
    ConsoleReporter::ReportRuns(Runs);
  }
  std::map<std::string, benchmark::UserCounters> Pairs;  // by back end
};
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (auto& [backend, counters] : reporter.Pairs)
    std::printf("%s: audited action %.1f us, unaudited %.1f us; median ratio of 21 pairs: wall %.3f, CPU %.3f\n",
                backend == "0" ? "SQLite" : "PostgreSQL", counters["audited_us"].value, counters["unaudited_us"].value,
                counters["wall_ratio"].value, counters["cpu_ratio"].value);
  benchmark::Shutdown();
}
