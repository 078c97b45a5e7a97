#include "security/security_bindings.h"

#include "core_interface/security_manager.h"

TkelSecurityManager& RequireSecurityManager(TkelSecurityManager* Manager) {
  if (Manager == nullptr) throw Exception("You must specify a Security Controller");
  return *Manager;
}

std::array<TkelBindary*, 6> SecurityBindings(const TkelSecurityManager& Manager) {
  TkelUserBindary& users = *Manager.UserBindary();
  TkelGroupBindary& groups = *Manager.GroupBindary();
  return {&users,
          users.UserPermissions(),
          &groups,
          groups.GroupPermissions(),
          groups.GroupMembershipBindary(),
          Manager.PermissionBindary()};
}

void CheckSecurityBindings(const TkelSecurityManager& Manager) {
  for (const TkelBindary* binding : SecurityBindings(Manager)) {
    if (binding->DataSource() == nullptr)
      throw Exception("You must specify a DataSource for the SecurityManager's " + binding->Path() + ".");
    if (binding->DataSource()->DataSet() == nullptr)
      throw Exception("You must specify a DataSet for the DataSource of the SecurityManager's " + binding->Path() +
                      ".");
  }
}
