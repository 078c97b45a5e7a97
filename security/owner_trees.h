// Filling a pair of trees from the users or the groups with their permission assignments: a
// flat tree of the owners, and a tree of the owners each followed by its permissions.
#pragma once

#include <string>

#include "security/tree_items.h"

class TkelAccessBindary;
class TkelBindary;

struct TOwnerTrees {
  TkelBindary& Owners;           // the users or the groups
  const std::string& NameField;  // their name column
  TkelAccessBindary& Rights;     // the owners' permission assignments
  TIWTreeView& Tree;             // each owner followed by its permissions
  TItemImages TreeImages;        // of an owner in Tree
  TIWTreeView& Flat;             // the owners only
  TItemImages FlatImages;        // of an owner in Flat
  bool Decorated = true;         // names and images; false: caption and plain text only
};

// Clears both trees, then for each owner row in row order adds the owner to Flat and to Tree,
// and under it in Tree one item per assignment row, in row order, whose owner column equals the
// owner's name exactly (case-sensitive). Reads the data sets as they stand.
void FillOwnerTrees(const TOwnerTrees& Fill);
