#include "demo_site.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "demo_settings.h"
#include "login_form.h"
#include "package/package_units.h"
#include "rtl/package_loader.h"
#include "rtl/resources.h"

namespace {
std::string Between(const std::string& Text, const std::string& Before, char End) {
  auto at = Text.find(Before);
  if (at == std::string::npos) return "";
  at += Before.size();
  return Text.substr(at, Text.find(End, at) - at);
}

// Takes in what a response tells about its session.
void Follow(TBrowserSession& S, const TLoadResponse& R) {
  for (const std::string& c : R.SetCookies)
    if (c.rfind("kelsession=", 0) == 0) S.Cookie = c.substr(11, c.find(';') - 11);
  if (R.Status == 200) {
    S.Csrf = Between(R.Body, "name=\"_csrf\" value=\"", '"');
    S.Page = Between(R.Body, "name=\"_page\" value=\"", '"');
    S.SignedIn = R.Body.find("id=\"btLogout\"") != std::string::npos;
    S.OnSettings = R.Body.find("id=\"tvUsers\"") != std::string::npos;
    S.HasClose = R.Body.find("id=\"btClose\"") != std::string::npos;
  }
}

TLoadRequest Get(const TBrowserSession& S) {
  TLoadRequest req;
  if (!S.Cookie.empty()) req.Headers.emplace_back("Cookie", "kelsession=" + S.Cookie);
  return req;
}

TLoadRequest Event(const TBrowserSession& S, const std::string& Control, const std::string& Arg,
                   const std::string& Values = "") {
  TLoadRequest req = Get(S);
  req.Method = "POST";
  req.Headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
  req.Body = "_csrf=" + S.Csrf + "&_page=" + S.Page + "&_control=" + Control + "&_event=click&_arg=" + Arg + Values;
  return req;
}

const TPackageHandle& Package() {
  static const TPackageHandle package = LoadUnits(KelsecPackageUnits());
  return package;
}
}  // namespace

TDemoSite::TDemoSite(const TBenchSize& Size) : FUsers(Size.Users) {
  { TSecurityFixture db(MakeBenchRows(Size), FFile.Path()); }
  Package();
  DemoSettings().DatabasePath = FFile.Path();
  TIWAppForm::SetAsMainForm(TLoginForm::StaticClassInfo());
  TIWServerOptions options;
  options.AccessLog = [](const std::string&) {};
  options.MaxSessions = 5000;
  FServer = std::make_unique<TIWServer>(options);
  FServer->Start();
}

TDemoSite::~TDemoSite() { FServer->Stop(); }

std::size_t TDemoSite::SignIn(std::vector<TBrowserSession>& Sessions, std::size_t Clients, bool Settings) {
  // Each client takes the next session not yet started and walks it: GET the sign-in page, POST
  // the sign-in, GET the main page, and for the settings page POST its button and GET it.
  std::atomic<std::size_t> next{0};
  struct TWalk {
    TBrowserSession* Session = nullptr;
    int Step = 0;
    int User = 0;
  };
  std::vector<TWalk> walks(Clients);
  const int last = Settings ? 5 : 3;
  TLoadOptions options;
  options.Port = Port();
  options.Clients = Clients;
  options.Duration = std::chrono::minutes(10);
  options.MaxRoundTrips = 1000000;
  const TLoadReport report = RunLoad(options, [&](std::size_t c, const TLoadResponse& prev) -> std::optional<TLoadRequest> {
    TWalk& w = walks[c];
    if (w.Session != nullptr) {
      Follow(*w.Session, prev);
      // Sign-ins of one user at the same moment may meet at the stamp of its last access, and
      // the one that lost sees the sign-in page again: it signs in once more.
      if (w.Step == 3 && !w.Session->SignedIn) w.Step = 1;
    }
    if (w.Session == nullptr || w.Step == last) {
      const std::size_t i = next++;
      if (i >= Sessions.size()) return std::nullopt;
      // Each session its own user where there are enough, as people sign in; the settings page
      // needs one of the administrators.
      const int users = Settings ? std::min(kBenchAdmins, FUsers) : FUsers;
      w = {&Sessions[i], 0, static_cast<int>(i % static_cast<std::size_t>(users))};
    }
    TBrowserSession& s = *w.Session;
    switch (w.Step++) {
      case 1:
        return Event(s, "btLogin", "", "&v.edUserName=" + BenchUserName(w.User) + "&v.edPassword=" + kBenchPassword);
      case 3: return Event(s, "btSecurity", "");
      default: return Get(s);
    }
  });
  return report.Failures + static_cast<std::size_t>(std::count_if(Sessions.begin(), Sessions.end(), [&](auto& s) {
           return !(Settings ? s.OnSettings : s.SignedIn);
         }));
}

