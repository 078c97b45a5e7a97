#include "session_security.h"

#include <iterator>
#include <tuple>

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
  // The default tables in the order of the manager's bindings.
  constexpr const char* kTables[] = {SecurityTables::Users,        SecurityTables::UserPermissions,
                                     SecurityTables::Groups,       SecurityTables::GroupPermissions,
                                     SecurityTables::GroupMembers, SecurityTables::Permissions};
  const auto bindings = manager->Bindings();
  static_assert(std::size(kTables) == std::tuple_size_v<decltype(bindings)>);
  for (std::size_t i = 0; i < bindings.size(); ++i) bindings[i]->SetDataSource(Table(Owner, &Connection, kTables[i]));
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
