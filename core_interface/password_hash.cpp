#include "core_interface/password_hash.h"

#include <sodium.h>

#include "rtl/exception.h"

namespace {
constexpr const char* kArgon2idPrefix = "$argon2id$";

void InitSodium() {
  // sodium_init is safe to call repeatedly and from several threads; a static keeps it to once.
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw Exception("The password library could not be initialised.");
}

// A hash of a random text that no password is checked against, so that checking a user with
// no stored hash costs as much as checking one with a hash.
const std::string& DummyHash() {
  static const std::string hash = [] {
    unsigned char random[16];
    randombytes_buf(random, sizeof random);
    return HashPassword(std::string(reinterpret_cast<const char*>(random), sizeof random));
  }();
  return hash;
}

bool IsArgon2idHash(const std::string& Hash) {
  return Hash.size() < crypto_pwhash_STRBYTES && Hash.starts_with(kArgon2idPrefix);
}
}  // namespace

std::string HashPassword(const std::string& Password) {
  InitSodium();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, Password.data(), Password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw Exception("The password could not be hashed (out of memory).");
  return out;
}

bool VerifyPassword(const std::string& Hash, const std::string& Password) {
  InitSodium();
  const bool usable = IsArgon2idHash(Hash);
  const std::string& checked = usable ? Hash : DummyHash();
  const bool match = crypto_pwhash_str_verify(checked.c_str(), Password.data(), Password.size()) == 0;
  return usable && match;
}

void WipeText(std::string& Text) noexcept {
  if (!Text.empty()) sodium_memzero(Text.data(), Text.size());
  Text.clear();
}
