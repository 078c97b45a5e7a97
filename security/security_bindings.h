// The security manager a component refers to, its six bindings, and the check that each binding
// leads to a data set.
#pragma once

#include <array>

class TkelBindary;
class TkelSecurityManager;

// Manager itself; raises "You must specify a Security Controller" when it is null.
TkelSecurityManager& RequireSecurityManager(TkelSecurityManager* Manager);

// In the order in which they are checked: user, user-permission, group, group-permission,
// group-membership, permission.
std::array<TkelBindary*, 6> SecurityBindings(const TkelSecurityManager& Manager);

// Raises Exception when Binding has no data source ("You must specify a DataSource for the
// SecurityManager's PermissionBindary.") or its data source no data set ("You must specify a
// DataSet for the DataSource of the SecurityManager's PermissionBindary."). Opens nothing.
void CheckBinding(const TkelBindary& Binding);

// Raises Exception for the first binding, in that order, without a data source ("You must specify
// a DataSource for the SecurityManager's UserBindary.") or whose data source has no data set
// ("You must specify a DataSet for the DataSource of the SecurityManager's UserBindary.").
// Opens nothing.
void CheckSecurityBindings(const TkelSecurityManager& Manager);
