// TkelAuditTrail: the security manager's record of every change to the six security tables and
// of every sign-in, sign-out and session the server ended. It is on by default.
//
// A change through any path that writes a bound data set (the pages, the desktop and designer
// dialogs, application code) is recorded by the data set's write hook, inside the transaction
// that writes the row: the entry and its change commit together or not at all. The other events
// are recorded with Record, each in a transaction of its own.
//
// Entries form a keyed hash chain (audit_entry.h) in the table TableName ("audit_log" in the
// default schema): numbered in commit order, whichever server wrote them. The key is a setting
// of the application (SetKey), never stored in the database nor in a layout.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core_interface/audit_entry.h"
#include "data/dataset.h"
#include "rtl/persistent.h"

class TkelBindary;
class TkelSecurityManager;

// Which entries to read: each filter set narrows (exact names; times as "YYYY-MM-DD" or a
// longer UTC time, From inclusive and To exclusive). Entries come newest first (by time, then by
// sequence number), Limit at a time; with After set, those that come after that entry.
struct TkelAuditFilter {
  std::string Actor{};
  std::string Target{};
  std::string Action{};
  std::string From{};
  std::string To{};
  const TkelAuditEntry* After = nullptr;
  int Limit = 100;
};

struct TkelAuditVerification {
  std::int64_t Checked = 0;  // entries whose hash held, up to the break
  std::optional<TkelAuditBreak> Break;
  bool Intact() const { return !Break; }
};

class TkelAuditTrail : public TPersistent {
  KEL_CLASS
 public:
  explicit TkelAuditTrail(TkelSecurityManager& Manager);
  ~TkelAuditTrail() override;
  TkelAuditTrail(const TkelAuditTrail&) = delete;
  TkelAuditTrail& operator=(const TkelAuditTrail&) = delete;
  TPersistent* GetOwner() const override;

  // Published: an application may turn the trail off or name another table.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  const std::string& TableName() const { return FTableName; }
  void SetTableName(const std::string& Value);

  // Settings of the running application, never stored with a layout.
  // The chain's key: 16 to 64 bytes; empty chains the entries without a key (see README).
  void SetKey(std::string Value);
  // The server's name in each entry (several servers may share one database).
  const std::string& ServerName() const { return FServerName; }
  void SetServerName(std::string Value) { FServerName = std::move(Value); }
  // The client whose request acts; empty when none does.
  const std::string& ClientAddress() const { return FClientAddress; }
  void SetClientAddress(std::string Value) { FClientAddress = std::move(Value); }
  // Who acts when nobody is signed in to the manager: by default the program and its
  // operating-system user ("kelsec-designer (os user ann)").
  void SetTool(std::string Value) { FTool = std::move(Value); }
  // The signed-in user of the manager, else the tool.
  std::string ActingUser() const;

  // Records an event that changes no bound row, in a transaction of its own; Details is a JSON
  // object. Does nothing while the trail is off.
  void Record(const std::string& Action, const std::string& Target, const std::string& Details = "{}");
  // JSON object text of string values, for Record's Details.
  static std::string Details(const std::map<std::string, std::string>& Values);

  std::vector<TkelAuditEntry> Read(const TkelAuditFilter& Filter);
  // Walks the whole chain from its oldest kept entry.
  TkelAuditVerification Verify();
  // Deletes the entries older than Days days and records the deletion, with what the chain needs
  // to be verified from the oldest entry kept. Answers how many entries went.
  std::int64_t DeleteOlderThan(int Days);
  // The same for the entries older than a UTC time ("YYYY-MM-DDTHH:MM:SS.mmmZ").
  std::int64_t DeleteBefore(const std::string& Cutoff);

  // Puts the trail's write hook on the data set that Binding now leads to, once, and takes it off
  // the one it led to before; the manager calls it whenever a binding reaches its data set.
  void Watch(const TkelBindary& Binding);

 private:
  struct TWatch {
    TComponentRef<TDataSet> DataSet;
    int Subscription = 0;
  };

 public:
  // An entry as the next one chains to it.
  struct TLink {
    std::int64_t Seq;
    std::string Hash;
  };
  // The newest entry that a trail of this process appended to a table of one database on
  // PostgreSQL, or was told of, and the transaction that appended it: shared by a server's
  // sessions, and only a hint, which the database checks.
  struct THint {
    std::optional<TLink> Newest;
    std::optional<std::uint64_t> Transaction;
  };

 private:
  // The newest entry committed; none in an empty trail.
  std::optional<TLink> Newest(TSqlTransaction& Transaction) const;
  // The entry in Transaction, chained to Previous (the newest committed unless given; on
  // PostgreSQL, in the default schema's table, through its functions, sent with the next
  // statement or the commit).
  void Append(TSqlTransaction& Transaction, const std::string& Action, const std::string& Target, const std::string& Details,
              std::optional<TLink> Previous = std::nullopt);
  // Numbers Entry as the one after Link (the first without one) and hashes it chained to it.
  void ChainTo(TkelAuditEntry& Entry, const std::optional<TLink>& Link) const;
  // Appends Entry through the schema's function, chained to Newest or, when that is no longer
  // the newest, to the one the function answers; a round trip each.
  void AppendChained(TSqlTransaction& Transaction, TkelAuditEntry& Entry, std::optional<TLink> Newest);
  static THint NewestHint(const std::string& Database, const std::string& Table);
  void SetNewestHint(const TSqlTransaction& Transaction, const TLink& Newest) const;
  // Runs Body in a transaction of its own on the users data set (see TDataSet::RunInTransaction).
  void InTransaction(const std::function<void(TSqlTransaction&)>& Body, bool Writes, bool MayRunAgain = false);

  TkelSecurityManager& FManager;
  bool FEnabled = true;
  std::string FTableName = "audit_log";
  std::string FKey;
  std::string FServerName;
  std::string FClientAddress;
  std::string FTool;
  std::map<const TkelBindary*, TWatch> FWatches;
  // A sign-in to record with the write of its stamp (see ExpectSignIn).
  std::optional<std::string> FSignIn;
  bool FSignInRecorded = false;

 public:
  // The next write of the users data set is the stamp of this user's sign-in: "signin.success"
  // is recorded in its transaction. Answers whether it was (no stamp column written, no entry).
  void ExpectSignIn(const std::string& UserName) {
    FSignIn = UserName;
    FSignInRecorded = false;
  }
  bool TakeUnrecordedSignIn() {
    const bool unrecorded = FSignIn && !FSignInRecorded;
    FSignIn.reset();
    FSignInRecorded = false;
    return unrecorded;
  }
};
