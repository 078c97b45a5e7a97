#include "web/controls/tree_view.h"

#include <algorithm>
#include <charconv>

#include "rtl/typinfo.h"

TIWTreeViewItem* TIWTreeViewItems::Add(TIWTreeViewItem* Parent) {
  FItems.push_back(std::make_unique<TIWTreeViewItem>(Parent, Count()));
  return FItems.back().get();
}

void TIWTreeViewItems::Clear() {
  FItems.clear();
  FTree.FSelected = nullptr;  // a selection never outlives its item
}

TIWTreeViewItem* TIWTreeViewItems::Item(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FItems[static_cast<std::size_t>(Index)].get();
}

bool TIWTreeViewItems::HasChildren(const TIWTreeViewItem& Item) const {
  for (std::size_t i = static_cast<std::size_t>(Item.FIndex) + 1; i < FItems.size(); ++i)
    if (FItems[i]->FParent == &Item) return true;
  return false;
}

void TIWTreeViewItems::Delete(int Index) {
  TIWTreeViewItem* doomed = Item(Index);
  // Descendants always stand after their ancestor: walk once, marking by parent.
  std::vector<const TIWTreeViewItem*> gone{doomed};
  auto isGone = [&](const TIWTreeViewItem* p) { return std::find(gone.begin(), gone.end(), p) != gone.end(); };
  for (std::size_t i = static_cast<std::size_t>(Index) + 1; i < FItems.size(); ++i)
    if (isGone(FItems[i]->FParent)) gone.push_back(FItems[i].get());
  if (FTree.FSelected != nullptr && isGone(FTree.FSelected)) FTree.FSelected = nullptr;
  std::erase_if(FItems, [&](const auto& item) { return isGone(item.get()); });
  for (std::size_t i = 0; i < FItems.size(); ++i) FItems[i]->FIndex = static_cast<int>(i);
}

const TClassInfo& TIWTreeView::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TIWTreeView>("TIWTreeView", &TIWControl::StaticClassInfo())
                                     .Prop("BorderWidth", &TIWTreeView::BorderWidth)
                                     .Default(0)
                                     .Prop("IndentChildren", &TIWTreeView::IndentChildren)
                                     .Default(true)
                                     .Event("OnTreeItemClick", &TIWTreeView::OnTreeItemClick)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TIWTreeView)

TIWTreeView::TIWTreeView(TComponent* AOwner) : TIWControl(AOwner), FItems(*this) {}
TIWTreeView::~TIWTreeView() = default;

bool TIWTreeView::DispatchEvent(const std::string& Event, const std::string& Arg) {
  if (Event != "click") return false;
  int index = -1;
  auto r = std::from_chars(Arg.data(), Arg.data() + Arg.size(), index);
  if (r.ec != std::errc() || r.ptr != Arg.data() + Arg.size() || index < 0 || index >= FItems.Count()) return false;
  if (OnTreeItemClick) OnTreeItemClick(this, FItems.Item(index));
  return true;
}

std::string TIWTreeView::ExtraStyle() const {
  std::string css = "overflow:auto;";
  if (BorderWidth > 0) css += "box-sizing:border-box;border:" + std::to_string(BorderWidth) + "px solid #7F9DB9;";
  return css;
}

void TIWTreeView::RenderContent(THtmlWriter& W) const {
  // Children of each item in flat order, then a depth-first walk from the top-level items.
  int n = FItems.Count();
  std::vector<std::vector<int>> children(static_cast<std::size_t>(n) + 1);
  for (int i = 0; i < n; ++i) {
    const TIWTreeViewItem* parent = FItems.Item(i)->Parent();
    children[parent == nullptr ? 0 : static_cast<std::size_t>(parent->Index()) + 1].push_back(i);
  }
  std::function<void(const std::vector<int>&)> list = [&](const std::vector<int>& indices) {
    W.Raw(IndentChildren ? "<ul class=\"kel-tree\">" : "<ul class=\"kel-tree kel-flat\">");
    for (int i : indices) {
      const TIWTreeViewItem& item = *FItems.Item(i);
      const auto& kids = children[static_cast<std::size_t>(i) + 1];
      bool open = item.Expanded;
      W.Raw(kids.empty() ? "<li>" : (open ? "<li class=\"kel-open\">" : "<li class=\"kel-closed\">"));
      if (!kids.empty()) W.Raw("<span class=\"kel-toggle\"></span>");
      const std::string& image = kids.empty() ? item.ImageURL : (open ? item.OpenImageURL : item.ClosedImageURL);
      if (!image.empty() || !kids.empty()) {
        W.Raw("<img class=\"kel-icon\" alt=\"\"").Attr("src", image);
        if (!kids.empty()) W.Attr("data-open", item.OpenImageURL).Attr("data-closed", item.ClosedImageURL);
        if (image.empty()) W.Raw(" hidden");
        W.Raw(">");
      }
      W.Raw("<span class=\"kel-item\"").Attr("data-index", i);
      if (!item.Name().empty()) W.Attr("id", item.Name());
      if (std::string css = item.Font().Css(); !css.empty()) W.Attr("style", css);
      W.Raw(">").Raw(item.Caption()).Raw("</span>");
      if (!kids.empty()) list(kids);
      W.Raw("</li>");
    }
    W.Raw("</ul>");
  };
  list(children[0]);
}
