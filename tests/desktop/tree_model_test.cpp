// The desktop tree's model: node order, walks, deletion, sorting, selection and images.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "desktop/image_list.h"
#include "desktop/tree_view.h"

namespace {

// The texts of all nodes in absolute order, children indented by a dot per level.
std::string Flat(const TTreeView& Tree) {
  std::string out;
  for (int i = 0; i < Tree.Items().Count(); ++i) {
    TTreeNode* n = Tree.Items()[i];
    out += (out.empty() ? "" : " ") + std::string(static_cast<std::size_t>(n->Level()), '.') + n->Text();
  }
  return out;
}

class TreeModel : public ::testing::Test {
 protected:
  // A
  //   a1
  //     x
  //   a2
  // B
  void SetUp() override {
    A = Tree->Items().Add(nullptr, "A");
    B = Tree->Items().Add(A, "B");
    a1 = Tree->Items().AddChild(A, "a1");
    a2 = Tree->Items().AddChild(A, "a2");
    x = Tree->Items().AddChild(a1, "x");
  }
  std::unique_ptr<TTreeView> Tree = std::make_unique<TTreeView>(nullptr);
  TTreeNode *A, *B, *a1, *a2, *x;
};

TEST_F(TreeModel, AbsoluteIndexPutsChildrenAfterTheirParentEvenWhenAddedLater) {
  EXPECT_EQ(Flat(*Tree), "A .a1 ..x .a2 B");
  EXPECT_EQ(Tree->Items().Count(), 5);
  const TTreeNode* expected[] = {A, a1, x, a2, B};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Tree->Items().GetNodeFromIndex(i), expected[i]) << i;
    EXPECT_EQ(Tree->Items().Item(i), expected[i]) << i;
    EXPECT_EQ(expected[i]->AbsoluteIndex(), i) << i;
  }
  // A child added to the first node moves every later node on.
  TTreeNode* a3 = Tree->Items().Add(a2, "a3");
  EXPECT_EQ(a3->Parent(), A);
  EXPECT_EQ(B->AbsoluteIndex(), 5);
  EXPECT_EQ(Tree->Items().GetNodeFromIndex(4), a3);
  EXPECT_THROW(Tree->Items().GetNodeFromIndex(-1), EListError);
  EXPECT_THROW(Tree->Items().GetNodeFromIndex(6), EListError);
}

TEST_F(TreeModel, NodesKnowTheirPlace) {
  EXPECT_EQ(Tree->Items().GetFirstNode(), A);
  EXPECT_EQ(A->getNextSibling(), B);
  EXPECT_EQ(B->getNextSibling(), nullptr);
  EXPECT_EQ(B->getPrevSibling(), A);
  EXPECT_EQ(A->getFirstChild(), a1);
  EXPECT_EQ(a1->getNextSibling(), a2);
  EXPECT_EQ(A->GetLastChild(), a2);
  EXPECT_EQ(x->getFirstChild(), nullptr);
  EXPECT_TRUE(A->HasChildren());
  EXPECT_FALSE(B->HasChildren());
  EXPECT_EQ(A->Count(), 2);
  EXPECT_EQ(A->Item(1), a2);
  EXPECT_THROW(A->Item(2), EListError);
  EXPECT_EQ(x->Parent(), a1);
  EXPECT_EQ(a1->Parent(), A);
  EXPECT_EQ(A->Parent(), nullptr);
  EXPECT_EQ(a2->Index(), 1);
  EXPECT_EQ(B->Index(), 1);
  EXPECT_EQ(x->Level(), 2);
  EXPECT_EQ(&x->TreeView(), Tree.get());
}

TEST_F(TreeModel, DeletingANodeTakesItsChildrenAndASelectionAmongThem) {
  std::vector<TTreeNode*> changes;
  Tree->OnChange = [&](TObject*, TTreeNode* n) { changes.push_back(n); };
  Tree->SetSelected(x);
  Tree->Items().Delete(A);
  EXPECT_EQ(Flat(*Tree), "B");
  EXPECT_EQ(Tree->Selected(), nullptr);
  EXPECT_EQ(changes, (std::vector<TTreeNode*>{x, nullptr}));
  EXPECT_EQ(Tree->Items().GetNodeFromIndex(0), B);
  EXPECT_EQ(B->AbsoluteIndex(), 0);
}

