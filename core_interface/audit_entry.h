// One entry of the audit trail and the keyed hash chain over the entries.
//
// Each entry's hash is libsodium's generic hash (BLAKE2b), keyed with the trail's key, over the
// entry's content and the previous entry's hash, so an entry changed, removed or put in between
// by someone without the key breaks the chain from there on. Verification walks the entries in
// sequence order and reports the first one at which the chain breaks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct TkelAuditEntry {
  std::int64_t Seq = 0;
  std::string Time;           // UTC, "YYYY-MM-DDTHH:MM:SS.mmmZ"
  std::string Actor;          // the acting user, or a tool and its operating-system user
  std::string ClientAddress;  // empty when the change came from no client
  std::string ServerName;
  std::string Action;  // "user.added", "signin.failure", ...
  std::string Target;  // the user, group, permission or policy acted on
  std::string Details;  // a JSON object
  std::string Hash;    // hex
};

// The hash of Entry's content (all but Seq and Hash) chained to PreviousHash (hex; empty before
// the first entry). An empty Key hashes without a key, which proves nothing against a deliberate
// change; any other key must be 16 to 64 bytes (Exception otherwise).
std::string AuditEntryHash(const TkelAuditEntry& Entry, const std::string& PreviousHash, const std::string& Key);

// The first break in a chain: the sequence number and what is wrong there.
struct TkelAuditBreak {
  enum TKind { Changed, Removed, Inserted };
  std::int64_t Seq;
  TKind Kind;
  std::string Message() const;
};

// Checks entries fed in ascending sequence order. Start with the sequence number and hash of the
// entry just before the first one fed (0 and "" for a chain from its beginning, or what a
// retention entry recorded of the last entry it deleted).
class TkelAuditVerifier {
 public:
  TkelAuditVerifier(std::int64_t PreviousSeq, std::string PreviousHash, std::string Key);
  // False once a break is found (Break() then says where); later entries are not looked at.
  bool Feed(const TkelAuditEntry& Entry);
  // Call after the last entry: an entry held back to tell an inserted one from a changed one.
  void Finish();
  const std::optional<TkelAuditBreak>& Break() const { return FBreak; }
  std::int64_t Checked() const { return FChecked; }

 private:
  std::int64_t FPreviousSeq;
  std::string FPreviousHash;
  std::string FKey;
  // An entry whose hash failed: the next one tells whether it was put in (the next one chains
  // to the entry before it) or changed.
  std::optional<TkelAuditEntry> FSuspect;
  std::optional<TkelAuditBreak> FBreak;
  std::int64_t FChecked = 0;
};