std::string TDemoSite::Fetch(const TBrowserSession& Session) {
  TLoadOptions options;
  options.Port = Port();
  options.MaxRoundTrips = 2;
  std::string body;
  RunLoad(options, [&](std::size_t, const TLoadResponse& prev) -> std::optional<TLoadRequest> {
    if (prev.Status == 0) return Get(Session);
    body = prev.Body;
    return std::nullopt;
  });
  return body;
}

TLoadReport TDemoSite::Clicks(std::vector<TBrowserSession>& Sessions, std::chrono::milliseconds Duration, bool Partial,
                              std::string* Answer) {
  std::vector<int> item(Sessions.size(), 0);
  std::vector<bool> postNext(Sessions.size(), true);
  TLoadOptions options;
  options.Port = Port();
  options.Clients = Sessions.size();
  options.Duration = Duration;
  options.MaxRoundTrips = 1000000;
  return RunLoad(options, [&](std::size_t c, const TLoadResponse& prev) -> std::optional<TLoadRequest> {
    TBrowserSession& s = Sessions[c];
    if (Partial) {
      if (c == 0 && Answer != nullptr && prev.Status == 200) *Answer = prev.Body;
      item[c] = (item[c] + 1) % 6;
      TLoadRequest req = Event(s, "tvUsers", std::to_string(item[c]));
      req.Target = "/partial";
      return req;
    }
    if (prev.Status != 0) Follow(s, prev);
    const bool post = postNext[c];
    postNext[c] = !post;
    if (!post) return Get(s);
    item[c] = (item[c] + 1) % 6;
    return Event(s, "tvUsers", std::to_string(item[c]));
  });
}

TLoadReport TDemoSite::Static(const std::string& Bytes, std::size_t Clients, std::chrono::milliseconds Duration) {
  // Each page under a URL of its own; the registry keeps pointers, so name and bytes stay alive.
  static std::mutex lock;
  static std::vector<std::unique_ptr<std::pair<std::string, std::string>>> kept;  // name, bytes
  std::string url;
  {
    std::lock_guard guard(lock);
    auto& entry = *kept.emplace_back(std::make_unique<std::pair<std::string, std::string>>(
        "bench_static_" + std::to_string(kept.size()), Bytes));
    static std::vector<std::unique_ptr<TResourceRegistrar>> registrars;
    registrars.push_back(std::make_unique<TResourceRegistrar>(std::initializer_list<TResourceEntry>{
        {entry.first.c_str(), reinterpret_cast<const unsigned char*>(entry.second.data()), entry.second.size()}}));
    url = "/files/" + entry.first + ".html";
    TIWServer::AddInternalFile(entry.first, url);
  }
  TLoadOptions options;
  options.Port = Port();
  options.Clients = Clients;
  options.Duration = Duration;
  options.MaxRoundTrips = 1000000;
  return RunLoad(options, [&](std::size_t, const TLoadResponse&) -> std::optional<TLoadRequest> {
    TLoadRequest req;
    req.Target = url;
    return req;
  });
}

void TDemoSite::SignOut(std::vector<TBrowserSession>& Sessions) {
  std::atomic<std::size_t> next{0};
  TLoadOptions options;
  options.Port = Port();
  options.Clients = std::min<std::size_t>(8, std::max<std::size_t>(1, Sessions.size()));
  options.Duration = std::chrono::minutes(5);
  options.MaxRoundTrips = 1000000;
  std::vector<TBrowserSession*> current(options.Clients, nullptr);
  std::vector<int> step(options.Clients, 0);
  RunLoad(options, [&](std::size_t c, const TLoadResponse& prev) -> std::optional<TLoadRequest> {
    if (current[c] != nullptr) Follow(*current[c], prev);
    if (current[c] == nullptr || step[c] == 4) {
      const std::size_t i = next++;
      if (i >= Sessions.size()) return std::nullopt;
      current[c] = &Sessions[i];
      step[c] = 0;
    }
    TBrowserSession& s = *current[c];
    switch (step[c]++) {
      case 0: return Get(s);
      case 1: return s.HasClose ? Event(s, "btClose", "") : Get(s);
      case 2: return Get(s);
      default: return Event(s, "btLogout", "");
    }
  });
}
