#include "session_security.h"

#include "core_interface/schema.h"
#include "core_interface/security_manager.h"
#include "data/sqlite_table.h"

namespace {
TDataSource* Table(TComponent& owner, TSQLiteConnection* connection, const char* name) {
  auto* table = Make<TSQLiteTable>(&owner);
  table->SetConnection(connection);
  table->SetTableName(name);
  auto* source = Make<TDataSource>(&owner);
  source->SetDataSet(table);
  return source;
}
}  // namespace

TkelSecurityManager* BindSecurityManager(TComponent& Owner, TSQLiteConnection& Connection) {
  auto* manager = Make<TkelSecurityManager>(&Owner);
  TSQLiteConnection* c = &Connection;
  manager->UserBindary()->SetDataSource(Table(Owner, c, SecurityTables::Users));
  manager->UserBindary()->UserPermissions()->SetDataSource(Table(Owner, c, SecurityTables::UserPermissions));
  manager->GroupBindary()->SetDataSource(Table(Owner, c, SecurityTables::Groups));
  manager->GroupBindary()->GroupPermissions()->SetDataSource(Table(Owner, c, SecurityTables::GroupPermissions));
  manager->GroupBindary()->GroupMembershipBindary()->SetDataSource(Table(Owner, c, SecurityTables::GroupMembers));
  manager->PermissionBindary()->SetDataSource(Table(Owner, c, SecurityTables::Permissions));
  return manager;
}

TSessionSecurity CreateSessionSecurity(const std::string& DatabasePath) {
  auto holder = std::make_unique<TComponent>(nullptr);
  auto* connection = Make<TSQLiteConnection>(holder.get());
  connection->SetDatabaseName(DatabasePath);
  connection->Open();
  CreateSecuritySchema(*connection);
  TkelSecurityManager* manager = BindSecurityManager(*holder, *connection);
  return {std::move(holder), manager};
}

TkelSecurityManager* HandOver(TSessionSecurity&& Security, TComponent& Owner) {
  Owner.InsertComponent(Security.Holder.get());
  Security.Holder.release();
  return Security.Manager;
}
