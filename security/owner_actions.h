// What the Users and Groups tabs' buttons share. Each tab shows owners (users or groups) in a
// tree, each owner followed by the permissions assigned to it, beside a flat tree of all
// permissions; its buttons give and take an owner's permissions and remove an owner.
#pragma once

#include <string>

#include "web/controls/tree_view.h"

class TkelAccessBindary;
class TkelBindary;

struct TOwnerTab {
  TkelBindary& Owners;       // the users or the groups
  TkelAccessBindary& Rights;  // their permission assignments
  TIWTreeView& Tree;          // owners with their permissions
  TIWTreeView& Permissions;   // all permissions
};

// The owner item that Item stands for: Item itself, or the top-level item above it.
TIWTreeViewItem& OwnerItem(TIWTreeViewItem& Item);

// The owner that Edit acts on: the item at the selection index (Selected, may be null) becomes
// the tree's selected item; a selected permission item stands for its owner, which then becomes
// the selected item. Null when the tree has no selected item.
TIWTreeViewItem* OwnerToEdit(TIWTreeView& Tree, TIWTreeViewItem* Selected);

// Gives the permission selected in Permissions to the owner selected in Tree (a selected
// permission item stands for its owner) and appends it under the owner's item. Does nothing when
// either tree has no selected item, the owner's record is not found or the core holds the pair
// already.
void GrantSelectedPermission(const TOwnerTab& Tab);

// Takes Item's permission from its owner, Item's parent, and removes Item from the tree, leaving
// the tree without a selected item. Answers false, changing nothing, when the owner's record is
// not found or the core does not hold the pair.
bool RevokePermissionItem(const TOwnerTab& Tab, TIWTreeViewItem& Item);

// Deletes the record of the owner named Owner when FindRecord finds it; answers whether it did.
bool DeleteOwnerRecord(TkelBindary& Owners, const std::string& Owner);

// Removes the owner named Owner: revokes (Owner, text) for the text of every item of the tree,
// which covers every permission the tree shows under it, then deletes the owner's record when it
// is found. Answers whether a record was deleted.
bool RemoveOwner(const TOwnerTab& Tab, const std::string& Owner);
