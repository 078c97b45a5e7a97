// Serves the framework's test pages on a free loopback port for the browser tests; prints the
// URL and runs until stdin closes or a signal arrives.
#include <csignal>
#include <iostream>

#include "web/engine/server.h"
#include "test_pages.h"

int main() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  TIWAppForm::SetAsMainForm(TTestPage::StaticClassInfo());
  TIWServer server;
  server.Start();
  std::cout << "Listening on http://127.0.0.1:" << server.Port() << "/" << std::endl;
  int received = 0;
  sigwait(&signals, &received);
  server.Stop();
  return 0;
}
