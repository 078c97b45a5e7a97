#include "desktop/shell.h"

#include <spawn.h>
#include <sys/wait.h>

#include <mutex>
#include <thread>

extern char** environ;

namespace {
// Starts Argv[0] from PATH and reaps it in the background: the opener may run as long as the
// program it opens.
bool Spawn(const std::vector<std::string>& Argv, const std::string& Directory) {
  std::vector<char*> argv;
  for (const std::string& a : Argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!Directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, Directory.c_str());
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}

std::mutex gLock;
TShellLauncher& Launcher() {
  static TShellLauncher launcher = Spawn;
  return launcher;
}
}  // namespace

TShellLauncher SetShellLauncher(TShellLauncher Value) {
  std::lock_guard lock(gLock);
  TShellLauncher previous = std::move(Launcher());
  Launcher() = Value ? std::move(Value) : TShellLauncher(Spawn);
  return previous;
}

int ShellExecute(const std::string& Operation, const std::string& File, const std::string& Parameters,
                 const std::string& Directory, int /*ShowCmd: the opener shows what it opens as it sees fit*/) {
  if (!(Operation.empty() || Operation == "open") || !Parameters.empty()) return SE_ERR_NOASSOC;
  if (File.empty() || File.front() == '-') return SE_ERR_NOASSOC;
  TShellLauncher launch;
  {
    std::lock_guard lock(gLock);
    launch = Launcher();
  }
  return launch({"xdg-open", File}, Directory) ? SE_OK : SE_ERR_FNF;
}

TShellRecorder::TShellRecorder()
    : FPrevious(SetShellLauncher([this](const std::vector<std::string>& Argv, const std::string&) {
        FLaunched.push_back(Argv);
        return true;
      })) {}

TShellRecorder::~TShellRecorder() { SetShellLauncher(std::move(FPrevious)); }
