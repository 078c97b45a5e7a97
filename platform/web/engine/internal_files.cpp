#include "web/engine/internal_files.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <shared_mutex>

#include "rtl/exception.h"
#include "rtl/resources.h"

namespace {
struct TEntry {
  std::string Resource;
  std::string ETag;
};

struct Registry {
  std::shared_mutex Lock;
  std::map<std::string, TEntry, std::less<>> ByUrl;
};

// FNV-1a over the bytes and their length: the bytes are embedded and never change while the
// process runs, so a tag taken once at registration holds; a new build gives new tags.
std::string ETagOf(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char tag[48];
  std::snprintf(tag, sizeof tag, "\"%016llx-%zx\"", static_cast<unsigned long long>(hash), bytes.size());
  return tag;
}

Registry& Files() {
  static Registry registry;
  return registry;
}

std::string Extension(const std::string& url) {
  auto dot = url.rfind('.');
  return dot == std::string::npos ? "" : url.substr(dot + 1);
}

std::string ContentTypeOf(const std::string& ext) {
  if (ext == "gif") return "image/gif";
  if (ext == "png") return "image/png";
  if (ext == "bmp") return "image/bmp";
  if (ext == "svg") return "image/svg+xml";
  if (ext == "js") return "text/javascript; charset=utf-8";
  if (ext == "css") return "text/css; charset=utf-8";
  if (ext == "html") return "text/html; charset=utf-8";
  if (ext == "ttf") return "font/ttf";
  return "application/octet-stream";
}
}  // namespace

void RegisterInternalFile(const std::string& Resource, const std::string& URL) {
  if (URL.empty() || URL[0] != '/') throw Exception("An internal file's URL must start with '/': " + URL);
  auto bytes = FindResource(Resource);
  if (!bytes) throw Exception("Resource " + Resource + " not found");
  std::string tag = ETagOf(*bytes);
  Registry& r = Files();
  std::unique_lock lock(r.Lock);
  r.ByUrl[URL] = TEntry{Resource, std::move(tag)};
}

std::optional<TInternalFile> FindInternalFile(const std::string& URL) {
  Registry& r = Files();
  TEntry entry;
  {
    std::shared_lock lock(r.Lock);
    auto it = r.ByUrl.find(URL);
    if (it == r.ByUrl.end()) return std::nullopt;
    entry = it->second;
  }
  auto bytes = FindResource(entry.Resource);
  if (!bytes) return std::nullopt;
  std::string type = ContentTypeOf(Extension(URL));
  const bool cacheable = type.starts_with("image/") || type.starts_with("font/");
  return TInternalFile{*bytes, type, cacheable, std::move(entry.ETag)};
}

bool StillFresh(const TInternalFile& File, std::string_view IfNoneMatch) {
  // The comparison is weak (RFC 9110, 13.1.2): a W/ prefix on a tag the browser sends is ignored.
  while (!IfNoneMatch.empty()) {
    const std::size_t comma = IfNoneMatch.find(',');
    std::string_view tag = IfNoneMatch.substr(0, comma);
    while (!tag.empty() && (tag.front() == ' ' || tag.front() == '\t')) tag.remove_prefix(1);
    while (!tag.empty() && (tag.back() == ' ' || tag.back() == '\t')) tag.remove_suffix(1);
    if (tag.starts_with("W/")) tag.remove_prefix(2);
    if (tag == "*" || tag == File.ETag) return true;
    if (comma == std::string_view::npos) break;
    IfNoneMatch.remove_prefix(comma + 1);
  }
  return false;
}
