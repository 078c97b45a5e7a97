#include "demo_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <stdexcept>
#include <vector>

TDemoProcess::TDemoProcess(const std::string& Program, const std::string& Database, const std::string& AdminPassword,
                           const std::vector<std::string>& Options) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  FPid = fork();
  if (FPid < 0) throw std::runtime_error("fork failed");
  if (FPid == 0) {
    dup2(out[1], STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);  // one access-log line per request
    close(out[0]);
    close(out[1]);
    setenv("KELSEC_ADMIN_PASSWORD", AdminPassword.c_str(), 1);
    std::vector<std::string> args{Program, "--db", Database, "--port", "0", "--sample-data"};
    args.insert(args.end(), Options.begin(), Options.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(Program.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::smatch m;
  while (!std::regex_search(text, m, std::regex("Listening on http://[^:]+:(\\d+)/"))) {
    pollfd p{out[0], POLLIN, 0};
    if (std::chrono::steady_clock::now() > deadline || poll(&p, 1, 1000) < 0) break;
    char buffer[256];
    const ssize_t n = p.revents ? read(out[0], buffer, sizeof buffer) : 0;
    if (p.revents && n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
  }
  close(out[0]);
  if (m.empty()) {
    Kill();
    throw std::runtime_error("kelsec-demo did not start: " + text);
  }
  FPort = static_cast<std::uint16_t>(std::stoi(m[1]));
}

TDemoProcess::~TDemoProcess() { Kill(); }

void TDemoProcess::Signal(int Number) {
  if (FPid <= 0) return;
  kill(FPid, Number);
  int status = 0;
  waitpid(FPid, &status, 0);
  FPid = -1;
}

void TDemoProcess::Stop() { Signal(SIGTERM); }
void TDemoProcess::Kill() { Signal(SIGKILL); }
