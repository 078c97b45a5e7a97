// A throw-away PostgreSQL server for the tests: initdb into a temporary folder, the server started
// as a child of the test process on a Unix socket in that folder (no TCP port), stopped and
// removed when the process ends; it also stops when the process dies without cleaning up. As root
// (as in CI) the server runs as the user "nobody": PostgreSQL refuses to run as root.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

class TPgTestServer {
 public:
  // The process's server, started on first use; null when PostgreSQL's server programs are not
  // installed (the callers skip their PostgreSQL cases then).
  static TPgTestServer* Instance();
  ~TPgTestServer();
  TPgTestServer(const TPgTestServer&) = delete;
  TPgTestServer& operator=(const TPgTestServer&) = delete;

  // A connection string whose tables live in a new, empty schema of their own, so that the cases
  // of one process never see each other's tables.
  std::string NewDatabase();
  // Stops and starts the server again (connection-loss tests); the data stays.
  void Stop();
  void Start();

 private:
  TPgTestServer(std::filesystem::path Bin, std::filesystem::path Folder);
  void Run(const std::string& Program, const std::vector<std::string>& Args) const;

  std::filesystem::path FBin, FFolder;
  pid_t FPid = -1;  // the postmaster, a child of this process
  int FSchemas = 0;
};
