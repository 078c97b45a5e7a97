// The server out of file descriptors: accepts fail with EMFILE while the limit is reached. The
// accept loop must back off instead of spinning a core, the open connections must go on being
// served, and the waiting connection is taken once descriptors are free again.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <vector>

#include "server_fixture.h"
#include "test_client.h"

namespace {

double CpuSeconds() {
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  const auto Seconds = [](const timeval& T) { return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_usec) / 1e6; };
  return Seconds(Usage.ru_utime) + Seconds(Usage.ru_stime);
}

// Lowers the process's descriptor limit and takes every descriptor left under it; gives all back,
// and the old limit, when it goes.
class TDescriptorsExhausted {
 public:
  TDescriptorsExhausted() {
    getrlimit(RLIMIT_NOFILE, &FSaved);
    rlimit Lowered = FSaved;
    Lowered.rlim_cur = static_cast<rlim_t>(HighestOpen() + 8);
    setrlimit(RLIMIT_NOFILE, &Lowered);
    for (int Fd; (Fd = open("/dev/null", O_RDONLY)) >= 0;) FTaken.push_back(Fd);
  }
  ~TDescriptorsExhausted() {
    for (const int Fd : FTaken) close(Fd);
    setrlimit(RLIMIT_NOFILE, &FSaved);
  }
  TDescriptorsExhausted(const TDescriptorsExhausted&) = delete;
  TDescriptorsExhausted& operator=(const TDescriptorsExhausted&) = delete;

 private:
  static int HighestOpen() {
    int Highest = 0;
    for (int Fd = 0; Fd < 65536; ++Fd)
      if (fcntl(Fd, F_GETFD) >= 0) Highest = Fd;
    return Highest;
  }
  rlimit FSaved{};
  std::vector<int> FTaken;
};

// A blocking loopback socket made before the descriptors run out, connected afterwards.
class TRawClient {
 public:
  TRawClient() : FFd(socket(AF_INET, SOCK_STREAM, 0)) {
    const timeval Timeout{5, 0};
    setsockopt(FFd, SOL_SOCKET, SO_RCVTIMEO, &Timeout, sizeof Timeout);
  }
  ~TRawClient() { close(FFd); }
  TRawClient(const TRawClient&) = delete;
  TRawClient& operator=(const TRawClient&) = delete;

  bool Connect(std::uint16_t Port) {
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_port = htons(Port);
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return connect(FFd, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) == 0;
  }
  // The first bytes of the answer to a GET, or "" when none came within the timeout.
  std::string Get(const std::string& Target) {
    const std::string Request = GetRequest(Target);
    if (write(FFd, Request.data(), Request.size()) != static_cast<ssize_t>(Request.size())) return {};
    char Buffer[256];
    const ssize_t Read = read(FFd, Buffer, sizeof Buffer);
    return Read > 0 ? std::string(Buffer, static_cast<std::size_t>(Read)) : std::string();
  }

 private:
  int FFd;
};

TEST_F(TServerTest, OutOfDescriptorsTheAcceptLoopBacksOffAndOpenConnectionsAreServed) {
  StartServer([](const THttpRequest& Request) { return THttpResponse{200, "text/plain", Request.Path, {}}; });
  TTestClient Open(Port());
  ASSERT_TRUE(Open.Connected);
  ASSERT_FALSE(Open.Exchange(GetRequest("/before")).Error);
  TRawClient Waiting;
  {
    const TDescriptorsExhausted Exhausted;
    ASSERT_TRUE(Waiting.Connect(Port()));  // queued by the kernel; the server cannot accept it
    const double CpuBefore = CpuSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_LT(CpuSeconds() - CpuBefore, 0.2) << "the accept loop spins while accepts fail";
    const auto Served = Open.Exchange(GetRequest("/during"));
    ASSERT_FALSE(Served.Error) << Served.Error.message();
    EXPECT_EQ(Served.Response.body(), "/during");
  }
  EXPECT_TRUE(Waiting.Get("/after").starts_with("HTTP/1.1 200")) << "the waiting connection was never taken";
}

}  // namespace
