#include "form_policy_trees.h"

namespace {
TTreeNode* AddNode(TTreeView& Tree, const std::string& Text, int Image, const std::vector<std::string>& Children,
                   int ChildImage) {
  TTreeNodes& nodes = Tree.Items();
  TTreeNode* node = nodes.Add(nullptr, Text);
  node->SetImageIndex(Image);
  node->SetSelectedIndex(Image);
  for (const std::string& text : Children) {
    TTreeNode* child = nodes.AddChild(node, text);
    if (ChildImage < 0) continue;
    child->SetImageIndex(ChildImage);
    child->SetSelectedIndex(ChildImage);
  }
  return node;
}
}  // namespace

TTreeNode* AddClassNode(TfrmFormPolicy& Dialog, const std::string& ClassName, int Image,
                        const std::vector<std::string>& Components) {
  return AddNode(*Dialog.tvComponents, ClassName, Image, Components, -1);
}

TTreeNode* AddPolicyNode(TfrmFormPolicy& Dialog, const std::string& Name, int Type,
                         const std::vector<std::string>& Components) {
  return AddNode(*Dialog.tvPolicies, Name, Type, Components, TfrmFormPolicy::GovernedComponentImage);
}
