// kelsec-admin's export and import on the large database (bench_sizes.h: 2,000 users, 200 groups,
// 500 permissions, 22,000 grants and memberships), on SQLite and on PostgreSQL, in one run:
// - export of the filled database, with the password hashes;
// - import of that document into an empty database (every row added, each with its audit entry);
// - the import run again, which finds nothing to change;
// - export of the imported database, which must give the same bytes.
// Each figure is the CPU time (user + system) and the wall time of the whole kelsec-admin process,
// as an operator pays them, process start and the database's opening included. The PostgreSQL
// server is a throw-away one on a Unix socket (tests/support/pg_server.h); its own CPU time is
// not in the figures, its waits are in the wall time.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_sizes.h"
#include "pg_server.h"
#include "temp_database.h"

extern char** environ;

namespace {
struct TTimes {
  double Cpu = 0, Wall = 0;
};

std::string ReadFile(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs kelsec-admin on Database with Args, standard output to Output; raises when it fails.
TTimes RunAdmin(const std::string& Database, const std::string& KeyFile, const std::vector<std::string>& Args,
                const std::string& Output) {
  std::vector<std::string> words = {KELSEC_ADMIN, "--db", Database, "--audit-key-file", KeyFile};
  words.insert(words.end(), Args.begin(), Args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, Output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("Cannot start kelsec-admin");
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("kelsec-admin " + Args.front() + " failed");
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return {seconds(usage.ru_utime) + seconds(usage.ru_stime),
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
}

void Print(const char* Backend, const char* Step, const TTimes& t) {
  std::printf("%-10s  %-26s  %8.2f  %8.2f\n", Backend, Step, t.Cpu, t.Wall);
  std::fflush(stdout);
}

// Fills Source with the large rows, exports it, imports the document into the empty Target twice,
// and exports Target again.
void Measure(const char* Backend, const std::string& Source, const std::string& Target, const TTempDatabase& Folder) {
  { TSecurityFixture filled(MakeBenchRows(kBenchSizes[2]), Source); }
  const std::string key = Folder.Path() + ".audit-key", document = Folder.Path() + ".json",
                    again = Folder.Path() + ".again.json", log = Folder.Path() + ".log";
  Print(Backend, "export", RunAdmin(Source, key, {"export", "--with-password-hashes"}, document));
  Print(Backend, "import into an empty one", RunAdmin(Target, key, {"import", document}, log));
  Print(Backend, "import again (no change)", RunAdmin(Target, key, {"import", document}, log));
  Print(Backend, "export of the import", RunAdmin(Target, key, {"export", "--with-password-hashes"}, again));
  if (ReadFile(document) != ReadFile(again)) throw std::runtime_error("The imported database exports other bytes");
}
}  // namespace

// With an argument ("sqlite" or "postgresql") only that back end is measured.
int main(int argc, char** argv) {
  const std::string only = argc > 1 ? argv[1] : "";
  try {
    std::printf("%-10s  %-26s  %8s  %8s\n", "back end", "kelsec-admin", "CPU s", "wall s");
    if (only.empty() || only == "sqlite") {
      TTempDatabase folder, source, target;
      std::remove(target.Path().c_str());  // the import creates it
      Measure("SQLite", source.Path(), target.Path(), folder);
    }
    if (only.empty() || only == "postgresql") {
      if (TPgTestServer* server = TPgTestServer::Instance()) {
        TTempDatabase folder;
        Measure("PostgreSQL", server->NewDatabase(), server->NewDatabase(), folder);
      } else {
        std::printf("PostgreSQL: no server programs installed, skipped\n");
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kel_admin_import_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
