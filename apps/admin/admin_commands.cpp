#include "admin_commands.h"

#include <algorithm>
#include <map>
#include <ostream>

#include "admin_database.h"
#include "core_interface/security_manager.h"
#include "rtl/datetime.h"
#include "rtl/exception.h"
#include "security_document.h"

namespace {
std::string Quoted(const std::string& Name) { return nlohmann::json(Name).dump(); }

TkelUserBindary& Users(TAdminDatabase& Database) { return *Database.Manager().UserBindary(); }
TkelGroupBindary& Groups(TAdminDatabase& Database) { return *Database.Manager().GroupBindary(); }

// Positions the binding on the row of Name; raises "There is no user "x"." when there is none.
void RequireRow(TkelBindary& Binding, const std::string& Noun, const std::string& Name) {
  if (!Binding.FindRecord(Variant(Name))) throw Exception("There is no " + Noun + " " + Quoted(Name) + ".");
}

void RequireNoRow(TkelBindary& Binding, const std::string& Noun, const std::string& Name) {
  if (Binding.FindRecord(Variant(Name))) throw Exception("There is a " + Noun + " " + Quoted(Name) + " already.");
}

void SetOptional(TkelBindary& Binding, const std::string& Field, const std::optional<std::string>& Value) {
  if (TField* f = Binding.OptionalField(Field)) Value ? f->SetAsString(*Value) : f->Clear();
}

// The plain permission rows (those of no form) by name.
bool FindPlainPermission(TAdminDatabase& Database, const std::string& Name) {
  TkelPermissionBindary& p = *Database.Manager().PermissionBindary();
  TDataSet& rows = p.OpenDataSet();
  rows.First();
  return rows.Locate(p.KeyField() + ";" + p.FormNameField(), Variant(Variant::Array{Variant(Name), Variant("")}));
}
}  // namespace

void AddUser(TAdminDatabase& Database, const std::string& Name, const std::optional<std::string>& FullName,
             bool Enabled, const std::string& Password) {
  TkelUserBindary& users = Users(Database);
  RequireNoRow(users, "user", Name);
  users.StoreRow(true, [&] {
    users.OpenDataSet().FieldByName(users.UserNameField())->SetAsString(Name);
    SetOptional(users, users.FullNameField(), FullName);
    users.OpenDataSet().FieldByName(users.PasswordField())->SetAsString(Password);
    if (TField* f = users.OptionalField(users.EnabledField())) f->SetAsBoolean(Enabled);
    if (TField* f = users.OptionalField(users.AccessCountField())) f->SetAsInteger(0);
    if (TField* f = users.OptionalField(users.CreatedDateField())) f->SetAsDateTime(Date());
    if (TField* f = users.OptionalField(users.CreatedTimeField())) f->SetAsDateTime(Time());
  });
}

void EditUser(TAdminDatabase& Database, const std::string& Name, const TUserChange& Change) {
  TkelUserBindary& users = Users(Database);
  if (Change.NewName && *Change.NewName != Name) RequireNoRow(users, "user", *Change.NewName);
  RequireRow(users, "user", Name);
  users.StoreRow(false, [&] {
    if (Change.NewName) users.OpenDataSet().FieldByName(users.UserNameField())->SetAsString(*Change.NewName);
    if (Change.FullName) SetOptional(users, users.FullNameField(), Change.FullName);
  });
}

void RemoveUser(TAdminDatabase& Database, const std::string& Name) {
  TkelUserBindary& users = Users(Database);
  RequireRow(users, "user", Name);
  users.OpenDataSet().Delete();
}

void SetUserEnabled(TAdminDatabase& Database, const std::string& Name, bool Enabled) {
  TkelUserBindary& users = Users(Database);
  RequireRow(users, "user", Name);
  users.StoreRow(false, [&] { users.OpenDataSet().FieldByName(users.EnabledField())->SetAsBoolean(Enabled); });
}

void SetUserPassword(TAdminDatabase& Database, const std::string& Name, const std::string& Password) {
  if (Password.empty()) throw Exception("The password is empty; nothing was changed.");
  TkelUserBindary& users = Users(Database);
  RequireRow(users, "user", Name);
  users.StoreRow(false, [&] { users.OpenDataSet().FieldByName(users.PasswordField())->SetAsString(Password); });
}

void AddGroup(TAdminDatabase& Database, const std::string& Name, const std::optional<std::string>& Description) {
  TkelGroupBindary& groups = Groups(Database);
  RequireNoRow(groups, "group", Name);
  groups.StoreRow(true, [&] {
    groups.OpenDataSet().FieldByName(groups.GroupNameField())->SetAsString(Name);
    SetOptional(groups, groups.GroupDescriptionField(), Description);
  });
}

void RemoveGroup(TAdminDatabase& Database, const std::string& Name) {
  TkelGroupBindary& groups = Groups(Database);
  RequireRow(groups, "group", Name);
  groups.OpenDataSet().Delete();
}

void AddMember(TAdminDatabase& Database, const std::string& User, const std::string& Group) {
  RequireRow(Users(Database), "user", User);
  RequireRow(Groups(Database), "group", Group);
  if (!Groups(Database).GroupMembershipBindary()->AddMember(User, Group))
    throw Exception("The user " + Quoted(User) + " is a member of the group " + Quoted(Group) + " already.");
}

