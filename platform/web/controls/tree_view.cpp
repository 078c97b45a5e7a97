#include "web/controls/tree_view.h"

#include <algorithm>
#include <charconv>
#include <mutex>
#include <unordered_set>

#include "rtl/typinfo.h"

const std::string& TImageURL::Empty() {
  static const std::string empty;
  return empty;
}

TImageURL::TImageURL(std::string_view URL) {
  if (URL.empty()) return;
  // Pages of every session add items at once; the set's nodes never move, so a text stays put.
  static std::mutex lock;
  static std::unordered_set<std::string> texts;
  std::lock_guard guard(lock);
  FText = &*texts.emplace(URL).first;
}

TFont& TIWTreeViewItem::Font() {
  if (!FFont) FFont = std::make_unique<TFont>();
  return *FFont;
}

const TFont& TIWTreeViewItem::Font() const {
  static const TFont none;
  return FFont ? *FFont : none;
}

void TIWTreeViewItem::SetCaption(const std::string& Html) {
  if (&Html == &FCaption) return;
  if (FPlainTextIsCaption) {
    FPlainText = std::make_unique<std::string>(std::move(FCaption));
    FPlainTextIsCaption = false;
  }
  FCaption = Html;
}

const std::string* TIWTreeViewItem::PlainText() const {
  return FPlainTextIsCaption ? &FCaption : FPlainText.get();
}

void TIWTreeViewItem::SetPlainText(std::string Value) {
  FPlainTextIsCaption = Value == FCaption;
  if (FPlainTextIsCaption) FPlainText.reset();
  else FPlainText = std::make_unique<std::string>(std::move(Value));
}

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
  // Each item's first child and next sibling in flat order (-1: none), then a depth-first walk
  // from the first top-level item: two arrays whatever the shape of the tree.
  const int n = FItems.Count();
  std::vector<int> firstChild(static_cast<std::size_t>(n) + 1, -1), nextSibling(static_cast<std::size_t>(n), -1);
  std::vector<int> lastChild(static_cast<std::size_t>(n) + 1, -1);
  for (int i = 0; i < n; ++i) {
    const TIWTreeViewItem* parent = FItems.Item(i)->Parent();
    const auto slot = parent == nullptr ? 0 : static_cast<std::size_t>(parent->Index()) + 1;
    if (lastChild[slot] < 0) firstChild[slot] = i;
    else nextSibling[static_cast<std::size_t>(lastChild[slot])] = i;
    lastChild[slot] = i;
  }
  const auto list = [&](const auto& self, int first) -> void {
    W.Raw(IndentChildren ? "<ul class=\"kel-tree\">" : "<ul class=\"kel-tree kel-flat\">");
    for (int i = first; i >= 0; i = nextSibling[static_cast<std::size_t>(i)]) {
      const TIWTreeViewItem& item = *FItems.Item(i);
      const int kids = firstChild[static_cast<std::size_t>(i) + 1];
      const bool open = item.Expanded;
      W.Raw(kids < 0 ? "<li>" : (open ? "<li class=\"kel-open\">" : "<li class=\"kel-closed\">"));
      if (kids >= 0) W.Raw("<span class=\"kel-toggle\"></span>");
      const TImageURL& image = kids < 0 ? item.ImageURL : (open ? item.OpenImageURL : item.ClosedImageURL);
      // The open and closed images go along only where opening changes the image.
      const bool switches = kids >= 0 && !(item.OpenImageURL == item.ClosedImageURL);
      if (!image.empty() || switches) {
        W.Raw("<img alt=\"\"").Attr("src", image.Str());
        if (switches) W.Attr("data-open", item.OpenImageURL.Str()).Attr("data-closed", item.ClosedImageURL.Str());
        if (image.empty()) W.Raw(" hidden");
        W.Raw(">");
      }
      W.Raw("<span class=\"kel-item\"").Attr("data-index", i);
      if (!item.Name().empty()) W.Attr("id", item.Name());
      if (std::string css = item.Font().Css(); !css.empty()) W.Attr("style", css);
      W.Raw(">").Raw(item.Caption()).Raw("</span>");
      if (kids >= 0) self(self, kids);
      W.Raw("</li>");
    }
    W.Raw("</ul>");
  };
  list(list, firstChild[0]);
}
