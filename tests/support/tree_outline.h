// What a page's tree holds, as text a test compares against a list.
#pragma once

#include <string>
#include <vector>

#include "web/controls/tree_view.h"

// Each item of the tree in flat order as its plain text, a child as "parent/child".
std::vector<std::string> Outline(const TIWTreeView& Tree);
