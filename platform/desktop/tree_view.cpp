#include "desktop/tree_view.h"

#include <algorithm>

namespace {
[[noreturn]] void IndexError(int Index) {
  throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

char FoldAZ(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool FoldedBefore(const std::string& A, const std::string& B) {
  return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(),
                                      [](char x, char y) { return FoldAZ(x) < FoldAZ(y); });
}

// Ignoring the case of A to Z first, then exactly.
bool TextBefore(const std::string& A, const std::string& B) {
  if (FoldedBefore(A, B)) return true;
  return !FoldedBefore(B, A) && A < B;
}
}  // namespace

// ---- TTreeNode

TTreeNode::TTreeNode(TTreeNodes& Owner, TTreeNode* Parent) : FOwner(&Owner), FParent(Parent) {}

TTreeNode::~TTreeNode() = default;

void TTreeNode::Changed() { FOwner->Changed(); }

void TTreeNode::SetText(const std::string& Value) {
  if (Value == FText) return;
  FText = Value;
  Changed();
}

void TTreeNode::SetImageIndex(int Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  Changed();
}

void TTreeNode::SetSelectedIndex(int Value) {
  if (Value == FSelectedIndex) return;
  FSelectedIndex = Value;
  Changed();
}

TTreeView& TTreeNode::TreeView() const { return FOwner->Owner(); }

int TTreeNode::Index() const {
  const auto& siblings = FOwner->SiblingsOf(FParent);
  for (std::size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return static_cast<int>(i);
  return -1;
}

int TTreeNode::AbsoluteIndex() const {
  FOwner->Order();
  return FAbsoluteIndex;
}

int TTreeNode::Level() const {
  int level = 0;
  for (TTreeNode* p = FParent; p != nullptr; p = p->FParent) ++level;
  return level;
}

TTreeNode* TTreeNode::Item(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  return FChildren[static_cast<std::size_t>(Index)].get();
}

TTreeNode* TTreeNode::getFirstChild() const { return FChildren.empty() ? nullptr : FChildren.front().get(); }

TTreeNode* TTreeNode::GetLastChild() const { return FChildren.empty() ? nullptr : FChildren.back().get(); }

TTreeNode* TTreeNode::getNextSibling() const {
  const auto& siblings = FOwner->SiblingsOf(FParent);
  const int i = Index();
  return i + 1 < static_cast<int>(siblings.size()) ? siblings[static_cast<std::size_t>(i) + 1].get() : nullptr;
}

TTreeNode* TTreeNode::getPrevSibling() const {
  const int i = Index();
  return i > 0 ? FOwner->SiblingsOf(FParent)[static_cast<std::size_t>(i) - 1].get() : nullptr;
}

void TTreeNode::SetExpanded(bool Value) {
  if (Value == FExpanded) return;
  FExpanded = Value;
  Changed();
}

void TTreeNode::Expand(bool Recurse) {
  SetExpanded(true);
  if (Recurse)
    for (auto& c : FChildren) c->Expand(true);
}

void TTreeNode::Collapse(bool Recurse) {
  SetExpanded(false);
  if (Recurse)
    for (auto& c : FChildren) c->Collapse(true);
}

bool TTreeNode::Selected() const { return TreeView().Selected() == this; }

void TTreeNode::Delete() { FOwner->Delete(this); }

// ---- TTreeNodes

TTreeNodes::~TTreeNodes() = default;

std::vector<std::unique_ptr<TTreeNode>>& TTreeNodes::SiblingsOf(TTreeNode* Parent) {
  return Parent == nullptr ? FRoots : Parent->FChildren;
}

void TTreeNodes::Changed() {
  ++FRevision;
  FOrderValid = false;
}

TTreeNode* TTreeNodes::Insert(TTreeNode* Parent, const std::string& S, TObject* Data) {
  if (Parent != nullptr && Parent->FOwner != this) throw EComponentError("The node belongs to another tree");
  auto node = std::make_unique<TTreeNode>(*this, Parent);
  node->FText = S;
  node->FData = Data;
  TTreeNode* made = node.get();
  SiblingsOf(Parent).push_back(std::move(node));
  Changed();
  return made;
}

TTreeNode* TTreeNodes::Add(TTreeNode* Sibling, const std::string& S) { return AddObject(Sibling, S, nullptr); }

TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const std::string& S, TObject* Data) {
  return Insert(Sibling == nullptr ? nullptr : Sibling->FParent, S, Data);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* Parent, const std::string& S) { return AddChildObject(Parent, S, nullptr); }

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const std::string& S, TObject* Data) {
  return Insert(Parent, S, Data);
}

