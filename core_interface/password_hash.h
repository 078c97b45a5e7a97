// Password hashes: salted Argon2id in libsodium's self-describing string form
// ("$argon2id$v=19$m=65536,t=2,p=1$salt$hash"), made with the interactive cost limits.
#pragma once

#include <string>

// A fresh hash of Password; raises Exception when libsodium cannot make one (out of memory).
std::string HashPassword(const std::string& Password);
// True when Hash is a hash of Password. An empty or malformed Hash answers false after the same
// work as a real check, so the time taken does not tell a missing user or hash from a wrong
// password.
bool VerifyPassword(const std::string& Hash, const std::string& Password);
// Overwrites the text's characters, for copies of a typed password that are done with.
void WipeText(std::string& Text) noexcept;

// Wipes and empties Text when the scope ends, however it ends: for a typed password that must not
// outlive the work it was typed for.
class TWipeOnExit {
 public:
  explicit TWipeOnExit(std::string& Text) noexcept : FText(Text) {}
  ~TWipeOnExit() {
    WipeText(FText);
    FText.clear();
  }
  TWipeOnExit(const TWipeOnExit&) = delete;
  TWipeOnExit& operator=(const TWipeOnExit&) = delete;

 private:
  std::string& FText;
};
