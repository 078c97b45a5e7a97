#include "web/http/gzip.h"

#include <zlib.h>

#include <cctype>
#include <stdexcept>

namespace {
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Whether the parameters of one coding ("; q=0.5") leave it acceptable.
bool NonZeroQuality(std::string_view params) {
  while (!params.empty()) {
    std::size_t semi = params.find(';');
    std::string_view param = Trim(params.substr(0, semi));
    params = semi == std::string_view::npos ? std::string_view() : params.substr(semi + 1);
    if (param.size() < 2 || std::tolower(static_cast<unsigned char>(param[0])) != 'q' || param[1] != '=') continue;
    std::string_view q = Trim(param.substr(2));
    return q.find_first_not_of("0.") != std::string_view::npos;  // "0", "0.0", "0.000" refuse
  }
  return true;
}
}  // namespace

bool AcceptsGzip(std::string_view AcceptEncoding) {
  while (!AcceptEncoding.empty()) {
    std::size_t comma = AcceptEncoding.find(',');
    std::string_view coding = AcceptEncoding.substr(0, comma);
    AcceptEncoding = comma == std::string_view::npos ? std::string_view() : AcceptEncoding.substr(comma + 1);
    std::size_t semi = coding.find(';');
    std::string_view name = Trim(coding.substr(0, semi));
    if (SameText(name, "gzip") || name == "*")
      return NonZeroQuality(semi == std::string_view::npos ? std::string_view() : coding.substr(semi + 1));
  }
  return false;
}

bool IsCompressible(std::string_view ContentType) {
  return ContentType.starts_with("text/") || ContentType.starts_with("application/json") ||
         ContentType.starts_with("application/javascript") || ContentType.starts_with("image/svg+xml");
}

std::string Gzip(std::string_view Data) {
  z_stream z{};
  // 15 window bits plus 16: a gzip header and trailer around the deflate stream.
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("zlib could not start");
  std::string out(deflateBound(&z, static_cast<uLong>(Data.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Data.data()));
  z.avail_in = static_cast<uInt>(Data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw std::runtime_error("zlib could not compress");
  return out;
}
