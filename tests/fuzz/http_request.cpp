// The transport's request reading over any bytes on one connection: the request reader with the
// server's limits (framing, Host, folded lines, what is not body), the method and target checks,
// and the request handed on, with its headers and cookies looked up as the engine does. The bytes
// come in pieces of varying size, as reads deliver them; a refused request ends the connection as
// the server ends it, and pipelined requests follow one another.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "web/http/request_rules.h"

namespace {

constexpr std::size_t MaxRequests = 8;

void Check(THttpRequest& Request) {
  if (Request.Target.empty() || Request.Target.front() != '/' || Request.Target.find('\0') != std::string::npos)
    std::abort();
  const std::string rebuilt = Request.Query.empty() ? Request.Path : Request.Path + "?" + Request.Query;
  if (Request.Path.find('?') != std::string::npos || (rebuilt != Request.Target && Request.Target != Request.Path + "?"))
    std::abort();
  (void)Request.Header("Host");
  (void)Request.Cookie("kelsession");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  THttpServerOptions options;
  options.MaxBodyBytes = 64 * 1024;
  options.MaxHeaderBytes = 4 * 1024;
  // Reads of 1 to 97 bytes, by the input's size, so that every split of a line comes up.
  const std::size_t piece = 1 + Size % 97;
  const std::string_view input(reinterpret_cast<const char*>(Data), Size);
  std::string buffer;  // read and not yet taken, as the connection's buffer
  std::size_t delivered = 0;
  for (std::size_t n = 0; n < MaxRequests; ++n) {
    TRequestReader reader(options);
    for (;;) {
      buffer.erase(0, reader.Put(buffer));
      if (const unsigned status = reader.Refused()) {
        if (status != 400 && status != 413 && status != 431) std::abort();
        return 0;  // answered, and the connection closes
      }
      // The bytes waiting never grow past the limit of what is not body, plus one read.
      if (buffer.size() > options.MaxHeaderBytes + piece) std::abort();
      if (reader.Done()) break;
      if (delivered == input.size()) return 0;  // the peer stops here and is closed on
      const std::string_view next = input.substr(delivered, piece);
      buffer += next;
      delivered += next.size();
    }
    TBeastRequest request = reader.Release();
    const bool keepAlive = request.keep_alive();
    if (const unsigned status = RefusalStatus(request)) {
      if (status != 400 && status != 405) std::abort();
    } else {
      THttpRequest handed = ToRequest(request, "127.0.0.1");
      Check(handed);
    }
    if (!keepAlive) return 0;
  }
  return 0;
}
