#include "audit_key.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <fstream>
#include <thread>

#include "rtl/exception.h"

namespace {
constexpr std::size_t kKeyDigits = 64;

bool IsKey(const std::string& Text) {
  if (Text.size() != kKeyDigits) return false;
  for (const char c : Text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Makes the file with a new key unless it exists; another server may be making it at once.
void CreateKeyFile(const std::string& Path) {
  const int fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return;
    throw Exception("Cannot create the audit key file " + Path);
  }
  std::array<unsigned char, kKeyDigits / 2> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  std::string hex(kKeyDigits + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), bytes.data(), bytes.size());
  sodium_memzero(bytes.data(), bytes.size());
  hex.back() = '\n';
  const bool written = ::write(fd, hex.data(), hex.size()) == static_cast<ssize_t>(hex.size()) && ::fsync(fd) == 0;
  sodium_memzero(hex.data(), hex.size());
  ::close(fd);
  if (!written) throw Exception("Cannot write the audit key file " + Path);
}
}  // namespace

std::string LoadOrCreateAuditKey(const std::string& Path) {
  CreateKeyFile(Path);
  // A file another server is still writing reads short for a moment.
  for (int attempt = 0; attempt < 50; ++attempt) {
    std::ifstream in(Path);
    if (!in) throw Exception("Cannot read the audit key file " + Path);
    std::string key;
    std::getline(in, key);
    if (IsKey(key)) return key;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  throw Exception("The audit key file " + Path + " does not hold 64 hexadecimal digits");
}
