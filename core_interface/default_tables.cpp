#include "core_interface/default_tables.h"

#include "core_interface/group_bindary.h"
#include "core_interface/membership_bindary.h"
#include "core_interface/permission_bindary.h"
#include "core_interface/schema.h"
#include "core_interface/security_manager.h"
#include "core_interface/user_bindary.h"
#include "data/pg_table.h"
#include "data/sqlite_table.h"
#include "rtl/datetime.h"

namespace {
template <class TTable, class TConnection>
TDataSource* Source(TkelSecurityManager& Manager, TConnection& Connection, const char* TableName) {
  auto* table = Make<TTable>(&Manager);
  table->SetConnection(&Connection);
  table->SetTableName(TableName);
  auto* source = Make<TDataSource>(&Manager);
  source->SetDataSet(table);
  return source;
}

template <class TTable, class TConnection>
void Bind(TkelSecurityManager& Manager, TConnection& Connection) {
  TkelUserBindary& users = *Manager.UserBindary();
  TkelGroupBindary& groups = *Manager.GroupBindary();
  users.SetDataSource(Source<TTable>(Manager, Connection, SecurityTables::Users));
  users.UserPermissions()->SetDataSource(Source<TTable>(Manager, Connection, SecurityTables::UserPermissions));
  groups.SetDataSource(Source<TTable>(Manager, Connection, SecurityTables::Groups));
  groups.GroupPermissions()->SetDataSource(Source<TTable>(Manager, Connection, SecurityTables::GroupPermissions));
  groups.GroupMembershipBindary()->SetDataSource(Source<TTable>(Manager, Connection, SecurityTables::GroupMembers));
  Manager.PermissionBindary()->SetDataSource(Source<TTable>(Manager, Connection, SecurityTables::Permissions));
}
}  // namespace

void BindDefaultTables(TkelSecurityManager& Manager, TSQLiteConnection& Connection) {
  Bind<TSQLiteTable>(Manager, Connection);
}

void BindDefaultTables(TkelSecurityManager& Manager, TPgConnection& Connection) { Bind<TPgTable>(Manager, Connection); }

bool AddFirstAdministrator(TkelSecurityManager& Manager, const std::string& UserName, const std::string& Password) {
  static constexpr const char* kSecurityAdmin = "SecurityAdmin";
  TkelUserBindary& users = *Manager.UserBindary();
  TDataSet& userRows = users.OpenDataSet();
  if (!userRows.IsEmpty()) return false;
  if (Password.empty()) throw Exception("The first administrator needs a password");
  TkelPermissionBindary& permissions = *Manager.PermissionBindary();
  TDataSet& permissionRows = permissions.OpenDataSet();
  if (!permissions.FindRecord(Variant(kSecurityAdmin))) {
    permissionRows.Append();
    permissionRows.FieldByName(permissions.KeyField())->SetAsString(kSecurityAdmin);
    permissionRows.Post();
  }
  userRows.Append();
  userRows.FieldByName(users.UserNameField())->SetAsString(UserName);
  userRows.FieldByName(users.PasswordField())->SetAsString(Password);
  if (TField* enabled = users.OptionalField(users.EnabledField())) enabled->SetAsBoolean(true);
  if (TField* count = users.OptionalField(users.AccessCountField())) count->SetAsInteger(0);
  if (TField* date = users.OptionalField(users.CreatedDateField())) date->SetAsDateTime(Date());
  if (TField* time = users.OptionalField(users.CreatedTimeField())) time->SetAsDateTime(Time());
  userRows.Post();
  users.UserPermissions()->GrantPermission(UserName, kSecurityAdmin);
  return true;
}
