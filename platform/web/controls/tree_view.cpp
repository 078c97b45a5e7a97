#include "web/controls/tree_view.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <mutex>
#include <unordered_set>

#include "rtl/typinfo.h"
#include "web/controls/caption.h"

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
  FTree->ChangedItem(this);
  return *FFont;
}

const TFont& TIWTreeViewItem::Font() const {
  static const TFont none;
  return FFont ? *FFont : none;
}

void TIWTreeViewItem::SetCaption(const std::string& Html) {
  if (Html == FCaption) return;
  if (FPlainTextIsCaption) {
    FPlainText = std::make_unique<std::string>(std::move(FCaption));
    FPlainTextIsCaption = false;
  }
  FCaption = Html;
  FTree->ChangedItem(this);
}

void TIWTreeViewItem::SetName(const std::string& Value) {
  if (Value == FName) return;
  FName = Value;
  FTree->ChangedItem(this);
}

void TIWTreeViewItem::SetExpanded(bool Value) {
  if (Value == FExpanded) return;
  FExpanded = Value;
  FTree->ChangedAll();  // the item's list entry opens or closes around its children
}

void TIWTreeViewItem::SetImage(TImageURL& Field, const TImageURL& Value) {
  if (Field == Value) return;
  Field = Value;
  FTree->ChangedAll();  // images stand beside the item's element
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
  FItems.push_back(std::make_unique<TIWTreeViewItem>(FTree, Parent, Count()));
  if (Parent != nullptr) ++Parent->FChildCount;
  FTree.ChangedAll();
  return FItems.back().get();
}

void TIWTreeViewItems::Clear() {
  FItems.clear();
  FTree.FSelected = nullptr;  // a selection never outlives its item
  FTree.ChangedAll();
}

TIWTreeViewItem* TIWTreeViewItems::Item(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FItems[static_cast<std::size_t>(Index)].get();
}

void TIWTreeViewItems::Delete(int Index) {
  TIWTreeViewItem* doomed = Item(Index);
  // Descendants always stand after their ancestor: walk once, marking by parent.
  std::vector<const TIWTreeViewItem*> gone{doomed};
  auto isGone = [&](const TIWTreeViewItem* p) { return std::find(gone.begin(), gone.end(), p) != gone.end(); };
  for (std::size_t i = static_cast<std::size_t>(Index) + 1; i < FItems.size(); ++i)
    if (isGone(FItems[i]->FParent)) gone.push_back(FItems[i].get());
  if (FTree.FSelected != nullptr && isGone(FTree.FSelected)) FTree.FSelected = nullptr;
  if (doomed->FParent != nullptr) --doomed->FParent->FChildCount;
  std::erase_if(FItems, [&](const auto& item) { return isGone(item.get()); });
  for (std::size_t i = 0; i < FItems.size(); ++i) FItems[i]->FIndex = static_cast<int>(i);
  FTree.ChangedAll();
}

const TClassInfo& TIWTreeView::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TIWTreeView>("TIWTreeView", &TIWControl::StaticClassInfo())
                                     .Prop("BorderWidth", &TIWTreeView::BorderWidth, &TIWTreeView::SetBorderWidth)
                                     .Default(0)
                                     .Prop("IndentChildren", &TIWTreeView::IndentChildren, &TIWTreeView::SetIndentChildren)
                                     .Default(true)
                                     .Event("OnTreeItemClick", &TIWTreeView::OnTreeItemClick)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TIWTreeView)

TIWTreeView::TIWTreeView(TComponent* AOwner) : TIWControl(AOwner), FItems(*this) {}
TIWTreeView::~TIWTreeView() = default;

void TIWTreeView::SetSelected(TIWTreeViewItem* Item) {
  if (Item == FSelected) return;
  // The old and the new selection, and the tab stop where it moves with them.
  ChangedItem(FSelected);
  ChangedItem(TabStop());
  FSelected = Item;
  ChangedItem(FSelected);
  ChangedItem(TabStop());
}

void TIWTreeView::SetIndentChildren(bool Value) {
  if (Value == FIndentChildren) return;
  FIndentChildren = Value;
  ChangedAll();
}

const TIWTreeViewItem* TIWTreeView::TabStop() const {
  // The first item added is always a top-level one, and the first of them.
  return FSelected != nullptr ? FSelected : (FItems.Count() > 0 ? FItems.Item(0) : nullptr);
}

void TIWTreeView::ChangedAll() {
  FAllStamp = ++FStamp;
  FItemChanges.clear();
}

void TIWTreeView::ChangedItem(const TIWTreeViewItem* Item) {
  if (Item == nullptr) return;
  ++FStamp;
  // Whoever took the changes last is answered everything anyway.
  if (FAllStamp > FTaken) return;
  // Past a point a list costs more than rendering the tree again.
  if (FItemChanges.size() >= std::max<std::size_t>(256, static_cast<std::size_t>(FItems.Count()) / 8)) return ChangedAll();
  FItemChanges.push_back(Item->Index());
}

std::optional<TContentChanges> TIWTreeView::TakeContentChanges(std::uint64_t& Seen) const {
  TContentChanges changes;
  if (Seen != FTaken || Seen < FAllStamp) {
    changes.All = true;
  } else {
    changes.Parts = FItemChanges;
    std::sort(changes.Parts.begin(), changes.Parts.end());
    changes.Parts.erase(std::unique(changes.Parts.begin(), changes.Parts.end()), changes.Parts.end());
  }
  FItemChanges.clear();
  Seen = FTaken = FStamp;
  return changes;
}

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
  if (FBorderWidth > 0) css += "box-sizing:border-box;border:" + std::to_string(FBorderWidth) + "px solid #7F9DB9;";
  return css;
}