const std::vector<TTreeNode*>& TTreeNodes::Order() const {
  if (FOrderValid) return FOrder;
  FOrder.clear();
  // Depth first: a node, then its children, then its next sibling.
  std::vector<TTreeNode*> pending;
  for (auto it = FRoots.rbegin(); it != FRoots.rend(); ++it) pending.push_back(it->get());
  while (!pending.empty()) {
    TTreeNode* n = pending.back();
    pending.pop_back();
    n->FAbsoluteIndex = static_cast<int>(FOrder.size());
    FOrder.push_back(n);
    for (auto it = n->FChildren.rbegin(); it != n->FChildren.rend(); ++it) pending.push_back(it->get());
  }
  FOrderValid = true;
  return FOrder;
}

int TTreeNodes::Count() const { return static_cast<int>(Order().size()); }

void TTreeNodes::Clear() {
  FOwner.SetSelected(nullptr);
  FRoots.clear();
  Changed();
}

void TTreeNodes::Delete(TTreeNode* Node) {
  if (Node == nullptr || Node->FOwner != this) return;
  for (TTreeNode* s = FOwner.FSelected; s != nullptr; s = s->FParent)
    if (s == Node) {
      FOwner.SetSelected(nullptr);
      break;
    }
  auto& siblings = SiblingsOf(Node->FParent);
  const auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& n) { return n.get() == Node; });
  // Moved out first: the node's children go with it, and nothing reaches it while it is freed.
  std::unique_ptr<TTreeNode> gone = std::move(*it);
  siblings.erase(it);
  Changed();
}

TTreeNode* TTreeNodes::GetFirstNode() const { return FRoots.empty() ? nullptr : FRoots.front().get(); }

TTreeNode* TTreeNodes::GetNodeFromIndex(int Index) const {
  const auto& order = Order();
  if (Index < 0 || Index >= static_cast<int>(order.size())) IndexError(Index);
  return order[static_cast<std::size_t>(Index)];
}

void TTreeNodes::SortSiblings(std::vector<std::unique_ptr<TTreeNode>>& Nodes, bool Recurse) {
  std::stable_sort(Nodes.begin(), Nodes.end(), [](const auto& a, const auto& b) { return TextBefore(a->FText, b->FText); });
  if (Recurse)
    for (auto& n : Nodes) SortSiblings(n->FChildren, true);
}

// ---- TTreeView

const TClassInfo& TTreeView::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TTreeView>("TTreeView", &TControl::StaticClassInfo())
                                     .Prop("Images", &TTreeView::Images, &TTreeView::SetImages)
                                     .Prop("HideSelection", &TTreeView::HideSelection)
                                     .Default(true)
                                     .Event("OnChange", &TTreeView::OnChange)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TTreeView)

TTreeView::TTreeView(TComponent* AOwner) : TControl(AOwner), FItems(*this) {}

TTreeView::~TTreeView() = default;

void TTreeView::SetSelected(TTreeNode* Node) {
  if (Node != nullptr && Node->FOwner != &FItems) throw EComponentError("The node belongs to another tree");
  if (Node == FSelected) return;
  FSelected = Node;
  FItems.Changed();
  if (OnChange) OnChange(this, Node);
}

void TTreeView::FullExpand() {
  for (auto& n : FItems.FRoots) n->Expand(true);
}

void TTreeView::FullCollapse() {
  for (auto& n : FItems.FRoots) n->Collapse(true);
}

void TTreeView::AlphaSort(bool Recurse) {
  TTreeNodes::SortSiblings(FItems.FRoots, Recurse);
  FItems.Changed();
}
