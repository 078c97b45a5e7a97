// The desktop tree: TTreeView shows the nodes of its TTreeNodes, each node with its text and, from
// the tree's image list, its image (the selected image while it is selected).
//
// Node order is the tree's order: a node's children follow it, before its next sibling. Add and
// AddChild append a node as the last of its siblings, so an absolute index (Item, GetNodeFromIndex,
// AbsoluteIndex) counts the nodes as they are shown with every node expanded: adding a child to an
// earlier node moves every later node one index on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/control.h"
#include "desktop/image_list.h"

class TTreeNodes;
class TTreeView;

class TTreeNode {
 public:
  TTreeNode(TTreeNodes& Owner, TTreeNode* Parent);
  TTreeNode(const TTreeNode&) = delete;
  TTreeNode& operator=(const TTreeNode&) = delete;
  ~TTreeNode();

  const std::string& Text() const { return FText; }
  void SetText(const std::string& Value);
  int ImageIndex() const { return FImageIndex; }  // -1: no image
  void SetImageIndex(int Value);
  int SelectedIndex() const { return FSelectedIndex; }  // the image while selected; -1: none
  void SetSelectedIndex(int Value);
  // Not owned: what the code that made the node hangs on it.
  TObject* Data() const { return FData; }
  void SetData(TObject* Value) { FData = Value; }

  TTreeNode* Parent() const { return FParent; }
  TTreeNodes& Owner() const { return *FOwner; }
  TTreeView& TreeView() const;
  // Position among its siblings.
  int Index() const;
  // Position in the whole tree (see the order above).
  int AbsoluteIndex() const;
  // 0 for a top-level node.
  int Level() const;
  int Count() const { return static_cast<int>(FChildren.size()); }
  TTreeNode* Item(int Index) const;  // the child; EListError outside 0..Count-1
  bool HasChildren() const { return !FChildren.empty(); }
  TTreeNode* getFirstChild() const;
  TTreeNode* GetLastChild() const;
  TTreeNode* getNextSibling() const;
  TTreeNode* getPrevSibling() const;

  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool Value);
  // Opens the node, and every node under it when Recurse.
  void Expand(bool Recurse);
  void Collapse(bool Recurse);
  bool Selected() const;
  // Removes the node with its children from the tree (the node is freed).
  void Delete();

 private:
  friend class TTreeNodes;
  friend class TTreeView;
  void Changed();

  TTreeNodes* FOwner;
  TTreeNode* FParent;
  std::vector<std::unique_ptr<TTreeNode>> FChildren;
  std::string FText;
  int FImageIndex = -1;
  int FSelectedIndex = -1;
  TObject* FData = nullptr;
  bool FExpanded = false;
  int FAbsoluteIndex = 0;  // valid while the owner's order is
};

class TTreeNodes {
 public:
  explicit TTreeNodes(TTreeView& Owner) : FOwner(Owner) {}
  TTreeNodes(const TTreeNodes&) = delete;
  TTreeNodes& operator=(const TTreeNodes&) = delete;
  ~TTreeNodes();

  // A new last sibling of Sibling (a new last top-level node when Sibling is null).
  TTreeNode* Add(TTreeNode* Sibling, const std::string& S);
  TTreeNode* AddObject(TTreeNode* Sibling, const std::string& S, TObject* Data);
  // A new last child of Parent (a new last top-level node when Parent is null).
  TTreeNode* AddChild(TTreeNode* Parent, const std::string& S);
  TTreeNode* AddChildObject(TTreeNode* Parent, const std::string& S, TObject* Data);
  // Every node; the number of nodes in the whole tree.
  int Count() const;
  // Removes every node (a selection goes first, as Delete does).
  void Clear();
  // Removes Node with its children (the tree's selection goes when it was among them).
  void Delete(TTreeNode* Node);
  TTreeNode* GetFirstNode() const;  // null when empty
  // The node at that absolute index; EListError outside 0..Count-1.
  TTreeNode* GetNodeFromIndex(int Index) const;
  TTreeNode* Item(int Index) const { return GetNodeFromIndex(Index); }
  TTreeNode* operator[](int Index) const { return GetNodeFromIndex(Index); }
  TTreeView& Owner() const { return FOwner; }
  // Counts every change to the nodes (added, removed, moved, text, images, expansion), so a view
  // knows when to read them again.
  std::uint64_t Revision() const { return FRevision; }

 private:
  friend class TTreeNode;
  friend class TTreeView;
  std::vector<std::unique_ptr<TTreeNode>>& SiblingsOf(TTreeNode* Parent);
  TTreeNode* Insert(TTreeNode* Parent, const std::string& S, TObject* Data);
  const std::vector<TTreeNode*>& Order() const;
  void Changed();
  static void SortSiblings(std::vector<std::unique_ptr<TTreeNode>>& Nodes, bool Recurse);

  TTreeView& FOwner;
  std::vector<std::unique_ptr<TTreeNode>> FRoots;
  std::uint64_t FRevision = 0;
  mutable std::vector<TTreeNode*> FOrder;  // absolute order, rebuilt after a change
  mutable bool FOrderValid = true;
};

// The node whose selection changed to (or null when the selection went).
using TTVChangedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;

class TTreeView : public TControl {
  KEL_CLASS
 public:
  explicit TTreeView(TComponent* AOwner);
  ~TTreeView() override;

  TTreeNodes& Items() { return FItems; }
  const TTreeNodes& Items() const { return FItems; }
  TTreeNode* Selected() const { return FSelected; }
  // Selects Node (null: none) and runs OnChange when the selection changed, as a click would.
  void SetSelected(TTreeNode* Node);
  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* Value) { FImages = Value; }
  bool HideSelection = true;  // the selection shows only while the tree has the focus
  TTVChangedEvent OnChange;

  void FullExpand();
  void FullCollapse();
  // Sorts the top-level nodes by text, and with Recurse the children of every node too. The
  // order compares the texts ignoring the case of A to Z, then exactly; equal texts keep their
  // order. The selected node stays selected wherever it moves.
  void AlphaSort(bool Recurse = true);

 private:
  friend class TTreeNodes;
  TTreeNodes FItems;
  TTreeNode* FSelected = nullptr;
  TComponentRef<TImageList> FImages;
};