void RemoveMember(TAdminDatabase& Database, const std::string& User, const std::string& Group) {
  if (!Groups(Database).GroupMembershipBindary()->RemoveMember(User, Group))
    throw Exception("The user " + Quoted(User) + " is no member of the group " + Quoted(Group) + ".");
}

namespace {
TkelAccessBindary& Grants(TAdminDatabase& Database, bool ToGroup) {
  if (ToGroup) return *Groups(Database).GroupPermissions();
  return *Users(Database).UserPermissions();
}
}  // namespace

void Grant(TAdminDatabase& Database, bool ToGroup, const std::string& Owner, const std::string& Permission) {
  const char* noun = ToGroup ? "group" : "user";
  if (ToGroup)
    RequireRow(Groups(Database), noun, Owner);
  else
    RequireRow(Users(Database), noun, Owner);
  if (!FindPlainPermission(Database, Permission))
    throw Exception("There is no permission " + Quoted(Permission) + "; add it first with: permission add.");
  if (!Grants(Database, ToGroup).GrantPermission(Owner, Permission))
    throw Exception(std::string("The ") + noun + " " + Quoted(Owner) + " holds " + Quoted(Permission) + " already.");
}

void Revoke(TAdminDatabase& Database, bool ToGroup, const std::string& Owner, const std::string& Permission) {
  if (!Grants(Database, ToGroup).RevokePermission(Owner, Permission))
    throw Exception(std::string("The ") + (ToGroup ? "group " : "user ") + Quoted(Owner) + " does not hold " +
                    Quoted(Permission) + ".");
}

void AddPermission(TAdminDatabase& Database, const std::string& Name) {
  if (FindPlainPermission(Database, Name)) throw Exception("There is a permission " + Quoted(Name) + " already.");
  TkelPermissionBindary& p = *Database.Manager().PermissionBindary();
  p.StoreRow(true, [&] {
    p.OpenDataSet().FieldByName(p.KeyField())->SetAsString(Name);
    p.OpenDataSet().FieldByName(p.FormNameField())->SetAsString("");
  });
}

void RemovePermission(TAdminDatabase& Database, const std::string& Name) {
  if (!FindPlainPermission(Database, Name)) throw Exception("There is no permission " + Quoted(Name) + ".");
  Database.RunInOneTransaction([&] {
    Database.Manager().PermissionBindary()->OpenDataSet().Delete();
    for (bool toGroup : {false, true}) {
      TkelAccessBindary& grants = Grants(Database, toGroup);
      TDataSet& rows = grants.OpenDataSet();
      std::vector<std::string> owners;
      for (rows.First(); !rows.Eof(); rows.Next())
        if (rows.FieldByName(grants.PermissionField())->AsString() == Name)
          owners.push_back(rows.FieldByName(grants.OwnerField())->AsString());
      for (const std::string& owner : owners) grants.RevokePermission(owner, Name);
    }
  });
}

namespace {
// UTF-8 text's width in code points.
std::size_t Width(const std::string& Text) {
  return static_cast<std::size_t>(std::count_if(Text.begin(), Text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

void PrintColumns(std::ostream& Out, const std::vector<std::vector<std::string>>& Rows) {
  std::vector<std::size_t> widths;
  for (const auto& row : Rows)
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (widths.size() <= i) widths.push_back(0);
      widths[i] = std::max(widths[i], Width(row[i]));
    }
  for (const auto& row : Rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      if (i + 1 < row.size()) line += std::string(widths[i] - Width(row[i]) + 2, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    Out << line << '\n';
  }
}

std::string Joined(const std::optional<std::string>& Date, const std::optional<std::string>& Time) {
  if (!Date) return "-";
  return Time ? *Date + " " + *Time : *Date;
}
}  // namespace

void List(TAdminDatabase& Database, TListKind Kind, bool Json, std::ostream& Out) {
  const TSecurityDocument doc = ReadDocument(Database, false);
  if (Json) {
    const char* key = Kind == TListKind::Users ? "users" : Kind == TListKind::Groups ? "groups" : "permissions";
    Out << ToJson(doc)[key].dump(2) << '\n';
    return;
  }
  std::vector<std::vector<std::string>> rows;
  if (Kind == TListKind::Users) {
    std::map<std::string, int> groupsOf;
    for (const TGroupEntry& g : doc.Groups)
      for (const std::string& member : g.Members) ++groupsOf[member];
    rows.push_back({"NAME", "FULL NAME", "ENABLED", "GROUPS", "PERMISSIONS", "LAST ACCESS"});
    for (const TUserEntry& u : doc.Users)
      rows.push_back({u.Name, u.FullName.value_or(""), u.Enabled ? "yes" : "no", std::to_string(groupsOf[u.Name]),
                      std::to_string(u.Permissions.size()), Joined(u.LastAccessDate, u.LastAccessTime)});
  } else if (Kind == TListKind::Groups) {
    rows.push_back({"NAME", "MEMBERS", "PERMISSIONS", "DESCRIPTION"});
    for (const TGroupEntry& g : doc.Groups)
      rows.push_back(
          {g.Name, std::to_string(g.Members.size()), std::to_string(g.Permissions.size()), g.Description.value_or("")});
  } else {
    rows.push_back({"NAME", "FORM", "ITEMS"});
    for (const TPermissionEntry& p : doc.Permissions) rows.push_back({p.Name, p.Form, p.Items.value_or("")});
  }
  PrintColumns(Out, rows);
}
