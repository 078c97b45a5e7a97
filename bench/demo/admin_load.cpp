// kel_admin_load: concurrent administrators against a real kelsec-demo over HTTP, then the database
// checked against a model of what the server acknowledged.
//
//   kel_admin_load [--sessions N] [--actions N] [--kills N] [--demo PATH] [--postgresql 1]
//
// Each session signs in as admin, opens the security settings and does random actions on users of
// its own (add, remove, grant and revoke ViewReports or EditCustomers), each acknowledged when the
// page that follows shows it done and no error. Then the demo stops and the users and user
// permissions tables must equal the model, and PRAGMA integrity_check answer ok.
// With --kills N the demo is killed with SIGKILL N times at a random moment under load and started
// again on the same file: every action acknowledged before a kill must be in the database after
// it (an action in flight at the kill may or may not be).
// After every round the audit trail's chain must hold under the demo's key, and replaying its
// entries must give the test users and their permissions exactly as the tables hold them: every
// acknowledged change has its entry, and no entry lacks its change.
// With --postgresql 1 the sessions are spread over two demos on one database of a throw-away
// PostgreSQL server (tests/support/pg_server.h), and a kill takes down one of the two.
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "data/pg_database.h"
#include "data/pg_table.h"
#include "audit_check.h"
#include "demo_process.h"
#include "pg_server.h"
#include "http_client.h"

namespace {

const char* const kAdminPassword = "Load-test-s3cret-1";
const char* const kPermissions[] = {"ViewReports", "EditCustomers"};

// What the database holds for the users of the test: user -> permissions.
using TState = std::map<std::string, std::set<std::string>>;

// The rows of a tree the page holds, as "parent/child" paths with their flat index. The rows are
// one list; a row's parent is the nearest row above it of a lower level.
std::map<std::string, std::string> TreeItems(const std::string& Html, const std::string& Tree) {
  std::map<std::string, std::string> items;
  const auto start = Html.find("id=\"" + Tree + "\"");
  if (start == std::string::npos) return items;
  const std::string html = Html.substr(start, Html.find("</ul>", start) - start);
  // A selected item's caption is wrapped in a highlighting span, and notes only screen readers
  // read are spans of their own; the text shown is what counts.
  static const std::regex row(
      R"re(<span class="kel-item[^"]*" role="treeitem" data-index="(\d+)"[^>]* aria-level="(\d+)"[^>]*>(.*?)</span></li>)re");
  static const std::regex note(R"re(<span class="kel-sr">.*?</span>)re");
  static const std::regex tag("<[^>]*>");
  std::vector<std::string> path;
  for (std::sregex_iterator it(html.begin(), html.end(), row), end; it != end; ++it) {
    const auto level = static_cast<std::size_t>(std::stoul((*it)[2]));
    path.resize(level - 1);
    path.push_back(std::regex_replace(std::regex_replace(std::string((*it)[3]), note, ""), tag, ""));
    std::string full;
    for (const auto& p : path) full += (full.empty() ? "" : "/") + p;
    items[full] = (*it)[1];
  }
  return items;
}

bool NoError(const TTestReply& Page) { return Page.Body.find("id=\"kel-error\" role=\"alert\" hidden") != std::string::npos; }

// One administrator's browser, as a series of clicks.
class TAdmin {
 public:
  TAdmin(std::uint16_t Port, std::string Prefix) : FClient(Port), FPrefix(std::move(Prefix)) {}

  bool Open() {
    FClient.Get("/");
    FClient.Event("btLogin", "click", "", "v.edUserName=admin&v.edPassword=" + UrlEncode(kAdminPassword));
    FPage = FClient.Get("/");
    if (FPage.Body.find("Signed in as admin") == std::string::npos) return false;
    return Click("btSecurity") && FPage.Body.find("id=\"btAddUser\"") != std::string::npos;
  }

  // One random action on this admin's users; the model changes only when the server acknowledged it.
  // Pending names the user while the action is in flight.
  void Act(std::mt19937& Random, TState& Model, std::string& Pending) {
    std::vector<std::string> users;
    for (const auto& [user, _] : Model) users.push_back(user);
    const int kind = users.empty() ? 0 : static_cast<int>(Random() % 4);
    if (kind == 0) {
      const std::string user = FPrefix + std::to_string(FNext++);
      Pending = user;
      if (Click("btAddUser") && Click("cbOK", "v.edUserName=" + user + "&v.edFullName=Load+" + user +
                                                  "&v.edPassword=Quiet-load-pass-7&v.edVerify=Quiet-load-pass-7") &&
          Has("tvUsers", user))
        Model[user];
      return;
    }
    const std::string user = users[Random() % users.size()];
    const std::string permission = kPermissions[Random() % 2];
    Pending = user;
    if (kind == 1) {
      if (ClickItem("tvUsers", user) && Click("btRemove") && !Has("tvUsers", user)) Model.erase(user);
    } else if (kind == 2) {
      if (ClickItem("tvUsers", user) && ClickItem("tvPermissions", permission) && Click("btAddPermisson") &&
          Has("tvUsers", user + "/" + permission))
        Model[user].insert(permission);
    } else if (Model[user].contains(permission)) {
      if (ClickItem("tvUsers", user + "/" + permission) && Click("btRemovePermission") &&
          !Has("tvUsers", user + "/" + permission))
        Model[user].erase(permission);
    }
  }

 private:
  bool Click(const std::string& Control, const std::string& Values = "", const std::string& Arg = "") {
    if (FClient.Event(Control, "click", Arg, Values).Status != 303) return false;
    FPage = FClient.Get("/");
    return FPage.Status == 200 && NoError(FPage);
  }
  bool ClickItem(const std::string& Tree, const std::string& Path) {
    const auto items = TreeItems(FPage.Body, Tree);
    const auto found = items.find(Path);
    return found != items.end() && Click(Tree, "", found->second);
  }
  bool Has(const std::string& Tree, const std::string& Path) const { return TreeItems(FPage.Body, Tree).contains(Path); }

  TTestClient FClient;
  TTestReply FPage;
  std::string FPrefix;
  int FNext = 0;
};

TState ReadDatabase(const std::string& Path, std::string& Integrity) {
  if (IsPgConnectionString(Path)) {
    TPgConnection connection(nullptr);
    connection.SetDatabaseName(Path);
    TPgConnection::TLease lease(connection);
    TState state;
    TPgResult users = lease.Handle().Execute(R"(SELECT "UserName" FROM users WHERE "UserName" LIKE 's%u%')");
    for (int r = 0; r < users.Rows(); ++r) state[users.Text(r, 0)];
    TPgResult rights =
        lease.Handle().Execute(R"(SELECT "UserName", "Permission" FROM user_permissions WHERE "UserName" LIKE 's%u%')");
    for (int r = 0; r < rights.Rows(); ++r) state[rights.Text(r, 0)].insert(rights.Text(r, 1));
    Integrity = "ok";  // the server keeps its own integrity; the rows are what is checked
    return state;
  }
  sqlite3* db = nullptr;
  sqlite3_open_v2(Path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  TState state;
  const auto rows = [&](const char* sql, auto&& row) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) row(st);
    sqlite3_finalize(st);
  };
  const auto text = [](sqlite3_stmt* st, int i) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i))); };
  rows("PRAGMA integrity_check", [&](sqlite3_stmt* st) { Integrity += text(st, 0); });
  rows("SELECT UserName FROM users WHERE UserName LIKE 's%u%'", [&](sqlite3_stmt* st) { state[text(st, 0)]; });
  rows("SELECT UserName, Permission FROM user_permissions WHERE UserName LIKE 's%u%'",
       [&](sqlite3_stmt* st) { state[text(st, 0)].insert(text(st, 1)); });
  sqlite3_close(db);
  return state;
}

