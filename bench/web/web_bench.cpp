// Load benchmark of the web framework: N sessions (1, 8, 64) clicking tree items of a test page
// (each click a POST answered 303 and the GET of the re-rendered page), against the same server
// serving that page's bytes as an internal file; the server's CPU time per request; then the
// memory of 1,000 idle sessions.
// Then what signed-in users pay, on the demo's pages at three database sizes: the memory of 50
// sessions with the security settings page open, clicks on that page by 1, 8 and 64 sessions against
// the page's bytes served statically, and on the large data 1,000 idle signed-in sessions.
// KEL_BENCH_SIZES (e.g. "2") picks the sizes to run.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

#include "web/engine/form.h"
#include "load_driver.h"
#include "rtl/resources.h"
#include "web/engine/server.h"
#include "demo_site.h"
#include "resident_memory.h"
#include "test_pages.h"

namespace {

std::string Between(const std::string& text, const std::string& before, char end) {
  auto at = text.find(before);
  if (at == std::string::npos) return "";
  at += before.size();
  return text.substr(at, text.find(end, at) - at);
}

std::string CookieOf(const TLoadResponse& r) {
  for (const std::string& c : r.SetCookies)
    if (c.rfind("kelsession=", 0) == 0) return c.substr(11, c.find(';') - 11);
  return "";
}

// Per client: its cookie, the page's token and number, and which half of a click comes next.
struct ClickState {
  std::string Cookie, Csrf, Page;
  bool PostNext = false;
  int Item = 0;
};

// The server's CPU time per round trip of a run, the clients' own taken out.
double CpuMicrosPerRequest(const TLoadReport& Run) {
  return Run.RoundTrips == 0 ? 0.0 : Run.ServerCpuSeconds / static_cast<double>(Run.RoundTrips) * 1e6;
}

// Full clicks (the POST answered 303, then the GET of the page) or partial ones (after the first
// GET, each click one POST /partial answered with what to patch; the last answer in Answer).
TLoadReport Clicks(std::uint16_t port, std::size_t clients, std::chrono::microseconds gap = {}, bool partial = false,
                   std::string* answer = nullptr) {
  std::vector<ClickState> state(clients);
  std::mutex answerLock;
  TLoadOptions options;
  options.Port = port;
  options.Clients = clients;
  options.Gap = gap;
  options.Duration = std::chrono::milliseconds(1500);
  options.MaxRoundTrips = 200000;
  return RunLoad(options, [&](std::size_t c, const TLoadResponse& prev) -> std::optional<TLoadRequest> {
    ClickState& s = state[c];
    if (std::string cookie = CookieOf(prev); !cookie.empty()) s.Cookie = cookie;
    if (prev.Status == 200 && partial && !s.Csrf.empty()) {
      if (answer != nullptr) {
        const std::lock_guard hold(answerLock);
        *answer = prev.Body;
      }
    } else if (prev.Status == 200) {
      s.Csrf = Between(prev.Body, "name=\"_csrf\" value=\"", '"');
      s.Page = Between(prev.Body, "name=\"_page\" value=\"", '"');
    }
    TLoadRequest req;
    if (!s.Cookie.empty()) req.Headers.emplace_back("Cookie", "kelsession=" + s.Cookie);
    if (s.PostNext && !s.Csrf.empty()) {
      req.Method = "POST";
      req.Headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
      req.Body = "_csrf=" + s.Csrf + "&_page=" + s.Page + "&_control=tvItems&_event=click&_arg=" + std::to_string(s.Item);
      s.Item = (s.Item + 1) % 3;
      if (partial) {
        req.Target = "/partial";
        return req;
      }
    }
    s.PostNext = !s.PostNext;
    return req;
  });
}

TLoadReport Static(std::uint16_t port, std::size_t clients, const std::string& target = "/files/bench-page.html") {
  TLoadOptions options;
  options.Port = port;
  options.Clients = clients;
  options.Duration = std::chrono::milliseconds(1500);
  options.MaxRoundTrips = 200000;
  return RunLoad(options, [&](std::size_t, const TLoadResponse&) -> std::optional<TLoadRequest> {
    TLoadRequest req;
    req.Target = target;
    return req;
  });
}

// The settings page of every size: memory per open page, then clicks against static bytes.
void SignedInRuns(int SizeIndex) {
  const TBenchSize& size = kBenchSizes[SizeIndex];
  TDemoSite site(size);
  std::vector<TBrowserSession> warm(1);
  site.SignIn(warm, 1, true);  // loads what every session shares, so it is not counted below
  const long before = ResidentKiB();
  std::vector<TBrowserSession> open(50);
  const std::size_t failures = site.SignIn(open, 8, true);
  const long after = ResidentKiB();
  const std::string page = site.Fetch(open.front());  // the bytes of the static baseline
  const double addedMiB = static_cast<double>(after - before) / 1024.0;
  char goal[64] = "";
  if (SizeIndex == 2) std::snprintf(goal, sizeof goal, "; goal under 300 MiB: ratio %.2f", addedMiB / 300.0);
  std::printf("%-7s settings page %zu bytes; 50 sessions with it open add %.1f MiB (%.0f KiB each%s)%s\n", size.Name,
              page.size(), addedMiB, static_cast<double>(after - before) / 50.0, goal, failures ? "  (failures!)" : "");
  // 64 clicking sessions: the 50 measured and 14 more.
  std::vector<TBrowserSession> more(14);
  const std::size_t moreFailures = site.SignIn(more, 8, true);
  if (moreFailures) std::printf("%-7s %zu sessions failed to open the settings page\n", size.Name, moreFailures);
  open.insert(open.end(), more.begin(), more.end());
  for (std::size_t n : {1u, 8u, 64u}) {
    std::vector<TBrowserSession> clicking(open.begin(), open.begin() + static_cast<std::ptrdiff_t>(n));
    TLoadReport click = site.Clicks(clicking, std::chrono::milliseconds(2000));
    TLoadReport file = site.Static(page, n, std::chrono::milliseconds(2000));
    const double clicksPerSecond = click.RoundTripsPerSecond / 2;
    std::printf("%-7s %2zu sessions: %8.1f clicks/s (p50 %.2f ms, server CPU %.1f us per request), static %8.1f/s "
                "(p50 %.2f ms, %.1f us), ratio %.3f%s\n",
                size.Name, n, clicksPerSecond, click.P50Milliseconds, CpuMicrosPerRequest(click), file.RoundTripsPerSecond,
                file.P50Milliseconds, CpuMicrosPerRequest(file), clicksPerSecond / file.RoundTripsPerSecond,
                click.Failures + file.Failures ? "  (failures!)" : "");
    // The same clicks answered by partial updates, against their answer's bytes served statically.
    std::string answer;
    TLoadReport partial = site.Clicks(clicking, std::chrono::milliseconds(2000), true, &answer);
    TLoadReport same = site.Static(answer, n, std::chrono::milliseconds(2000));
    std::printf("%-7s %2zu sessions, partial updates (%zu bytes): %8.1f clicks/s (p50 %.2f ms, server CPU %.1f us per "
                "click), static %8.1f/s (%.1f us), ratio %.3f%s\n",
                size.Name, n, answer.size(), partial.RoundTripsPerSecond, partial.P50Milliseconds,
                CpuMicrosPerRequest(partial), same.RoundTripsPerSecond, CpuMicrosPerRequest(same),
                partial.RoundTripsPerSecond / same.RoundTripsPerSecond, partial.Failures + same.Failures ? "  (failures!)" : "");
  }
  site.SignOut(open);
  site.SignOut(warm);
  if (SizeIndex != 2) return;
  const long idleBefore = ResidentKiB();
  std::vector<TBrowserSession> idle(1000);
  const std::size_t idleFailures = site.SignIn(idle, 8, false);
  const long idleAfter = ResidentKiB();
  std::printf("%-7s 1,000 idle signed-in sessions add %.1f MiB (%.1f KiB each; goal under 150 MiB: ratio %.2f)%s\n",
              size.Name, static_cast<double>(idleAfter - idleBefore) / 1024.0,
              static_cast<double>(idleAfter - idleBefore) / 1000.0,
              static_cast<double>(idleAfter - idleBefore) / 1024.0 / 150.0, idleFailures ? "  (failures!)" : "");
  site.SignOut(idle);
}

}  // namespace

