// A kelsec-demo process on a database file and a free loopback port, for the load and crash
// programs: started, stopped with SIGTERM, or killed with SIGKILL as a crash would.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

class TDemoProcess {
 public:
  // Starts Program on Database (with Options besides) and waits until it listens; raises
  // std::runtime_error when it does not start within 30 s.
  TDemoProcess(const std::string& Program, const std::string& Database, const std::string& AdminPassword,
               const std::vector<std::string>& Options = {});
  ~TDemoProcess();
  TDemoProcess(const TDemoProcess&) = delete;
  TDemoProcess& operator=(const TDemoProcess&) = delete;

  std::uint16_t Port() const { return FPort; }
  // SIGTERM and wait: the demo stops as an operator would stop it.
  void Stop();
  // SIGKILL and wait: no chance to finish anything.
  void Kill();

 private:
  void Signal(int Number);
  pid_t FPid = -1;
  std::uint16_t FPort = 0;
};
