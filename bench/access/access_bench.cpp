// Effective access as a user pays for it, at the three sizes and at 20 times the large one:
//  - one user's effective permissions through the security manager, over unchanged tables (the
//    tables' shared snapshots) and just after a commit that gives or takes one of that user's
//    grants (what the first request after a change pays: the data sets then hold rows older than
//    the commit, and the user's rows are read again), against SQLite answering the same question
//    with one indexed query; and HasPermission for the signed-in user in the same two cases;
//  - the same two cases on the large data as a server stores it: in a SQLite file, and on a
//    PostgreSQL server (skipped where its programs are not installed);
//  - the access review page opened on the large data (the first page of the matrix drawn) and a
//    user looked up by name, rendered, in-process;
//  - the CSV export of the whole effective-access list at 20 times the large size, streamed by
//    the real HTTP server over loopback to a client that reads it all, in rows per second, with
//    the resident memory sampled while it streams (growth against the size of the list), with the
//    tables already read and indexed as a running server has them.
// The summary prints each figure against its goal: under 1 ms for one user on the large data,
// at least 100,000 rows/s for the export with memory that does not follow the list's size.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

#include "access/access_export.h"
#include "access/uIWAccessReviewDlg.h"
#include "bench_sizes.h"
#include "pg_server.h"
#include "resident_memory.h"
#include "temp_database.h"
#include "web/engine/test_session.h"
#include "web/http/http_server.h"

namespace {

constexpr TBenchSize kTwentyTimes = {"large x20", 40000, 10000, 200000, 4000, 40000, 200000};

TSecurityFixture& Database(int Size) {
  static std::map<int, std::unique_ptr<TSecurityFixture>> databases;
  auto& db = databases[Size];
  if (!db) db = std::make_unique<TSecurityFixture>(MakeBenchRows(Size < 3 ? kBenchSizes[Size] : kTwentyTimes));
  return *db;
}

int Users(int Size) { return (Size < 3 ? kBenchSizes[Size] : kTwentyTimes).Users; }

// Gives the user the grant of Permission0 on the first pass over the users and takes it on the
// next one, committed as another writer would, so that the rows really change.
void ChangeGrant(TSecurityFixture& Db, const std::string& User, int Pass) {
  if (Pass % 2 == 0)
    Db.Execute("INSERT INTO \"user_permissions\" (\"UserName\", \"Permission\") VALUES ('" + User +
               "', 'Permission0') ON CONFLICT DO NOTHING");
  else
    Db.Execute("DELETE FROM \"user_permissions\" WHERE \"UserName\" = '" + User + "' AND \"Permission\" = 'Permission0'");
}

// One user's effective permissions, the users taken in turn. After a commit: a grant of the
// user's is changed (untimed) before each call.
void BM_EffectivePermissions(benchmark::State& State) {
  const int size = static_cast<int>(State.range(0));
  const bool afterCommit = State.range(1) != 0;
  TSecurityFixture& db = Database(size);
  TkelSecurityManager& manager = *db.Manager;
  // Over unchanged tables the data sets hold the rows as committed, as after a page read them whole.
  if (!afterCommit) TkelAccessSnapshot whole(manager);
  std::size_t held = 0, calls = 0;
  int next = 0;
  for (auto _ : State) {
    const int n = next++;
    const std::string user = BenchUserName(n % Users(size));
    if (afterCommit) {
      State.PauseTiming();
      ChangeGrant(db, user, n / Users(size));
      State.ResumeTiming();
    }
    held += manager.EffectivePermissions(user).size();
    ++calls;
  }
  State.counters["held"] = static_cast<double>(held) / static_cast<double>(std::max<std::size_t>(calls, 1));
}

// The large data in a SQLite file (backend 0) or on PostgreSQL (1); null when PostgreSQL's
// programs are not installed.
TSecurityFixture* ServerDatabase(int Backend) {
  static std::map<int, std::unique_ptr<TSecurityFixture>> databases;
  static TTempDatabase file;
  auto& db = databases[Backend];
  if (!db && (Backend == 0 || TPgTestServer::Instance() != nullptr))
    db = std::make_unique<TSecurityFixture>(MakeBenchRows(kBenchSizes[2]),
                                            Backend == 0 ? file.Path() : TPgTestServer::Instance()->NewDatabase());
  return db.get();
}

// One user's effective permissions on the large data as a server stores it, over unchanged
// tables and after a commit, as above.
void BM_EffectivePermissionsStored(benchmark::State& State) {
  const bool afterCommit = State.range(1) != 0;
  TSecurityFixture* db = ServerDatabase(static_cast<int>(State.range(0)));
  if (db == nullptr) {
    State.SkipWithError("PostgreSQL is not installed");
    return;
  }
  TkelSecurityManager& manager = *db->Manager;
  if (!afterCommit) TkelAccessSnapshot whole(manager);
  int next = 0;
  for (auto _ : State) {
    const int n = next++;
    const std::string user = BenchUserName(n % Users(2));
    if (afterCommit) {
      State.PauseTiming();
      ChangeGrant(*db, user, n / Users(2));
      State.ResumeTiming();
    }
    benchmark::DoNotOptimize(manager.EffectivePermissions(user).size());
  }
}

// HasPermission for the signed-in user on the large data, over unchanged tables and after a
// commit that changes one of that user's grants.
void BM_HasPermission(benchmark::State& State) {
  const bool afterCommit = State.range(0) != 0;
  TSecurityFixture& db = Database(2);
  TkelSecurityManager& manager = *db.Manager;
  const std::string user = BenchUserName(kBenchAdmins);
  if (!manager.Login(user, kBenchPassword)) State.SkipWithError("sign-in failed");
  if (!afterCommit) TkelAccessSnapshot whole(manager);
  std::size_t held = 0;
  int pass = 0;
  for (auto _ : State) {
    if (afterCommit) {
      State.PauseTiming();
      ChangeGrant(db, user, pass++);
      State.ResumeTiming();
    }
    if (manager.HasPermission("Permission0")) ++held;
  }
  benchmark::DoNotOptimize(held);
}

// The same question put to SQLite: the user's permissions, direct and through groups, by name.
void BM_SQLiteEffectivePermissions(benchmark::State& State) {
  const int size = static_cast<int>(State.range(0));
  sqlite3* handle = Database(size).Connection->Handle();
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(handle,
                     R"(SELECT "Permission", 'direct' FROM "user_permissions" WHERE "UserName" = ?1
                        UNION ALL SELECT gp."Permission", gp."GroupName" FROM "group_members" m
                          JOIN "group_permissions" gp ON gp."GroupName" = m."GroupName" WHERE m."UserName" = ?1
                        ORDER BY 1)",
                     -1, &statement, nullptr);
  int next = 0;
  for (auto _ : State) {
    const std::string user = BenchUserName(next++ % Users(size));
    sqlite3_bind_text(statement, 1, user.c_str(), static_cast<int>(user.size()), SQLITE_TRANSIENT);
    std::size_t rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) ++rows;
    sqlite3_reset(statement);
    benchmark::DoNotOptimize(rows);
  }
  sqlite3_finalize(statement);
}

