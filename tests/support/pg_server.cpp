#include "pg_server.h"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <libpq-fe.h>
#include <csignal>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

#include "data/pg_table.h"

extern char** environ;

namespace {
// The newest installed server's programs.
std::filesystem::path FindServerPrograms() {
  std::filesystem::path best;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", error))
    if (std::filesystem::exists(entry.path() / "bin" / "initdb") && entry.path() > best.parent_path())
      best = entry.path() / "bin";
  return best;
}
}  // namespace

TPgTestServer* TPgTestServer::Instance() {
  static std::unique_ptr<TPgTestServer> server = []() -> std::unique_ptr<TPgTestServer> {
    std::filesystem::path bin = FindServerPrograms();
    if (bin.empty()) return nullptr;
    std::string folder = (std::filesystem::temp_directory_path() / "kel-pg-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) throw std::runtime_error("Cannot create a folder for the test server");
    return std::unique_ptr<TPgTestServer>(new TPgTestServer(bin, folder));
  }();
  return server.get();
}

TPgTestServer::TPgTestServer(std::filesystem::path Bin, std::filesystem::path Folder)
    : FBin(std::move(Bin)), FFolder(std::move(Folder)) {
  if (geteuid() == 0) {
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr || chown(FFolder.c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
      throw std::runtime_error("Cannot hand the test server's folder to the user nobody");
  }
  Run("initdb", {"-D", (FFolder / "data").string(), "-U", "postgres", "--auth=trust", "-E", "UTF8", "--locale=C", "--no-sync"});
  Start();
}

TPgTestServer::~TPgTestServer() {
  try {
    Stop();
  } catch (const std::exception&) {
  }
  std::error_code error;
  std::filesystem::remove_all(FFolder, error);
}

namespace {
// Spawns Program with Args, its output appended to Log; as root as the user nobody. The child gets
// SIGINT when this process ends, however it ends, so no server outlives a test that crashed.
pid_t Spawn(const std::filesystem::path& Program, const std::vector<std::string>& Args, const std::string& Log) {
  std::vector<std::string> argv = {"/usr/bin/setpriv", "--pdeathsig", "SIGINT"};
  if (geteuid() == 0) argv.insert(argv.end(), {"--reuid=nobody", "--regid=nogroup", "--clear-groups"});
  argv.push_back("--");
  argv.push_back(Program.string());
  argv.insert(argv.end(), Args.begin(), Args.end());
  std::vector<char*> raw;
  for (auto& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, Log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("Cannot start " + Program.string());
  return pid;
}
}  // namespace

void TPgTestServer::Run(const std::string& Program, const std::vector<std::string>& Args) const {
  const std::string log = (FFolder / "tools.log").string();
  pid_t pid = Spawn(FBin / Program, Args, log);
  int status = 0;
  if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("The test server's " + Program + " failed; see " + log);
}

void TPgTestServer::Start() {
  if (FPid > 0) return;
  FPid = Spawn(FBin / "postgres",
               {"-D", (FFolder / "data").string(), "-k", FFolder.string(), "-c", "listen_addresses=", "-c", "fsync=off",
                "-c", "full_page_writes=off"},
               (FFolder / "server.log").string());
  const std::string conninfo = "host=" + FFolder.string() + " user=postgres dbname=postgres";
  for (int i = 0; i < 600; ++i) {
    if (PQping(conninfo.c_str()) == PQPING_OK) return;
    int status = 0;
    if (waitpid(FPid, &status, WNOHANG) == FPid) break;
    usleep(50000);
  }
  FPid = -1;
  throw std::runtime_error("The test server did not start; see " + (FFolder / "server.log").string());
}

void TPgTestServer::Stop() {
  if (FPid <= 0) return;
  kill(FPid, SIGINT);  // fast shutdown: open connections are ended, the data stays
  int status = 0;
  waitpid(FPid, &status, 0);
  FPid = -1;
}

std::string TPgTestServer::NewDatabase() {
  const std::string base = "host=" + FFolder.string() + " user=postgres dbname=postgres";
  std::string schema = std::to_string(++FSchemas);
  schema.insert(0, 1, 't');
  TPgConnection admin(nullptr);
  admin.SetDatabaseName(base);
  admin.ExecuteScript("CREATE SCHEMA " + schema);
  return base + " options=-csearch_path=" + schema;
}
