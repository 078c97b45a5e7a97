// Whole connections of raw bytes through the real server on the loopback: pipelined requests,
// half-closed and abruptly reset connections, requests whose responder is dropped unanswered.
// After each input the server must still answer a fresh connection.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "web/http/http_server.h"

namespace {

THttpServer& Server() {
  static const std::unique_ptr<THttpServer> Running = [] {
    THttpServerOptions Options;
    Options.MaxHeaderBytes = 2048;
    Options.MaxBodyBytes = 16 * 1024;
    Options.ReadTimeout = std::chrono::seconds(2);
    Options.AccessLog = [](const std::string&) {};
    auto Server = std::make_unique<THttpServer>(Options, [](THttpRequest Request, THttpResponder Responder) {
      if (Request.Path == "/drop") return;  // answered 500 once the last responder copy goes
      Responder.Send(THttpResponse{200, "text/plain", Request.Body, {{"Set-Cookie", "a=" + Request.Cookie("a")}}});
    });
    Server->Start();
    return Server;
  }();
  return *Running;
}

int Connect() {
  const int Fd = socket(AF_INET, SOCK_STREAM, 0);
  const timeval Timeout{5, 0};
  setsockopt(Fd, SOL_SOCKET, SO_RCVTIMEO, &Timeout, sizeof Timeout);
  setsockopt(Fd, SOL_SOCKET, SO_SNDTIMEO, &Timeout, sizeof Timeout);
  sockaddr_in Address{};
  Address.sin_family = AF_INET;
  Address.sin_port = htons(Server().Port());
  Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(Fd, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) != 0) {
    // Interrupted, the connection goes on being made: its end is awaited.
    pollfd Writable{Fd, POLLOUT, 0};
    while (errno == EINTR && poll(&Writable, 1, 5000) < 0) {}
    int Error = 0;
    socklen_t Length = sizeof Error;
    if (!(Writable.revents & POLLOUT) || getsockopt(Fd, SOL_SOCKET, SO_ERROR, &Error, &Length) != 0 || Error != 0)
      std::abort();
  }
  return Fd;
}

// Sends all of Bytes unless the server stops taking them.
void SendAll(int Fd, std::string_view Bytes) {
  while (!Bytes.empty()) {
    const ssize_t Sent = send(Fd, Bytes.data(), Bytes.size(), MSG_NOSIGNAL);
    if (Sent < 0 && errno == EINTR) continue;
    if (Sent <= 0) return;
    Bytes.remove_prefix(static_cast<std::size_t>(Sent));
  }
}

// Reads until the server closes; false when it neither answers nor closes in time. libFuzzer's
// timeout alarm interrupts a waiting call now and then: that call is tried again.
bool DrainUntilClosed(int Fd, std::string* Received = nullptr) {
  char Buffer[4096];
  for (;;) {
    const ssize_t Got = recv(Fd, Buffer, sizeof Buffer, 0);
    if (Got < 0 && errno == EINTR) continue;
    if (Got == 0) return true;
    if (Got < 0) return errno == ECONNRESET;
    if (Received) Received->append(Buffer, static_cast<std::size_t>(Got));
  }
}

// One connection: its bytes, then a half-close (and everything the server sends read), or with
// Abrupt a reset at once.
void Play(std::string_view Bytes, bool Abrupt) {
  const int Fd = Connect();
  SendAll(Fd, Bytes);
  if (Abrupt) {
    const linger Reset{1, 0};
    setsockopt(Fd, SOL_SOCKET, SO_LINGER, &Reset, sizeof Reset);
  } else {
    shutdown(Fd, SHUT_WR);
    if (!DrainUntilClosed(Fd)) {  // the server kept a half-closed connection open
      std::fprintf(stderr, "half-closed connection left open (errno %d)\n", errno);
      std::abort();
    }
  }
  close(Fd);
}

void ExpectAlive() {
  const int Fd = Connect();
  const std::string_view Probe = "GET /probe HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
  SendAll(Fd, Probe);
  std::string Answer;
  const bool Closed = DrainUntilClosed(Fd, &Answer);
  if (!Closed || !Answer.starts_with("HTTP/1.1 200 ")) {
    std::fprintf(stderr, "probe failed (%s, errno %d): %.200s\n", Closed ? "closed" : "timed out", errno, Answer.c_str());
    std::abort();
  }
  close(Fd);
}

}  // namespace

// Connections separated by 0x1F; a connection whose first byte is 0x1E is reset instead of
// half-closed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  std::string_view Input(reinterpret_cast<const char*>(Data), Size);
  for (int Connections = 0; Connections < 8; ++Connections) {
    const std::size_t End = Input.find('\x1f');
    std::string_view Bytes = Input.substr(0, End);
    const bool Abrupt = !Bytes.empty() && Bytes.front() == '\x1e';
    if (Abrupt) Bytes.remove_prefix(1);
    Play(Bytes, Abrupt);
    if (End == std::string_view::npos) break;
    Input.remove_prefix(End + 1);
  }
  ExpectAlive();
  return 0;
}
