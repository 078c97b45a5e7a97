// How the transport reads a request, apart from the socket: Beast's parser under the server's
// limits, the checks of the header (framing, Host, folded lines), the method and target checks,
// and the request as the handler gets it. The connection and the request-parser fuzz target share
// these, so what is fuzzed is what serves. Internal to the transport: it names Boost.Beast types.
#pragma once

#include <boost/beast/http.hpp>

#include <cstddef>
#include <string>
#include <string_view>

#include "web/http/http_server.h"

using TBeastRequest = boost::beast::http::request<boost::beast::http::string_body>;
using TRequestParser = boost::beast::http::request_parser<boost::beast::http::string_body>;

// One request, from bytes as they arrive. Everything of it that is not body (request line,
// headers, chunk sizes and extensions, trailers) counts against MaxHeaderBytes, the bytes that
// wait unparsed included, so no part of a request can make the connection buffer without bound;
// the body counts against MaxBodyBytes. A request that breaks a rule is refused with the status
// to answer (then the connection closes): 431 for a header over the limit, 413 for a body over
// it, 400 for everything else, any exception of the parser included.
class TRequestReader {
 public:
  explicit TRequestReader(const THttpServerOptions& Options);

  // Parses what it can of Bytes (all that was read and not yet taken) and answers how many bytes
  // it took. Afterwards the request is Done, Refused, or needs more bytes.
  std::size_t Put(std::string_view Bytes);
  bool Done() const { return FStatus == 0 && FParser.is_done(); }
  unsigned Refused() const { return FStatus; }
  // Whether any byte of the request has been taken.
  bool Started() const { return FParser.got_some(); }
  // What the parser has read: the request line once it came.
  const TBeastRequest& Request() const { return FParser.get(); }
  // The request once Done.
  TBeastRequest Release() { return FParser.release(); }

 private:
  void CheckHeader(std::string_view Taken);
  void Refuse(unsigned Status) { FStatus = Status; }

  TRequestParser FParser;
  const std::size_t FMaxNonBody;
  std::size_t FNonBody = 0;  // bytes taken that are not body
  bool FHeaderChecked = false;
  bool FFolded = false;      // a header line began with a space or tab (obsolete line folding)
  char FLastTaken = '\0';    // the header's last byte taken so far, to see a fold across two reads
  unsigned FStatus = 0;
};

// The status the transport answers itself for a complete request (405 for a method it does not
// serve, 400 for a target that is not origin form or holds a NUL), or 0 when the request goes
// to the handler.
unsigned RefusalStatus(const TBeastRequest& Request);

std::string_view PathOf(std::string_view Target);

// The request as the handler gets it; takes the body.
THttpRequest ToRequest(TBeastRequest& Request, const std::string& RemoteAddress);