int main() {
  TIWAppForm::SetAsMainForm(TTestPage::StaticClassInfo());
  TIWServerOptions options;
  options.AccessLog = [](const std::string&) {};
  options.MaxSessions = 5000;
  TIWServer server(options);
  server.Start();

  // The page's bytes as the baseline's internal file: one session's rendering of the test page.
  TLoadOptions once;
  once.Port = server.Port();
  once.MaxRoundTrips = 2;
  std::string page;
  RunLoad(once, [&](std::size_t, const TLoadResponse& prev) -> std::optional<TLoadRequest> {
    if (prev.Status != 0) {
      page = prev.Body;
      return std::nullopt;
    }
    return TLoadRequest{};
  });
  static std::string pageBytes = page;
  static TResourceRegistrar registrar({{"bench_page", reinterpret_cast<const unsigned char*>(pageBytes.data()), pageBytes.size()}});
  TIWServer::AddInternalFile("bench_page", "/files/bench-page.html");

  // A partial click's answer as the partial clicks' baseline file.
  static std::string answerBytes;
  Clicks(server.Port(), 1, {}, true, &answerBytes);
  static TResourceRegistrar answerRegistrar(
      {{"bench_answer", reinterpret_cast<const unsigned char*>(answerBytes.data()), answerBytes.size()}});
  TIWServer::AddInternalFile("bench_answer", "/files/bench-answer.json");

  std::printf("page: %zu bytes, partial answer: %zu bytes\n", page.size(), answerBytes.size());
  std::printf("%-8s %-8s %14s %10s %10s %14s %10s %8s\n", "sessions", "click", "clicks/s", "p50 ms", "p99 ms", "static/s",
              "p50 ms", "ratio");
  for (std::size_t n : {1u, 8u, 64u}) {
    TLoadReport click = Clicks(server.Port(), n);
    TLoadReport file = Static(server.Port(), n);
    double clicksPerSecond = click.RoundTripsPerSecond / 2;  // a click is a POST and a GET
    std::printf("%-8zu %-8s %14.0f %10.3f %10.3f %14.0f %10.3f %8.2f%s\n", n, "full", clicksPerSecond,
                click.P50Milliseconds, click.P99Milliseconds, file.RoundTripsPerSecond, file.P50Milliseconds,
                clicksPerSecond / file.RoundTripsPerSecond, click.Failures + file.Failures ? "  (failures!)" : "");
    TLoadReport partial = Clicks(server.Port(), n, {}, true);
    TLoadReport same = Static(server.Port(), n, "/files/bench-answer.json");
    std::printf("%-8zu %-8s %14.0f %10.3f %10.3f %14.0f %10.3f %8.2f%s\n", n, "partial", partial.RoundTripsPerSecond,
                partial.P50Milliseconds, partial.P99Milliseconds, same.RoundTripsPerSecond, same.P50Milliseconds,
                partial.RoundTripsPerSecond / same.RoundTripsPerSecond,
                partial.Failures + same.Failures ? "  (failures!)" : "");
  }

  // What the server's threads pay per request (a click's POST or GET), with the clients' own CPU
  // time taken out: back to back, and with each client pausing 2 ms between requests, which is
  // where threads that watch for work instead of sleeping would pay most.
  for (std::size_t n : {1u, 8u})
    for (const auto gap : {std::chrono::microseconds(0), std::chrono::microseconds(2000)}) {
      TLoadReport run = Clicks(server.Port(), n, gap);
      std::printf("server CPU per request, %zu session%s, %s: %.1f us (%zu requests, %.0f/s)%s\n", n, n == 1 ? "" : "s",
                  gap.count() ? "2 ms apart" : "back to back", CpuMicrosPerRequest(run),
                  run.RoundTrips, run.RoundTripsPerSecond, run.Failures ? "  (failures!)" : "");
    }

  // 1,000 idle sessions: each made by one GET / (a session with its main page).
  long before = ResidentKiB();
  std::size_t sessionsBefore = server.SessionCount();
  TLoadOptions idle;
  idle.Port = server.Port();
  idle.Clients = 10;
  idle.MaxRoundTrips = 100;
  idle.Duration = std::chrono::seconds(60);
  RunLoad(idle, [](std::size_t, const TLoadResponse&) -> std::optional<TLoadRequest> { return TLoadRequest{}; });
  long after = ResidentKiB();
  std::printf("idle sessions: %zu, resident memory grew by %.1f MiB (%.1f KiB each)\n",
              server.SessionCount() - sessionsBefore, static_cast<double>(after - before) / 1024.0,
              static_cast<double>(after - before) / static_cast<double>(server.SessionCount() - sessionsBefore));
  server.Stop();

  const char* sizes = std::getenv("KEL_BENCH_SIZES");
  for (int i = 0; i < 3; ++i)
    if (sizes == nullptr || std::string(sizes).find(static_cast<char>('0' + i)) != std::string::npos) SignedInRuns(i);
  return 0;
}
