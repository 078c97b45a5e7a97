#include "tree_outline.h"

#include "security/tree_items.h"

std::vector<std::string> Outline(const TIWTreeView& Tree) {
  std::vector<std::string> out;
  for (int i = 0; i < Tree.Items().Count(); ++i) {
    const TIWTreeViewItem& item = *Tree.Items()[i];
    const std::string& text = ItemPlainText(item);
    out.push_back(item.Parent() != nullptr ? ItemPlainText(*item.Parent()) + "/" + text : text);
  }
  return out;
}