TEST_F(TreeModel, DeletingAnotherNodeKeepsTheSelection) {
  Tree->SetSelected(B);
  a1->Delete();
  EXPECT_EQ(Flat(*Tree), "A .a2 B");
  EXPECT_EQ(Tree->Selected(), B);
  EXPECT_TRUE(B->Selected());
  Tree->Items().Clear();
  EXPECT_EQ(Tree->Items().Count(), 0);
  EXPECT_EQ(Tree->Items().GetFirstNode(), nullptr);
  EXPECT_EQ(Tree->Selected(), nullptr);
}

TEST(TreeSort, AlphaSortOrdersEveryLevelIgnoringCaseAndKeepsTheSelectedNode) {
  TTreeView tree(nullptr);
  TTreeNodes& items = tree.Items();
  TTreeNode* label = items.Add(nullptr, "TLabel");
  TTreeNode* button = items.Add(nullptr, "TButton");
  TTreeNode* edit = items.Add(nullptr, "tEdit");
  items.AddChild(label, "lbZone");
  items.AddChild(label, "Label1");
  items.AddChild(label, "lbAge");
  items.AddChild(button, "btOK");
  tree.SetSelected(label);

  tree.AlphaSort(false);
  EXPECT_EQ(Flat(tree), "TButton .btOK tEdit TLabel .lbZone .Label1 .lbAge");

  tree.AlphaSort();
  EXPECT_EQ(Flat(tree), "TButton .btOK tEdit TLabel .Label1 .lbAge .lbZone");
  EXPECT_EQ(tree.Selected(), label);
  EXPECT_EQ(label->AbsoluteIndex(), 3);
  EXPECT_EQ(edit->getNextSibling(), label);
}

TEST(TreeSort, EqualTextsKeepTheirOrderAndCaseBreaksTies) {
  TTreeView tree(nullptr);
  TTreeNode* first = tree.Items().Add(nullptr, "b");
  tree.Items().Add(nullptr, "B");
  TTreeNode* second = tree.Items().Add(nullptr, "b");
  tree.AlphaSort();
  EXPECT_EQ(Flat(tree), "B b b");
  EXPECT_EQ(tree.Items()[1], first);
  EXPECT_EQ(tree.Items()[2], second);
}

TEST_F(TreeModel, ExpansionAndChangeCount) {
  const auto before = Tree->Items().Revision();
  a1->Expand(false);
  EXPECT_TRUE(a1->Expanded());
  EXPECT_FALSE(A->Expanded());
  Tree->FullExpand();
  EXPECT_TRUE(A->Expanded() && x->Expanded() && B->Expanded());
  Tree->FullCollapse();
  EXPECT_FALSE(A->Expanded() || a1->Expanded());
  EXPECT_GT(Tree->Items().Revision(), before);
  const auto unchanged = Tree->Items().Revision();
  x->SetText("x");
  EXPECT_EQ(Tree->Items().Revision(), unchanged);
}

TEST_F(TreeModel, NodesOfAnotherTreeAreRefused) {
  TTreeView other(nullptr);
  TTreeNode* foreign = other.Items().Add(nullptr, "F");
  EXPECT_THROW(Tree->SetSelected(foreign), EComponentError);
  EXPECT_THROW(Tree->Items().AddChild(foreign, "y"), EComponentError);
  EXPECT_EQ(Tree->Items().Count(), 5);
}

TEST(TreeImages, NodesCarryImageIndexesIntoTheTreesImageList) {
  TComponent owner(nullptr);
  auto* tree = new TTreeView(&owner);
  auto* images = new TImageList(&owner);
  EXPECT_EQ(images->AddResource("FP_class_label"), 0);
  EXPECT_EQ(images->AddResource("FP_class_edit"), 1);
  EXPECT_THROW(images->AddResource("no_such_image"), EInvalidGraphic);
  EXPECT_EQ(images->Count(), 2);
  EXPECT_EQ(images->GetBitmap(1).Width(), 16);
  tree->SetImages(images);

  TTreeNode* n = tree->Items().Add(nullptr, "n");
  EXPECT_EQ(n->ImageIndex(), -1);
  EXPECT_EQ(n->SelectedIndex(), -1);
  n->SetImageIndex(1);
  n->SetSelectedIndex(0);
  EXPECT_EQ(n->ImageIndex(), 1);
  EXPECT_EQ(n->SelectedIndex(), 0);

  delete images;  // the tree's reference does not own it and reads null afterwards
  EXPECT_EQ(tree->Images(), nullptr);
}

}  // namespace