void TIWTreeView::RenderAttributes(THtmlWriter& W) const {
  W.Attr("role", "tree").Attr("data-kel-tree", "");
  RenderCaptionReference(W, *this);
}

namespace {
// The class of one icon image, each named once in the page's style sheet; asked once per image
// and place in a rendering (the URLs are interned, so a URL's address names it).
class TIconClasses {
 public:
  explicit TIconClasses(THtmlWriter& W) : FW(W) {}
  // " name" of Url's class under Prefix (the leaf, open or closed place); empty for no image.
  const std::string& Of(const TImageURL& Url, std::string_view Prefix) {
    static const std::string none;
    if (Url.empty()) return none;
    auto [it, added] = FNames.try_emplace({&Url.Str(), Prefix});
    if (added) {
      std::string css = "display:inline-block;background-image:url(\"";
      for (char c : Url.Str()) {
        if (c == '"' || c == '\\') css += '\\';
        css += c;
      }
      it->second = " " + FW.StyleClass(css + "\")", Prefix);
    }
    return it->second;
  }

 private:
  THtmlWriter& FW;
  std::map<std::pair<const std::string*, std::string_view>, std::string> FNames;
};
}  // namespace

void TIWTreeView::RenderContent(THtmlWriter& W) const {
  RenderItems(W, nullptr);
}

void TIWTreeView::RenderContentParted(THtmlWriter& W, TPartedHtml& Out) const { RenderItems(W, &Out); }

// The tree pattern of the accessibility guidelines: treeitems with their level, open state and
// the selection; the lists between them are only presentation. One item is the tree's tab stop
// (the selected one, else the first); the runtime moves it with the arrow keys.
void TIWTreeView::RenderItems(THtmlWriter& W, TPartedHtml* Parts) const {
  // Children of each item in flat order, then a depth-first walk from the top-level items.
  int n = FItems.Count();
  std::vector<std::vector<int>> children(static_cast<std::size_t>(n) + 1);
  for (int i = 0; i < n; ++i) {
    const TIWTreeViewItem* parent = FItems.Item(i)->Parent();
    children[parent == nullptr ? 0 : static_cast<std::size_t>(parent->Index()) + 1].push_back(i);
  }
  TIconClasses icons(W);
  const TIWTreeViewItem* tabStop = TabStop();
  std::function<void(const std::vector<int>&, int)> list = [&](const std::vector<int>& indices, int level) {
    const char* listClass = FIndentChildren ? "kel-tree" : "kel-tree kel-flat";
    W.Raw("<ul class=\"").Raw(listClass).Raw(level == 1 ? "\" role=\"none\">" : "\" role=\"group\">");
    for (int i : indices) {
      const TIWTreeViewItem& item = *FItems.Item(i);
      const auto& kids = children[static_cast<std::size_t>(i) + 1];
      bool open = item.Expanded();
      W.Raw(kids.empty() ? "<li role=\"none\">" : (open ? "<li role=\"none\" class=\"kel-open\">" : "<li role=\"none\" class=\"kel-closed\">"));
      if (!kids.empty()) W.Raw("<span class=\"kel-toggle\" aria-hidden=\"true\"></span>");
      // The leaf image, or the open and the closed one of an item with children.
      const std::string& first = icons.Of(kids.empty() ? item.ImageURL() : item.OpenImageURL(), kids.empty() ? "" : ".kel-open>");
      const std::string& second = kids.empty() ? first : icons.Of(item.ClosedImageURL(), ".kel-closed>");
      if (!first.empty() || !second.empty())
        W.Raw("<span class=\"kel-icon").Raw(first).Raw(kids.empty() ? std::string_view() : second).Raw("\"></span>");
      const std::size_t begin = W.Str().size();
      RenderItemElement(W, item, level, tabStop);
      if (Parts != nullptr) {
        Parts->Parts.emplace_back(begin, W.Str().size());
        Parts->Keys.push_back(i);
      }
      if (!kids.empty()) list(kids, level + 1);
      W.Raw("</li>");
    }
    W.Raw("</ul>");
  };
  list(children[0], 1);
}

void TIWTreeView::RenderItemElement(THtmlWriter& W, const TIWTreeViewItem& Item, int Level,
                                    const TIWTreeViewItem* TabStop) const {
  std::string font = Item.Font().Css();
  W.Raw("<span class=\"kel-item");
  if (!font.empty()) W.Raw(" ").Raw(W.StyleClass(font));
  W.Raw("\" role=\"treeitem\"").Attr("data-index", Item.Index());
  if (!Item.Name().empty()) W.Attr("id", Item.Name());
  W.Attr("aria-level", Level);
  if (FItems.HasChildren(Item)) W.Attr("aria-expanded", Item.Expanded() ? "true" : "false");
  if (&Item == FSelected) W.Attr("aria-selected", "true");
  W.Attr("tabindex", &Item == TabStop ? 0 : -1);
  W.Raw(">").Raw(Item.Caption()).Raw("</span>");
}

void TIWTreeView::RenderPart(THtmlWriter& W, int Key) const {
  const TIWTreeViewItem& item = *FItems.Item(Key);
  int level = 1;
  for (const TIWTreeViewItem* p = item.Parent(); p != nullptr; p = p->Parent()) ++level;
  RenderItemElement(W, item, level, TabStop());
}
