// Rendering the demo's main page (its render handler, the live form policy, the HTML) in 8
// signed-in sessions at once, each on its own connection to one database file, with 0, 5 and 50
// stored policies of that page, none of them held by the user. The summary prints each time over
// the time with no policies.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "core_interface/policy.h"
#include "core_interface/security_manager.h"
#include "data/sqlite_table.h"
#include "first_run.h"
#include "main_form.h"
#include "session_security.h"
#include "temp_database.h"
#include "web/engine/request_cycle.h"

namespace {
constexpr int kSessions = 8;
constexpr int kPolicyCounts[] = {0, 5, 50};
constexpr const char* kPassword = "bench-password";
// What the stored policies govern: the sample controls of the main page.
constexpr const char* kComponents[] = {"edSampleName,btSampleSave", "btSampleReports", "lbSampleNotes,edSampleName"};

struct TWorld {
  explicit TWorld(int Policies) {
    TSQLiteConnection connection(nullptr);
    connection.SetDatabaseName(File.Path());
    connection.Open();
    PrepareDatabase(connection, kPassword);
    TComponent owner(nullptr);
    TkelSecurityManager* manager = BindSecurityManager(owner, connection);
    // Alternately enable/disable and read-only, so every rendering shows restricted controls.
    for (int i = 0; i < Policies; ++i)
      manager->PermissionBindary()->StorePolicy("Policy" + std::to_string(i), kComponents[i % 3], "MainForm",
                                                static_cast<std::uint8_t>(i % 2 == 0 ? ptEnableDisable : ptReadOnly));
    for (int i = 0; i < kSessions; ++i) {
      auto& app = *Sessions.emplace_back(std::make_unique<TIWApplication>());
      TIWApplicationScope scope(app);
      TkelSecurityManager* sessionManager = HandOver(CreateSessionSecurity(File.Path()), app.SessionData());
      if (!sessionManager->Login("admin", kPassword)) throw Exception("cannot sign in");
      auto* page = CreateForm<TMainForm>();
      page->SetSecurityManager(sessionManager);
      page->Show();
      RenderActivePage(app);
    }
  }
  TTempDatabase File;
  std::vector<std::unique_ptr<TIWApplication>> Sessions;
};

std::map<int, std::unique_ptr<TWorld>>& Worlds() {
  static std::map<int, std::unique_ptr<TWorld>> worlds;
  return worlds;
}

// Each of the 8 threads renders its own session's main page.
void BM_RenderMainPage(benchmark::State& State) {
  TIWApplication& app = *Worlds().at(static_cast<int>(State.range(0)))->Sessions[static_cast<std::size_t>(State.thread_index())];
  std::size_t bytes = 0;
  for (auto _ : State) bytes = RenderActivePage(app).size();
  State.counters["html_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RenderMainPage)->Arg(0)->Arg(5)->Arg(50)->Threads(kSessions)->UseRealTime()->Unit(benchmark::kMicrosecond);

class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& Runs) override {
    for (const Run& run : Runs)
      if (!run.error_occurred && (run.run_type == Run::RT_Iteration || run.aggregate_name == "median"))
        Times[std::stoi(run.run_name.args)] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(Runs);
  }
  std::map<int, double> Times;  // policies -> microseconds per rendering
};
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (int count : kPolicyCounts) Worlds()[count] = std::make_unique<TWorld>(count);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& t = reporter.Times;
  std::printf("\n%10s %14s %22s\n", "policies", "us/rendering", "ratio to no policies");
  for (int count : kPolicyCounts)
    if (t.count(count) && t.count(0)) std::printf("%10d %14.2f %22.2f\n", count, t[count], t[count] / t[0]);
  Worlds().clear();
  benchmark::Shutdown();
}
