#include "core_interface/audit_entry.h"

#include <sodium.h>

#include <array>

#include "rtl/exception.h"

namespace {
void Update(crypto_generichash_state& State, const std::string& Part) {
  // Each part goes in with its length first, so no shift of text between parts hashes alike.
  std::array<unsigned char, 8> length{};
  std::uint64_t size = Part.size();
  for (auto& byte : length) {
    byte = static_cast<unsigned char>(size & 0xff);
    size >>= 8;
  }
  crypto_generichash_update(&State, length.data(), length.size());
  crypto_generichash_update(&State, reinterpret_cast<const unsigned char*>(Part.data()), Part.size());
}
}  // namespace

std::string AuditEntryHash(const TkelAuditEntry& Entry, const std::string& PreviousHash, const std::string& Key) {
  if (!Key.empty() && (Key.size() < crypto_generichash_KEYBYTES_MIN || Key.size() > crypto_generichash_KEYBYTES_MAX))
    throw Exception("The audit trail's key must be 16 to 64 bytes long.");
  crypto_generichash_state state;
  crypto_generichash_init(&state, Key.empty() ? nullptr : reinterpret_cast<const unsigned char*>(Key.data()), Key.size(),
                          crypto_generichash_BYTES);
  for (const std::string* part : {&Entry.Time, &Entry.Actor, &Entry.ClientAddress, &Entry.ServerName, &Entry.Action,
                                  &Entry.Target, &Entry.Details, &PreviousHash})
    Update(state, *part);
  std::array<unsigned char, crypto_generichash_BYTES> digest{};
  crypto_generichash_final(&state, digest.data(), digest.size());
  std::string hex(digest.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
  hex.pop_back();
  return hex;
}

std::string TkelAuditBreak::Message() const {
  const std::string at = "entry " + std::to_string(Seq);
  switch (Kind) {
    case Changed: return "The audit trail was changed at " + at + ".";
    case Removed: return "The audit trail lacks " + at + ": it was removed.";
    case Inserted: return "The audit trail has an entry put in by hand at " + at + ".";
  }
  return {};
}

TkelAuditVerifier::TkelAuditVerifier(std::int64_t PreviousSeq, std::string PreviousHash, std::string Key)
    : FPreviousSeq(PreviousSeq), FPreviousHash(std::move(PreviousHash)), FKey(std::move(Key)) {}

bool TkelAuditVerifier::Feed(const TkelAuditEntry& Entry) {
  if (FBreak) return false;
  if (FSuspect) {
    // The suspect is one put in when this entry chains to the one before it.
    const bool skipsSuspect = AuditEntryHash(Entry, FPreviousHash, FKey) == Entry.Hash;
    FBreak = TkelAuditBreak{FSuspect->Seq, skipsSuspect ? TkelAuditBreak::Inserted : TkelAuditBreak::Changed};
    return false;
  }
  if (Entry.Seq != FPreviousSeq + 1) {
    FBreak = TkelAuditBreak{FPreviousSeq + 1, TkelAuditBreak::Removed};
    return false;
  }
  if (AuditEntryHash(Entry, FPreviousHash, FKey) != Entry.Hash) {
    FSuspect = Entry;
    return true;
  }
  FPreviousSeq = Entry.Seq;
  FPreviousHash = Entry.Hash;
  ++FChecked;
  return true;
}

void TkelAuditVerifier::Finish() {
  if (FSuspect && !FBreak) FBreak = TkelAuditBreak{FSuspect->Seq, TkelAuditBreak::Changed};
}
