// The security settings page's first fill and rendering (Execute opening the six data sets, then
// the first GET rendering all six trees) against reading the same six tables with raw SQLite, at
// three sizes, in one run, two ways: warm, where the tables were read before and the page fills
// from the process's shared snapshot of them (every later settings page of any session), and
// cold, where the tables are read from a database file that this process has not read yet (the
// first settings page after a start, or after the tables changed). The membership fill, which
// tests every pair of group and user, is also timed on its own in the warm run. The summary
// prints each page time over SQLite's and the growth from the medium to the large size; page_KiB
// is the resident memory that the open page with its data sets holds, as one signed-in session
// pays it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "bench_sizes.h"
#include "raw_read.h"
#include "resident_memory.h"
#include "temp_database.h"
#include "web/engine/test_session.h"
#include "security/uIWSecDlg.h"
#include "security/uIWSecDlgForm.h"

namespace {

struct TDatabase {
  explicit TDatabase(const TBenchSize& Size) : Db(MakeBenchRows(Size)), Dialog(Db.Root.get()) {
    Dialog.SetSecurityManager(Db.Manager);
  }
  void CloseTables() {
    for (TSQLiteTable* t : {Db.Users, Db.UserPermissions, Db.Groups, Db.GroupPermissions, Db.GroupMembers,
                            Db.Permissions})
      t->Close();
  }
  TSecurityFixture Db;
  TkelIWSecurityDlg Dialog;
};

TDatabase& Database(int Size) {
  static std::map<int, std::unique_ptr<TDatabase>> databases;
  auto& db = databases[Size];
  if (!db) db = std::make_unique<TDatabase>(kBenchSizes[Size]);
  return *db;
}

// The database of a size as a file, written once; each cold run reads a fresh copy of it.
struct TDatabaseFile {
  explicit TDatabaseFile(const TBenchSize& Size) { TSecurityFixture(MakeBenchRows(Size), File.Path()); }
  TTempDatabase File;
};

std::string DatabaseFile(int Size) {
  static std::map<int, std::unique_ptr<TDatabaseFile>> files;
  auto& file = files[Size];
  if (!file) file = std::make_unique<TDatabaseFile>(kBenchSizes[Size]);
  return file->File.Path();
}

// Cold: Execute and the first rendering on a copy of the database file that no connection of the
// process has read, so that the six tables are read from the database and their snapshots and
// indexes built, as for the first settings page after a start.
void BM_PageFirstFillCold(benchmark::State& State) {
  const std::filesystem::path source = DatabaseFile(static_cast<int>(State.range(0)));
  TIWTestSession session;
  std::size_t bytes = 0;
  // Counted over every run of the benchmark: a name used once is never a copy's again, as a
  // database file replaced under a path the process opened before is refused.
  static int copies = 0;
  for (auto _ : State) {
    State.PauseTiming();
    const std::filesystem::path copy = source.parent_path() / ("cold" + std::to_string(copies++) + ".db");
    // With the log, should the writer's connection still be held open.
    for (const char* suffix : {"", "-wal"})
      if (std::filesystem::exists(source.string() + suffix))
        std::filesystem::copy_file(source.string() + suffix, copy.string() + suffix);
    {
      TSecurityFixture db({}, copy.string());
      TkelIWSecurityDlg dialog(db.Root.get());
      dialog.SetSecurityManager(db.Manager);
      State.ResumeTiming();
      dialog.Execute();
      bytes = session.Render().size();
      State.PauseTiming();
      session.ActiveForm()->Release();
      session.App().FreeReleasedForms();
    }
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(copy.string() + suffix);
    State.ResumeTiming();
  }
  State.counters["html_bytes"] = static_cast<double>(bytes);
}

// Warm: Execute (which opens the six tables, read before, from their shared snapshots) and the
// first rendering, from closed tables. After each measured run the page's groups and membership fill (one FindRecord per group and
// user) is run again and timed on its own, so that the page's time without it can be told.
void BM_PageFirstFillWarm(benchmark::State& State) {
  const TBenchSize& size = kBenchSizes[State.range(0)];
  TDatabase& db = Database(static_cast<int>(State.range(0)));
  TIWTestSession session;
  std::size_t bytes = 0;
  double membershipMs = 0;
  long heldKiB = -1;  // what the open page and its data sets hold, measured on the first run
  for (auto _ : State) {
    State.PauseTiming();
    db.CloseTables();
    const long before = heldKiB < 0 ? ResidentKiB() : 0;
    State.ResumeTiming();
    db.Dialog.Execute();
    bytes = session.Render().size();
    State.PauseTiming();
    if (heldKiB < 0) heldKiB = ResidentKiB() - before;
    auto& page = *As<TIWSecDlgForm>(session.ActiveForm());
    const auto start = std::chrono::steady_clock::now();
    page.RefreshGroups();
    page.RefreshMembership();
    membershipMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    page.Release();
    session.App().FreeReleasedForms();
    State.ResumeTiming();
  }
  State.counters["html_bytes"] = static_cast<double>(bytes);
  State.counters["page_KiB"] = static_cast<double>(heldKiB);
  State.counters["pairs"] = static_cast<double>(size.Users) * size.Groups;
  State.counters["membership_ms"] = benchmark::Counter(membershipMs, benchmark::Counter::kAvgIterations);
}

// Every column of every row of the six tables, as text.
void BM_SQLiteReadTables(benchmark::State& State) {
  TDatabase& db = Database(static_cast<int>(State.range(0)));
  TRawSQLiteRead read(db.Db.Connection->Handle());
  for (auto _ : State) benchmark::DoNotOptimize(read.Read());
}

BENCHMARK(BM_PageFirstFillWarm)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageFirstFillCold)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLiteReadTables)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The console report, keeping each run's time (ms) for the summary.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& Runs) override {
    for (const Run& run : Runs)
      if (!run.error_occurred && (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")) {
        const int size = std::stoi(run.run_name.args);
        Times[run.run_name.function_name][size] = run.GetAdjustedRealTime();
        if (auto it = run.counters.find("membership_ms"); it != run.counters.end()) Membership[size] = it->second;
      }
    ConsoleReporter::ReportRuns(Runs);
  }
  std::map<std::string, std::map<int, double>> Times;  // name -> size -> ms
  std::map<int, double> Membership;                   // size -> ms of the groups and membership fill
};
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& page = reporter.Times["BM_PageFirstFillWarm"];
  auto& cold = reporter.Times["BM_PageFirstFillCold"];
  auto& raw = reporter.Times["BM_SQLiteReadTables"];
  auto& members = reporter.Membership;
  std::printf("\n%8s %12s %12s %12s %8s %8s %14s %16s\n", "size", "cold ms", "warm ms", "SQLite ms", "cold x", "warm x",
              "membership ms", "warm x w/o pairs");
  for (int i = 0; i < 3; ++i)
    if (page.count(i) && cold.count(i) && raw.count(i) && members.count(i))
      std::printf("%8s %12.2f %12.2f %12.3f %8.1f %8.1f %14.2f %16.1f\n", kBenchSizes[i].Name, cold[i], page[i], raw[i],
                  cold[i] / raw[i], page[i] / raw[i], members[i], (page[i] - members[i]) / raw[i]);
  if (cold.count(2) && raw.count(2))
    std::printf("large cold page within 3x SQLite's read: %.1fx, ratio to the goal %.2f\n", cold[2] / raw[2],
                cold[2] / raw[2] / 3.0);
  if (page.count(1) && page.count(2) && cold.count(1) && cold.count(2) && raw.count(1) && raw.count(2))
    std::printf("growth medium to large (rows x10, pairs x100): cold page %.1f, warm page %.1f, SQLite %.1f\n",
                cold[2] / cold[1], page[2] / page[1], raw[2] / raw[1]);
  benchmark::Shutdown();
}
