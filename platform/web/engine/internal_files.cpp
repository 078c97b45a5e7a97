#include "web/engine/internal_files.h"

#include <map>
#include <mutex>
#include <shared_mutex>

#include "rtl/exception.h"
#include "rtl/resources.h"

namespace {
struct Registry {
  std::shared_mutex Lock;
  std::map<std::string, std::string, std::less<>> ResourceByUrl;
};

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
  return "application/octet-stream";
}
}  // namespace

void RegisterInternalFile(const std::string& Resource, const std::string& URL) {
  if (URL.empty() || URL[0] != '/') throw Exception("An internal file's URL must start with '/': " + URL);
  if (!FindResource(Resource)) throw Exception("Resource " + Resource + " not found");
  Registry& r = Files();
  std::unique_lock lock(r.Lock);
  r.ResourceByUrl[URL] = Resource;
}

std::optional<TInternalFile> FindInternalFile(const std::string& URL) {
  Registry& r = Files();
  std::string resource;
  {
    std::shared_lock lock(r.Lock);
    auto it = r.ResourceByUrl.find(URL);
    if (it == r.ResourceByUrl.end()) return std::nullopt;
    resource = it->second;
  }
  auto bytes = FindResource(resource);
  if (!bytes) return std::nullopt;
  std::string type = ContentTypeOf(Extension(URL));
  return TInternalFile{*bytes, type, type.rfind("image/", 0) == 0};
}