// The whole list at 20 times the large size through the HTTP server, read to its end by an
// HTTP/1.0 client (the body then ends with the connection, so every line read is a CSV line).
void BM_ExportOverHttp(benchmark::State& State) {
  TSecurityFixture& db = Database(3);
  THttpServer server({}, [&](THttpRequest, THttpResponder Responder) {
    THttpResponse response{200, "text/csv; charset=utf-8", "", {}};
    response.Stream = AccessCsvStream(std::make_shared<const TkelAccessSnapshot>(*db.Manager));
    Responder.Send(std::move(response));
  });
  server.Start();
  // The tables are read and indexed once, as the server's pages have them already; what the
  // export adds while it streams is then what the memory figure shows.
  benchmark::DoNotOptimize(db.Manager->EffectivePermissions(BenchUserName(0)).size());
  std::size_t lines = 0, bytes = 0;
  long startKiB = 0, peakKiB = 0;
  for (auto _ : State) {
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket socket(io);
    socket.connect({boost::asio::ip::address_v4::loopback(), server.Port()});
    boost::asio::write(socket, boost::asio::buffer(std::string("GET /export HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n")));
    startKiB = peakKiB = ResidentKiB();
    std::vector<char> buffer(256 * 1024);
    lines = bytes = 0;
    std::size_t sinceSample = 0;
    std::string head;  // the status line and headers, up to the blank line
    for (;;) {
      boost::system::error_code ec;
      std::size_t n = socket.read_some(boost::asio::buffer(buffer), ec);
      const char* body = buffer.data();
      if (head.size() < 4 || head.compare(head.size() - 4, 4, "\r\n\r\n") != 0) {
        std::size_t taken = 0;
        while (taken < n && (head.size() < 4 || head.compare(head.size() - 4, 4, "\r\n\r\n") != 0)) head += body[taken++];
        body += taken;
        n -= taken;
      }
      lines += static_cast<std::size_t>(std::count(body, body + n, '\n'));
      bytes += n;
      if ((sinceSample += n) > 16 * 1024 * 1024) {
        sinceSample = 0;
        peakKiB = std::max(peakKiB, ResidentKiB());
      }
      if (ec) break;
    }
  }
  server.Stop();
  const std::size_t rows = lines - 1;  // the CSV's own header line
  State.counters["rows"] = static_cast<double>(rows);
  State.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
  State.counters["csv_MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
  State.counters["rss_growth_KiB"] = static_cast<double>(peakKiB - startKiB);
}

// The access review as an administrator opens it on the large data and looks a user up: Execute
// (which draws the first page of the matrix) with the first rendering, then a search by part of
// a name with the rendering after it.
void BM_AccessReviewPage(benchmark::State& State) {
  TSecurityFixture& db = Database(2);
  TIWTestSession session;
  TkelIWAccessReviewDlg dialog(db.Root.get());
  dialog.SetSecurityManager(db.Manager);
  std::size_t bytes = 0;
  double findMs = 0;
  for (auto _ : State) {
    dialog.Execute();
    bytes = session.Render().size();
    const auto start = std::chrono::steady_clock::now();
    session.Click("btFindUser", {{"edFindUser", "user1999"}});
    benchmark::DoNotOptimize(session.Render().size());
    findMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    State.PauseTiming();
    session.ActiveForm()->Release();
    session.App().FreeReleasedForms();
    State.ResumeTiming();
  }
  State.counters["html_KiB"] = static_cast<double>(bytes) / 1024;
  State.counters["find_ms"] = benchmark::Counter(findMs, benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_EffectivePermissions)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EffectivePermissionsStored)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HasPermission)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SQLiteEffectivePermissions)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AccessReviewPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportOverHttp)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

class TFigureReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& Runs) override {
    for (const Run& run : Runs)
      if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
        Times[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
        for (const auto& [name, counter] : run.counters) Counters[name] = counter;
      }
    ConsoleReporter::ReportRuns(Runs);
  }
  std::map<std::string, double> Times;  // "name/args" -> time in the benchmark's unit
  std::map<std::string, double> Counters;
};
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TFigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& t = reporter.Times;
  std::printf("\n%8s %16s %18s %12s %10s\n", "size", "unchanged us", "after commit us", "SQLite us", "ratio");
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i);
    if (t.count("BM_EffectivePermissions/" + n + "/0") && t.count("BM_SQLiteEffectivePermissions/" + n))
      std::printf("%8s %16.1f %18.1f %12.1f %10.2f\n", kBenchSizes[i].Name, t["BM_EffectivePermissions/" + n + "/0"],
                  t["BM_EffectivePermissions/" + n + "/1"], t["BM_SQLiteEffectivePermissions/" + n],
                  t["BM_EffectivePermissions/" + n + "/0"] / t["BM_SQLiteEffectivePermissions/" + n]);
  }
  if (t.count("BM_EffectivePermissions/2/0"))
    std::printf("one user on the large data: %.3f ms unchanged, %.3f ms after a commit; goal 1 ms, ratio %.2f / %.2f\n",
                t["BM_EffectivePermissions/2/0"] / 1000, t["BM_EffectivePermissions/2/1"] / 1000,
                t["BM_EffectivePermissions/2/0"] / 1000, t["BM_EffectivePermissions/2/1"] / 1000);
  if (t.count("BM_HasPermission/0") && t.count("BM_HasPermission/1"))
    std::printf("HasPermission on the large data: %.3f ms unchanged, %.3f ms after a commit; goal 1 ms, ratio %.2f / %.2f\n",
                t["BM_HasPermission/0"] / 1000, t["BM_HasPermission/1"] / 1000, t["BM_HasPermission/0"] / 1000,
                t["BM_HasPermission/1"] / 1000);
  for (const char* backend : {"0", "1"})
    if (t.count(std::string("BM_EffectivePermissionsStored/") + backend + "/1"))
      std::printf("one user on the large data in %s: %.3f ms unchanged, %.3f ms after a commit; goal 1 ms\n",
                  backend[0] == '0' ? "a SQLite file" : "PostgreSQL", t[std::string("BM_EffectivePermissionsStored/") + backend + "/0"] / 1000,
                  t[std::string("BM_EffectivePermissionsStored/") + backend + "/1"] / 1000);
  auto& c = reporter.Counters;
  if (t.count("BM_AccessReviewPage/"))
    std::printf("access review on the large data: opened and rendered in %.1f ms (%.0f KiB), a user found by name "
                "and shown in %.1f ms\n",
                t["BM_AccessReviewPage/"], c["html_KiB"], c["find_ms"]);
  if (c.count("rows_per_s"))
    std::printf("export at 20x: %.0f rows (%.0f MiB) at %.0f rows/s, goal 100000 rows/s, ratio %.1f; resident memory "
                "grew %.0f KiB while streaming\n",
                c["rows"], c["csv_MiB"], c["rows_per_s"], c["rows_per_s"] / 100000, c["rss_growth_KiB"]);
  benchmark::Shutdown();
}
