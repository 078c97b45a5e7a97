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

void CheckBinding(const TkelBindary& Binding) {
  if (Binding.DataSource() == nullptr)
    throw Exception("You must specify a DataSource for the SecurityManager's " + Binding.Path() + ".");
  if (Binding.DataSource()->DataSet() == nullptr)
    throw Exception("You must specify a DataSet for the DataSource of the SecurityManager's " + Binding.Path() + ".");
}

void CheckSecurityBindings(const TkelSecurityManager& Manager) {
  for (const TkelBindary* binding : SecurityBindings(Manager)) CheckBinding(*binding);
}
