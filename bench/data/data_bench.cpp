// The table data set against raw SQLite doing the same work, at three table sizes:
//   scan:   First/Next/FieldByName("name").AsString over every row, against sqlite3_step over
//           "SELECT name ... ORDER BY rowid" copying each name into a std::string;
//   lookup: 100,000 Locate("name", ...) calls, against as many indexed "SELECT id ... WHERE
//           name = ?" lookups of the same names.
// After the runs a summary prints the cost of one row or one lookup and the ratio of the two.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/sqlite_table.h"

namespace {
const int Sizes[] = {1'000, 10'000, 100'000};
constexpr int Lookups = 100'000;

// A table of Rows users in an in-memory database, its open data set and the lookup keys.
struct TFixture {
  explicit TFixture(int Rows) {
    Connection = new TSQLiteConnection(&Owner);
    Connection->SetDatabaseName(":memory:");
    Connection->ExecuteScript(
        "CREATE TABLE users (id INTEGER PRIMARY KEY, name TEXT NOT NULL, grp TEXT, enabled BOOLEAN);"
        "CREATE INDEX users_name ON users (name)");
    Connection->ExecuteScript("BEGIN");
    sqlite3_stmt* insert = Prepare("INSERT INTO users (name, grp, enabled) VALUES (?1, ?2, 1)");
    for (int i = 0; i < Rows; ++i) {
      std::string name = "user" + std::to_string(i * 7919 % Rows);  // not in row order
      sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 2, i % 2 ? "staff" : "admin", -1, SQLITE_STATIC);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Connection->ExecuteScript("COMMIT");
    Table = new TSQLiteTable(&Owner);
    Table->SetConnection(Connection);
    Table->SetTableName("users");
    Table->Open();
    std::mt19937 random(42);
    std::uniform_int_distribution<int> pick(0, Rows - 1);
    for (int i = 0; i < Lookups; ++i) Keys.push_back("user" + std::to_string(pick(random)));
  }
  sqlite3_stmt* Prepare(const char* sql) const {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(Connection->Handle(), sql, -1, &statement, nullptr);
    return statement;
  }

  TComponent Owner{nullptr};
  TSQLiteConnection* Connection;
  TSQLiteTable* Table;
  std::vector<std::string> Keys;
};

TFixture& Fixture(int Rows) {
  static std::map<int, std::unique_ptr<TFixture>> fixtures;
  auto& slot = fixtures[Rows];
  if (!slot) slot = std::make_unique<TFixture>(Rows);
  return *slot;
}

// Reports the time of one operation (a row, a lookup) as the counter "per_op", in seconds.
void CountOps(benchmark::State& state, double opsPerIteration) {
  state.counters["per_op"] =
      benchmark::Counter(opsPerIteration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void ScanDataSet(benchmark::State& state, int rows) {
  TSQLiteTable* table = Fixture(rows).Table;
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (table->First(); !table->Eof(); table->Next()) {
      std::string name = table->FieldByName("name")->AsString();
      bytes += name.size();
      benchmark::DoNotOptimize(name);
    }
  }
  benchmark::DoNotOptimize(bytes);
  CountOps(state, rows);
}

void ScanRaw(benchmark::State& state, int rows) {
  sqlite3_stmt* select = Fixture(rows).Prepare("SELECT name FROM users ORDER BY rowid");
  std::size_t bytes = 0;
  for (auto _ : state) {
    while (sqlite3_step(select) == SQLITE_ROW) {
      std::string name(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                       static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
      bytes += name.size();
      benchmark::DoNotOptimize(name);
    }
    sqlite3_reset(select);
  }
  sqlite3_finalize(select);
  benchmark::DoNotOptimize(bytes);
  CountOps(state, rows);
}

void LocateDataSet(benchmark::State& state, int rows) {
  TFixture& f = Fixture(rows);
  std::int64_t sum = 0;
  for (auto _ : state) {
    for (const std::string& key : f.Keys) {
      if (f.Table->Locate("name", key)) sum += f.Table->FieldByName("id")->AsInteger();
    }
  }
  benchmark::DoNotOptimize(sum);
  CountOps(state, Lookups);
}

void LookupRaw(benchmark::State& state, int rows) {
  TFixture& f = Fixture(rows);
  sqlite3_stmt* select = f.Prepare("SELECT id FROM users WHERE name = ?1 ORDER BY rowid LIMIT 1");
  std::int64_t sum = 0;
  for (auto _ : state) {
    for (const std::string& key : f.Keys) {
      sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (sqlite3_step(select) == SQLITE_ROW) sum += sqlite3_column_int64(select, 0);
      sqlite3_reset(select);
    }
  }
  sqlite3_finalize(select);
  benchmark::DoNotOptimize(sum);
  CountOps(state, Lookups);
}

// Prints the runs as the console reporter does and keeps each run's time per operation.
class TSummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& Runs) override {
    ConsoleReporter::ReportRuns(Runs);
    for (const Run& run : Runs) {
      auto it = run.counters.find("per_op");
      if (it != run.counters.end()) FPerOp[run.benchmark_name()] = it->second.value * 1e9;
    }
  }

  void PrintRatios() const {
    std::printf("\n%-8s %8s %14s %14s %8s\n", "", "rows", "data set ns", "raw ns", "ratio");
    for (const char* kind : {"scan", "lookup"}) {
      for (int rows : Sizes) {
        auto ours = FPerOp.find(std::string(kind) + "/dataset/" + std::to_string(rows));
        auto raw = FPerOp.find(std::string(kind) + "/raw/" + std::to_string(rows));
        if (ours == FPerOp.end() || raw == FPerOp.end()) continue;
        std::printf("%-8s %8d %14.1f %14.1f %8.3f\n", kind, rows, ours->second, raw->second, ours->second / raw->second);
      }
    }
    std::printf("(per row for scans, per lookup for lookups; ratio = data set / raw, lower is better)\n");
  }

 private:
  std::map<std::string, double> FPerOp;  // benchmark name -> nanoseconds per operation
};
}  // namespace

int main(int argc, char** argv) {
  for (int rows : Sizes) {
    std::string n = std::to_string(rows);
    benchmark::RegisterBenchmark(("scan/dataset/" + n).c_str(), ScanDataSet, rows)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("scan/raw/" + n).c_str(), ScanRaw, rows)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("lookup/dataset/" + n).c_str(), LocateDataSet, rows)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("lookup/raw/" + n).c_str(), LookupRaw, rows)->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TSummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
