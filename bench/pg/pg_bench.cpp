// The security settings page on PostgreSQL beside SQLite, at three sizes, in one run:
// - its first fill and rendering (Execute opening the six data sets, then the first GET
//   rendering all six trees), against raw reads of the same six tables (libpq, and SQLite's C
//   interface), every column of every row as text;
// - a click round trip on the open page by 8 signed-in sessions over HTTP, on each back end; on
//   unchanged data a PostgreSQL click pays one change-counter query per table it reads.
// The PostgreSQL server is a throw-away one on a Unix socket (tests/support/pg_server.h).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <map>
#include <memory>

#include "bench_sizes.h"
#include "raw_read.h"
#include "demo_site.h"
#include "pg_server.h"
#include "security/uIWSecDlg.h"
#include "security/uIWSecDlgForm.h"
#include "web/engine/test_session.h"

namespace {
constexpr const char* kBackends[] = {"SQLite", "PostgreSQL"};

struct TDatabase {
  TDatabase(const TBenchSize& Size, const std::string& DatabaseName)
      : Name(DatabaseName), Db(MakeBenchRows(Size), DatabaseName), Dialog(Db.Root.get()) {
    Dialog.SetSecurityManager(Db.Manager);
  }
  void CloseTables() {
    for (TDataSource* s : {Db.dsUsers, Db.dsUserPermissions, Db.dsGroups, Db.dsGroupPermissions, Db.dsGroupMembers,
                           Db.dsPermissions})
      s->DataSet()->Close();
  }
  std::string Name;
  TSecurityFixture Db;
  TkelIWSecurityDlg Dialog;
};

TDatabase& Database(int Backend, int Size) {
  static std::map<std::pair<int, int>, std::unique_ptr<TDatabase>> databases;
  static std::vector<std::unique_ptr<TTempDatabase>> files;
  auto& db = databases[{Backend, Size}];
  if (!db) {
    std::string name;
    if (Backend == 1) {
      name = TPgTestServer::Instance()->NewDatabase();
    } else {
      files.push_back(std::make_unique<TTempDatabase>());
      name = files.back()->Path();
    }
    db = std::make_unique<TDatabase>(kBenchSizes[Size], name);
  }
  return *db;
}

void BM_PageFirstFill(benchmark::State& State) {
  TDatabase& db = Database(static_cast<int>(State.range(0)), static_cast<int>(State.range(1)));
  TIWTestSession session;
  std::size_t bytes = 0;
  for (auto _ : State) {
    State.PauseTiming();
    db.CloseTables();
    State.ResumeTiming();
    db.Dialog.Execute();
    bytes = session.Render().size();
    State.PauseTiming();
    session.ActiveForm()->Release();
    session.App().FreeReleasedForms();
    State.ResumeTiming();
  }
  State.counters["html_bytes"] = static_cast<double>(bytes);
}

// Every column of every row of the six tables as text, straight from the database.
void BM_RawRead(benchmark::State& State) {
  TDatabase& db = Database(static_cast<int>(State.range(0)), static_cast<int>(State.range(1)));
  if (State.range(0) == 1) {
    PGconn* conn = PQconnectdb(db.Name.c_str());
    for (auto _ : State) {
      std::size_t bytes = 0;
      for (const char* table : kSecurityTables) {
        PGresult* r = PQexec(conn, (std::string("SELECT * FROM \"") + table + "\" ORDER BY rowid").c_str());
        for (int row = 0; row < PQntuples(r); ++row)
          for (int c = 0; c < PQnfields(r); ++c) bytes += static_cast<std::size_t>(PQgetlength(r, row, c));
        PQclear(r);
      }
      benchmark::DoNotOptimize(bytes);
    }
    PQfinish(conn);
    return;
  }
  TRawSQLiteRead read(db.Db.Connection->Handle());
  for (auto _ : State) benchmark::DoNotOptimize(read.Read());
}

BENCHMARK(BM_PageFirstFill)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRead)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

class TTimes : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& Runs) override {
    for (const Run& run : Runs)
      if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
        const std::string& args = run.run_name.args;
        Times[run.run_name.function_name][{std::stoi(args), std::stoi(args.substr(args.find('/') + 1))}] =
            run.GetAdjustedRealTime();
      }
    ConsoleReporter::ReportRuns(Runs);
  }
  std::map<std::string, std::map<std::pair<int, int>, double>> Times;  // name -> (backend, size) -> ms
};

// Clicks of 8 sessions on the open settings page for two seconds; answers clicks/s and p50 ms.
std::pair<double, double> Clicks(int Backend, const TBenchSize& Size) {
  TDemoSite site(Size, Backend == 1 ? TPgTestServer::Instance()->NewDatabase() : "");
  std::vector<TBrowserSession> sessions(8);
  site.SignIn(sessions, 1, true);  // one at a time: sign-ins of one user at once race for its access stamp
  TLoadReport report = site.Clicks(sessions, std::chrono::milliseconds(2000));
  site.SignOut(sessions);
  return {report.RoundTripsPerSecond / 2, report.P50Milliseconds};
}
}  // namespace

int main(int argc, char** argv) {
  if (TPgTestServer::Instance() == nullptr) {
    std::fprintf(stderr, "PostgreSQL's server programs are not installed\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  TTimes times;
  benchmark::RunSpecifiedBenchmarks(&times);
  auto& page = times.Times["BM_PageFirstFill"];
  auto& raw = times.Times["BM_RawRead"];
  std::printf("\nFirst fill and rendering of the settings page against raw reads of its six tables (ms)\n");
  std::printf("%8s %10s %10s %8s %10s %10s %8s %12s\n", "size", "SQLite", "raw", "ratio", "PG", "raw libpq", "ratio",
              "PG/SQLite");
  for (int s = 0; s < 3; ++s)
    if (page.count({0, s}) && page.count({1, s}) && raw.count({0, s}) && raw.count({1, s}))
      std::printf("%8s %10.2f %10.3f %8.1f %10.2f %10.3f %8.1f %12.2f\n", kBenchSizes[s].Name, page[{0, s}], raw[{0, s}],
                  page[{0, s}] / raw[{0, s}], page[{1, s}], raw[{1, s}], page[{1, s}] / raw[{1, s}],
                  page[{1, s}] / page[{0, s}]);
  std::printf("\nClicks on the open settings page, 8 sessions over HTTP\n");
  std::printf("%8s %12s %10s %12s %10s %12s %16s\n", "size", "SQLite /s", "p50 ms", "PG /s", "p50 ms", "PG/SQLite",
              "PG p50/raw libpq");
  for (int s = 0; s < 3; ++s) {
    auto [liteRate, liteP50] = Clicks(0, kBenchSizes[s]);
    auto [pgRate, pgP50] = Clicks(1, kBenchSizes[s]);
    std::printf("%8s %12.1f %10.2f %12.1f %10.2f %12.2f %16.2f\n", kBenchSizes[s].Name, liteRate, liteP50, pgRate, pgP50,
                pgRate / liteRate, raw.count({1, s}) ? pgP50 / raw[{1, s}] : 0.0);
  }
  std::printf("(%s and %s in one run)\n", kBackends[0], kBackends[1]);
  benchmark::Shutdown();
}
