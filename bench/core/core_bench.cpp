// FindRecord on the user binding against raw SQLite lookups of the same names through the
// UNIQUE index on "UserName", at three table sizes, in one run. Each benchmark makes 100,000
// lookups; the summary prints FindRecord's time over SQLite's and each side's growth from the
// smallest to the largest table (about 1.0 when a lookup does not grow with the table).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <random>

#include "security_fixture.h"

namespace {
constexpr int kCalls = 100000;
constexpr std::int64_t kSizes[] = {1000, 10000, 100000};

// A users table of the given size and its names in a fixed shuffled order, built once per size.
struct TUsersTable {
  explicit TUsersTable(std::int64_t Rows) : TUsersTable(MakeRows(Rows)) {}
  explicit TUsersTable(const TSecurityRows& Rows) : Db(Rows) {
    for (const TUserRow& user : Rows.Users) Names.push_back(user.UserName);
    std::shuffle(Names.begin(), Names.end(), std::mt19937(42));
    Db.Users->Open();
  }
  static TSecurityRows MakeRows(std::int64_t Rows) {
    TSecurityRows rows;
    for (std::int64_t i = 0; i < Rows; ++i) rows.Users.push_back({.UserName = "user" + std::to_string(i)});
    return rows;
  }
  TSecurityFixture Db;
  std::vector<std::string> Names;
};

TUsersTable& Table(std::int64_t Rows) {
  static std::map<std::int64_t, std::unique_ptr<TUsersTable>> tables;
  auto& table = tables[Rows];
  if (!table) table = std::make_unique<TUsersTable>(Rows);
  return *table;
}

void BM_FindRecord(benchmark::State& State) {
  TUsersTable& table = Table(State.range(0));
  TkelUserBindary& users = *table.Db.Manager->UserBindary();
  users.FindRecord(table.Names.front());  // the first lookup builds the data set's index
  std::size_t next = 0;
  for (auto _ : State) {
    const bool found = users.FindRecord(table.Names[next++ % table.Names.size()]);
    if (!found) State.SkipWithError("a name was not found");
  }
}

void BM_SQLiteIndexedLookup(benchmark::State& State) {
  TUsersTable& table = Table(State.range(0));
  sqlite3* db = table.Db.Connection->Handle();
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, R"(SELECT rowid FROM "users" WHERE "UserName" = ?1)", -1, &statement, nullptr);
  std::size_t next = 0;
  for (auto _ : State) {
    const std::string& name = table.Names[next++ % table.Names.size()];
    sqlite3_bind_text(statement, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    if (sqlite3_step(statement) != SQLITE_ROW) State.SkipWithError("a name was not found");
    benchmark::DoNotOptimize(sqlite3_column_int64(statement, 0));
    sqlite3_reset(statement);
  }
  sqlite3_finalize(statement);
}

BENCHMARK(BM_FindRecord)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Iterations(kCalls);
BENCHMARK(BM_SQLiteIndexedLookup)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Iterations(kCalls);

// The console report, keeping each run's time per lookup for the summary.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& Runs) override {
    // A run's own time, or with --benchmark_repetitions the median of its repetitions.
    for (const Run& run : Runs)
      if (!run.error_occurred && (run.run_type == Run::RT_Iteration || run.aggregate_name == "median"))
        Times[run.run_name.function_name][std::stoll(run.run_name.args)] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(Runs);
  }
  std::map<std::string, std::map<std::int64_t, double>> Times;  // name -> rows -> ns per lookup
};
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& core = reporter.Times["BM_FindRecord"];
  auto& raw = reporter.Times["BM_SQLiteIndexedLookup"];
  std::printf("\n%10s %16s %16s %8s\n", "rows", "FindRecord ns", "SQLite ns", "ratio");
  for (std::int64_t rows : kSizes)
    if (core.count(rows) && raw.count(rows))
      std::printf("%10lld %16.1f %16.1f %8.2f\n", static_cast<long long>(rows), core[rows], raw[rows],
                  core[rows] / raw[rows]);
  const std::int64_t small = kSizes[0], large = kSizes[2];
  if (core.count(small) && core.count(large) && raw.count(small) && raw.count(large))
    std::printf("growth from %lld to %lld rows: FindRecord %.2f, SQLite %.2f\n", static_cast<long long>(small),
                static_cast<long long>(large), core[large] / core[small], raw[large] / raw[small]);
  benchmark::Shutdown();
}