struct TOptions {
  int Sessions = 8;
  int Actions = 40;
  int Kills = 0;
  bool PostgreSQL = false;
  std::string Demo;
};

TOptions ParseOptions(int argc, char** argv) {
  TOptions o;
  o.Demo = (std::filesystem::path(argv[0]).parent_path() / "kelsec-demo").string();
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i], value = argv[i + 1];
    if (name == "--sessions") o.Sessions = std::stoi(value);
    else if (name == "--actions") o.Actions = std::stoi(value);
    else if (name == "--kills") o.Kills = std::stoi(value);
    else if (name == "--demo") o.Demo = value;
    else if (name == "--postgresql") o.PostgreSQL = value == "1";
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const TOptions options = ParseOptions(argc, argv);
  const auto dir = std::filesystem::temp_directory_path() / ("kel-admin-load-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string database =
      options.PostgreSQL ? TPgTestServer::Instance()->NewDatabase() : (dir / "demo.db").string();
  // Both servers on PostgreSQL are given the same key file.
  const std::string keyFile = (dir / "audit.key").string();
  std::vector<TState> models(static_cast<std::size_t>(options.Sessions));
  std::vector<std::string> pending(models.size());  // the user of an action in flight at a kill
  std::atomic<long> acknowledged{0}, attempted{0};
  std::atomic<int> failures{0};
  const auto started = std::chrono::steady_clock::now();
  const int rounds = options.Kills + 1;
  for (int round = 0; round < rounds; ++round) {
    const bool killed = round < options.Kills;
    std::vector<std::unique_ptr<TDemoProcess>> demos;
    for (int d = 0; d < (options.PostgreSQL ? 2 : 1); ++d)
      demos.push_back(std::make_unique<TDemoProcess>(options.Demo, database, kAdminPassword,
                                                     std::vector<std::string>{"--audit-key-file", keyFile}));
    TDemoProcess& demo = *demos.front();
    std::atomic<bool> stop{false};
    // All sign in at once, as a crowd of administrators arriving together would.
    std::vector<std::unique_ptr<TAdmin>> admins;
    for (std::size_t s = 0; s < models.size(); ++s)
      admins.push_back(std::make_unique<TAdmin>(demos[s % demos.size()]->Port(),
                                                "s" + std::to_string(s) + "u" + std::to_string(round) + "n"));
    {
      std::vector<std::jthread> opening;
      for (std::size_t s = 0; s < admins.size(); ++s)
        opening.emplace_back([&, s] {
          if (admins[s]->Open()) return;
          std::cout << "  session " + std::to_string(s) + " could not sign in and open the security settings\n";
          ++failures;
        });
    }
    std::vector<std::thread> sessions;
    for (std::size_t s = 0; s < models.size(); ++s)
      sessions.emplace_back([&, s] {
        std::mt19937 random(static_cast<unsigned>(s * 7919 + static_cast<std::size_t>(round)));
        try {
          TAdmin& admin = *admins[s];
          const int actions = killed ? options.Actions / rounds + 1000000 : options.Actions / rounds;
          for (int a = 0; a < actions && !stop; ++a) {
            const auto before = models[s];
            ++attempted;
            admin.Act(random, models[s], pending[s]);
            if (models[s] != before) ++acknowledged;
            pending[s].clear();
          }
        } catch (const std::exception& e) {
          // the server went away under a kill: the action in flight stays pending
          if (!killed) std::cout << "  session " << s << ": " << e.what() << "\n";
        }
      });
    if (killed) {
      std::mt19937 random(static_cast<unsigned>(round));
      std::this_thread::sleep_for(std::chrono::milliseconds(500 + random() % 1500));
      demo.Kill();
      stop = true;
    }
    for (auto& t : sessions) t.join();
    for (auto& d : demos)
      if (!killed || d.get() != &demo) d->Stop();
    // After a kill the database is read as the restarted demo would find it; the user of an action
    // in flight is taken as the database has it.
    std::string integrity;
    const TState stored = ReadDatabase(database, integrity);
    for (std::size_t s = 0; s < models.size(); ++s) {
      if (!pending[s].empty()) {
        const auto found = stored.find(pending[s]);
        if (found == stored.end()) models[s].erase(pending[s]);
        else models[s][pending[s]] = found->second;
        pending[s].clear();
      }
    }
    TState expected;
    for (const auto& model : models) expected.insert(model.begin(), model.end());
    const bool same = expected == stored;
    for (const auto& [user, permissions] : expected)
      if (!stored.contains(user) || stored.at(user) != permissions)
        std::cout << "  model has " << user << " with " << permissions.size() << " permissions, the database "
                  << (stored.contains(user) ? std::to_string(stored.at(user).size()) + " permissions" : "not the user") << "\n";
    for (const auto& [user, permissions] : stored)
      if (!expected.contains(user)) std::cout << "  the database has " << user << ", the model not\n";
    std::ifstream keyIn(keyFile);
    std::string key;
    std::getline(keyIn, key);
    const TAuditReplay audit = ReplayAuditTrail(database, key, std::regex(R"(s\d+u\d+n\d+)"));
    const bool audited = audit.Verification == "intact" && audit.Users == stored;
    if (audit.Users != stored) std::cout << "  replaying the audit trail gives " << audit.Users.size() << " users, not the stored ones\n";
    if (!same || integrity != "ok" || !audited) ++failures;
    std::cout << "round " << round + 1 << "/" << rounds << (killed ? " (killed)" : "") << ": " << expected.size()
              << " users in the model, " << stored.size() << " stored, " << (same ? "equal" : "DIFFERENT")
              << ", integrity_check " << integrity << ", audit trail " << audit.Verification << " (" << audit.Entries
              << " entries), " << (audit.Users == stored ? "replays to the tables" : "DOES NOT replay to the tables") << std::endl;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cout << options.Sessions << " sessions, " << attempted << " actions attempted, " << acknowledged
            << " changed the model, " << options.Kills << " kills, " << seconds << " s: "
            << (failures == 0 ? "database equal to the model" : "FAILED") << std::endl;
  std::filesystem::remove_all(dir);
  return failures == 0 ? 0 : 1;
}
