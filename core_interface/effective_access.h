// Effective access: which permissions a user holds and why, and who holds a permission. Read from
// the tables' shared snapshots through the same bindings and the same matching (exact text of the
// key columns) that HasPermission uses, so that a user holds a permission for HasPermission
// exactly when the user is enabled and EffectivePermissions lists it.
//
// A snapshot holds the immutable record sets of the users, user-permission, membership and
// group-permission tables as they stood when it was taken (all of their rows, or those that one
// user's access depends on); it may be kept and read from any thread (an export streams from it
// after the request that took it has ended).
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/record_set.h"

class TkelSecurityManager;

// Where a permission comes from: a grant to the user itself and the groups (in membership row
// order) that grant it to a group the user is a member of.
struct TkelAccessSources {
  bool Direct = false;
  std::vector<std::string> Groups;
  bool Empty() const { return !Direct && Groups.empty(); }
  bool operator==(const TkelAccessSources&) const = default;
};

struct TkelEffectivePermission {
  std::string Permission;
  TkelAccessSources Sources;
};

struct TkelAccessUser {
  std::string UserName;
  std::string FullName;
  bool Enabled = true;  // as HasPermission reads it: a null flag is disabled
};

struct TkelPermissionHolder {
  TkelAccessUser User;
  TkelAccessSources Sources;
};

// A change to one user's access, before it is stored: a grant to the user given or taken, or
// the user put into a group or taken out of one.
struct TkelAccessChange {
  enum TKind { GrantPermission, RevokePermission, AddMember, RemoveMember };
  TKind Kind;
  std::string Name;  // the permission, or the group
  bool operator==(const TkelAccessChange&) const = default;
};

// What a change would do to a user's effective permissions: the names it would add and those
// the user would no longer hold by any source, each by name.
struct TkelAccessDiff {
  std::vector<std::string> Gained;
  std::vector<std::string> Lost;
};

class TkelAccessSnapshot {
  struct TColumn {
    int Index = -1;  // -1: a column left unnamed
    TFieldType Type = ftString;
    bool operator==(const TColumn&) const = default;
  };

 public:
  // Takes the current records of the four tables (each data set is opened when closed and sees
  // every commit, as FindRecord does). Raises as the bindings do for a missing data source or a
  // misnamed column.
  explicit TkelAccessSnapshot(TkelSecurityManager& Manager);
  // What one user's access depends on, as committed now: a table's shared records while no commit
  // came since they were read, else only the rows of that user (and the grants of the user's
  // groups) read from the table by value, so that the first question after a change does not read
  // whole tables again. Answers FindUser, EffectivePermissions, SourcesOf, Holds and GroupsOf for
  // that user as the full snapshot does; the other questions may see only those rows.
  static TkelAccessSnapshot OfUser(TkelSecurityManager& Manager, const std::string& UserName);

  // Users in row order of the users table.
  int UserCount() const { return FUsers.Rows->Count(); }
  TkelAccessUser UserAt(int Index) const;
  std::optional<TkelAccessUser> FindUser(const std::string& UserName) const;

  // Every permission the user holds, by name (byte order), with its sources. A user who is not
  // in the users table holds nothing.
  std::vector<TkelEffectivePermission> EffectivePermissions(const std::string& UserName) const;
  // Every user who holds the permission, by user name, with the sources; disabled users are
  // listed and marked.
  std::vector<TkelPermissionHolder> HoldersOf(const std::string& Permission) const;
  // What Change would do to the user's effective permissions, worked out as EffectivePermissions
  // on the rows as they would be.
  TkelAccessDiff WhatIf(const std::string& UserName, const TkelAccessChange& Change) const;
  TkelAccessSources SourcesOf(const std::string& UserName, const std::string& Permission) const;
  // What HasPermission answers for a signed-in user of that name.
  bool Holds(const std::string& UserName, const std::string& Permission) const;
  // The names of the groups the user is a member of, in membership row order.
  std::vector<std::string> GroupsOf(const std::string& UserName) const;
  // Every permission name granted to a user or a group, by name.
  std::vector<std::string> GrantedPermissions() const;
  // The groups that have members, by name, and a group's members in membership row order.
  std::vector<std::string> GroupsWithMembers() const;
  std::vector<std::string> MembersOf(const std::string& GroupName) const;

  // What names the records and columns a snapshot was read from, without keeping the records.
  class TStamp {
    friend class TkelAccessSnapshot;
    std::array<std::weak_ptr<const TRecordSet>, 4> FTables;
    std::array<TColumn, 9> FColumns;
  };
  TStamp Stamp() const;
  // Whether this snapshot was read from the same shared records of the four tables through the
  // same columns as the one Stamp came from, so that every answer of one is the answer of the
  // other. A commit since (by any connection the data sets see) gives new records.
  bool ReadFrom(const TStamp& Stamp) const;

 private:
  TkelAccessSnapshot(TkelSecurityManager& Manager, const std::string* UserName);
  struct TTable {
    std::shared_ptr<const TRecordSet> Rows;
    // The record numbers whose column text is Text, in row order; empty when none.
    const std::vector<int>& Matching(const TColumn& Column, const std::string& Text) const;
    std::string Text(int RecNo, const TColumn& Column) const;
  };
  // The user's effective permissions by name, with Change applied first when given.
  std::map<std::string, TkelAccessSources> Collect(const std::string& UserName, const TkelAccessChange* Change) const;
  // Calls Each for every permission granted to Owner in Grants.
  void EachGrant(const TTable& Grants, const TColumn& Owner, const TColumn& Permission, const std::string& Name,
                 const std::function<void(const std::string&)>& Each) const;

  TTable FUsers, FUserGrants, FMembers, FGroupGrants;
  TColumn FUserName, FFullName, FEnabled;
  TColumn FUserGrantUser, FUserGrantPermission;
  TColumn FMemberUser, FMemberGroup;
  TColumn FGroupGrantGroup, FGroupGrantPermission;
};
