// The commands of kelsec-admin on an open security database. Every change goes through the
// security manager's bindings, so the core's name rules and password policy apply; each raises
// Exception with a plain message, changing nothing, when the change cannot be made.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

class TAdminDatabase;

struct TUserChange {
  std::optional<std::string> FullName;
  std::optional<std::string> NewName;
};

void AddUser(TAdminDatabase& Database, const std::string& Name, const std::optional<std::string>& FullName,
             bool Enabled, const std::string& Password);
void EditUser(TAdminDatabase& Database, const std::string& Name, const TUserChange& Change);
void RemoveUser(TAdminDatabase& Database, const std::string& Name);
void SetUserEnabled(TAdminDatabase& Database, const std::string& Name, bool Enabled);
void SetUserPassword(TAdminDatabase& Database, const std::string& Name, const std::string& Password);

void AddGroup(TAdminDatabase& Database, const std::string& Name, const std::optional<std::string>& Description);
void RemoveGroup(TAdminDatabase& Database, const std::string& Name);
void AddMember(TAdminDatabase& Database, const std::string& User, const std::string& Group);
void RemoveMember(TAdminDatabase& Database, const std::string& User, const std::string& Group);

// Grants to or revokes from a user, or a group when ToGroup is set. A grant needs the permission
// to exist (`permission add`), so a mistyped name is refused.
void Grant(TAdminDatabase& Database, bool ToGroup, const std::string& Owner, const std::string& Permission);
void Revoke(TAdminDatabase& Database, bool ToGroup, const std::string& Owner, const std::string& Permission);

void AddPermission(TAdminDatabase& Database, const std::string& Name);
// Removes the plain permission and every grant of it.
void RemovePermission(TAdminDatabase& Database, const std::string& Name);

// The lists: aligned columns under a heading, or a JSON array (the document's entries).
enum class TListKind { Users, Groups, Permissions };
void List(TAdminDatabase& Database, TListKind Kind, bool Json, std::ostream& Out);
