#include "web/controls/tree_view.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "rtl/typinfo.h"
#include "web/controls/caption.h"

namespace {
// The prefixes of item names, held once per process: pages of every session add items at once,
// and the set's nodes never move, so a text stays put. Runs of items share a prefix, so each
// thread first checks the one it interned last.
const std::string* Intern(std::string_view Text) {
  thread_local const std::string* last = nullptr;
  if (last != nullptr && *last == Text) return last;
  static std::mutex lock;
  static std::unordered_set<std::string> texts;
  std::lock_guard guard(lock);
  last = &*texts.emplace(Text).first;
  return last;
}

// Where the trailing number of a name starts: its digits, read as a number without a leading
// zero that an int holds; Name.size() when it has none.
std::size_t NumberStart(std::string_view Name) {
  std::size_t at = Name.size();
  while (at > 0 && Name[at - 1] >= '0' && Name[at - 1] <= '9') --at;
  if (at == Name.size() || Name.size() - at > 9 || (Name[at] == '0' && at + 1 < Name.size())) return Name.size();
  return at;
}

// The process's image URLs by number. The numbers are handed out under the lock; a number reaches
// another thread only through what made it (an item of a session), so its text, written before,
// is read there without the lock, and the blocks never move.
class TImageURLTable {
 public:
  static TImageURLTable& Instance() {
    static TImageURLTable table;
    return table;
  }
  std::uint32_t Id(std::string_view URL) {
    std::lock_guard guard(FLock);
    if (auto it = FIds.find(URL); it != FIds.end()) return it->second;
    const std::uint32_t id = FCount;
    if (id / kBlock >= kBlocks) throw EListError("Too many distinct image URLs");
    auto& block = FBlocks[id / kBlock];
    if (!block) block = std::make_unique<std::string[]>(kBlock);
    std::string& text = block[id % kBlock];
    text = URL;
    FIds.emplace(text, id);
    ++FCount;
    return id;
  }
  const std::string& Text(std::uint32_t Id) const { return FBlocks[Id / kBlock][Id % kBlock]; }

 private:
  static constexpr std::uint32_t kBlock = 1024, kBlocks = 4096;
  TImageURLTable() { FBlocks[0] = std::make_unique<std::string[]>(kBlock); }  // number 0: the empty URL
  std::mutex FLock;
  std::unordered_map<std::string_view, std::uint32_t> FIds;  // views of the texts in FBlocks
  std::unique_ptr<std::string[]> FBlocks[kBlocks];
  std::uint32_t FCount = 1;
};
}  // namespace

TImageURL::TImageURL(std::string_view URL) {
  if (!URL.empty()) FId = TImageURLTable::Instance().Id(URL);
}

const std::string& TImageURL::Str() const { return TImageURLTable::Instance().Text(FId); }

TIWTreeViewItem::TRare& TIWTreeViewItem::Rare() {
  if (!FRare) FRare = std::make_unique<TRare>();
  return *FRare;
}

TFont& TIWTreeViewItem::Font() {
  std::optional<TFont>& font = Rare().Font;
  if (!font) font.emplace();
  FTree->ChangedItem(this);
  return *font;
}

const TFont& TIWTreeViewItem::Font() const {
  static const TFont none;
  return HasFont() ? *FRare->Font : none;
}

std::string TIWTreeViewItem::Name() const {
  if (FNamePrefix == nullptr) return {};
  return FNameNumber < 0 ? *FNamePrefix : *FNamePrefix + std::to_string(FNameNumber);
}

void TIWTreeViewItem::SetName(const std::string& Value) {
  FTree->ChangedItem(this);
  if (Value.empty()) {
    FNamePrefix = nullptr;
    return;
  }
  const std::size_t number = NumberStart(Value);
  FNamePrefix = Intern(std::string_view(Value).substr(0, number));
  FNameNumber = -1;
  if (number < Value.size()) std::from_chars(Value.data() + number, Value.data() + Value.size(), FNameNumber);
}

void TIWTreeViewItem::SetExpanded(bool Value) {
  if (Value == FExpanded) return;
  FExpanded = Value;
  FTree->ChangedAll();  // the item's list entry opens or closes around its children
}

void TIWTreeViewItem::SetImage(TImageURL& Field, const TImageURL& Value) {
  if (Field == Value) return;
  Field = Value;
  FTree->ChangedItem(this);  // the icon is drawn as a class of the item's element
}

void TIWTreeViewItem::SetCaption(const std::string& Html) {
  if (Html == FCaption) return;
  if (FPlainTextIsCaption) {
    Rare().PlainText = std::make_unique<std::string>(std::move(FCaption));
    FPlainTextIsCaption = false;
  }
  FCaption = Html;
  FTree->ChangedItem(this);
}

const std::string* TIWTreeViewItem::PlainText() const {
  if (FPlainTextIsCaption) return &FCaption;
  return FRare != nullptr ? FRare->PlainText.get() : nullptr;
}

void TIWTreeViewItem::SetPlainText(std::string Value) {
  FPlainTextIsCaption = Value == FCaption;
  if (FPlainTextIsCaption) {
    if (FRare) FRare->PlainText.reset();
  } else {
    Rare().PlainText = std::make_unique<std::string>(std::move(Value));
  }
}

TIWTreeViewItem* TIWTreeViewItems::Add(TIWTreeViewItem* Parent) {
  // Blocks grow from a few items to a few hundred: a small tree stays small, and a large one
  // wastes at most the tail of its last block.
  constexpr std::size_t kFirstBlock = 8, kLargestBlock = 256;
  if (FBlocks.empty() || FBlocks.back().size() == FBlocks.back().capacity()) {
    const std::size_t size = FBlocks.empty() ? kFirstBlock : std::min(kLargestBlock, FBlocks.back().capacity() * 2);
    FBlocks.emplace_back().reserve(size);
  }
  FItems.push_back(&FBlocks.back().emplace_back(FTree, Parent, Count()));
  if (Parent != nullptr) Parent->FHasChildren = true;
  FTree.ChangedAll();
  return FItems.back();
}

void TIWTreeViewItems::Clear() {
  FItems.clear();
  FBlocks.clear();
  FTree.FSelected = nullptr;  // a selection never outlives its item
  FTree.ChangedAll();
}

TIWTreeViewItem* TIWTreeViewItems::Item(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FItems[static_cast<std::size_t>(Index)];
}

void TIWTreeViewItems::Delete(int Index) {
  TIWTreeViewItem* doomed = Item(Index);
  // Descendants always stand after their ancestor: walk once, marking by parent.
  std::vector<TIWTreeViewItem*> gone{doomed};
  auto isGone = [&](const TIWTreeViewItem* p) { return std::find(gone.begin(), gone.end(), p) != gone.end(); };
  for (std::size_t i = static_cast<std::size_t>(Index) + 1; i < FItems.size(); ++i)
    if (isGone(FItems[i]->FParent)) gone.push_back(FItems[i]);
  if (FTree.FSelected != nullptr && isGone(FTree.FSelected)) FTree.FSelected = nullptr;
  std::erase_if(FItems, isGone);
  TIWTreeViewItem* parent = doomed->FParent;
  // The slots stay until Clear; what the items held goes now.
  for (TIWTreeViewItem* item : gone) *item = TIWTreeViewItem(FTree, nullptr, -1);
  if (parent != nullptr)
    parent->FHasChildren = std::any_of(FItems.begin(), FItems.end(), [&](auto* item) { return item->FParent == parent; });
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
  // The first item in flat order is always a top-level one, and the first of them.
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
// Where an item's icon shows: on a leaf, or on an item with children while open or closed.
enum class TIconPlace { Leaf, Open, Closed };

// The class of one icon image, each named once in the page's style sheet: the image is drawn
// before the item's caption. Asked once per item and place; the URLs are interned, so a URL's
// address names it, and a tree's items mostly repeat the one asked before in the same place.
class TIconClasses {
 public:
  explicit TIconClasses(THtmlWriter& W) : FW(W) {}
  // " name" of Url's class in Place; empty for no image.
  std::string_view Of(const TImageURL& Url, TIconPlace Place) {
    if (Url.empty()) return {};
    TEntry& last = FLast[static_cast<int>(Place)];
    if (last.Url == &Url.Str()) return last.Name;
    auto [it, added] = FNames.try_emplace({&Url.Str(), Place});
    if (added) {
      static constexpr std::string_view kPrefixes[] = {"", ".kel-open>", ".kel-closed>"};
      std::string css = "display:inline-block;background-image:url(\"";
      for (char c : Url.Str()) {
        if (c == '"' || c == '\\') css += '\\';
        css += c;
      }
      it->second = " " + FW.StyleClass(css + "\")", kPrefixes[static_cast<int>(Place)], "::before");
    }
    last = {&Url.Str(), it->second};
    return last.Name;
  }

 private:
  struct TEntry {
    const std::string* Url = nullptr;
    std::string_view Name;
  };
  THtmlWriter& FW;
  std::map<std::pair<const std::string*, TIconPlace>, std::string> FNames;
  TEntry FLast[3];  // by place
};
}  // namespace

void TIWTreeView::RenderContent(THtmlWriter& W) const {
  RenderItems(W, nullptr);
}

void TIWTreeView::RenderContentParted(THtmlWriter& W, TPartedHtml& Out) const { RenderItems(W, &Out); }

struct TIWTreeView::TItemWriter {
  TItemWriter(THtmlWriter& Writer, const TIWTreeViewItem* Stop) : W(Writer), Icons(Writer), TabStop(Stop) {}
  THtmlWriter& W;
  TIconClasses Icons;
  const TIWTreeViewItem* TabStop;
  const std::string* EscapedFor = nullptr;  // the name prefix EscapedPrefix holds escaped
  std::string EscapedPrefix;
};

// The tree pattern of the accessibility guidelines: treeitems with their level, open state and
// the selection; the lists between them are only presentation. One item is the tree's tab stop
// (the selected one, else the first); the runtime moves it with the arrow keys.
void TIWTreeView::RenderItems(THtmlWriter& W, TPartedHtml* Parts) const {
  // The children of each item as a chain in flat order (first child, next sibling; slot 0 is the
  // top level), then a depth-first walk along them with an explicit stack.
  const int n = FItems.Count();
  std::vector<int> firstChild(static_cast<std::size_t>(n) + 1, -1), nextSibling(static_cast<std::size_t>(n), -1);
  {
    std::vector<int> lastChild(static_cast<std::size_t>(n) + 1, -1);
    for (int i = 0; i < n; ++i) {
      const TIWTreeViewItem* parent = FItems.Item(i)->FParent;
      const std::size_t slot = parent == nullptr ? 0 : static_cast<std::size_t>(parent->FIndex) + 1;
      (lastChild[slot] < 0 ? firstChild[slot] : nextSibling[static_cast<std::size_t>(lastChild[slot])]) = i;
      lastChild[slot] = i;
    }
  }
  if (Parts != nullptr) {
    Parts->Parts.reserve(Parts->Parts.size() + static_cast<std::size_t>(n));
    Parts->Keys.reserve(Parts->Keys.size() + static_cast<std::size_t>(n));
  }
  TItemWriter out(W, TabStop());
  const std::string_view listStart = FIndentChildren ? "<ul class=\"kel-tree\" role=\"" : "<ul class=\"kel-tree kel-flat\" role=\"";
  // Each open list: the next item to write in it.
  std::vector<int> stack{firstChild[0]};
  W.Raw(listStart).Raw("none\">");
  while (!stack.empty()) {
    const int i = stack.back();
    if (i < 0) {
      stack.pop_back();
      W.Raw("</ul>");
      if (!stack.empty()) W.Raw("</li>");
      continue;
    }
    stack.back() = nextSibling[static_cast<std::size_t>(i)];
    const TIWTreeViewItem& item = *FItems.Item(i);
    const int kid = firstChild[static_cast<std::size_t>(i) + 1];
    const bool leaf = kid < 0;
    W.Raw(leaf ? "<li role=\"none\">"
               : (item.FExpanded ? "<li role=\"none\" class=\"kel-open\"><span class=\"kel-toggle\" aria-hidden=\"true\"></span>"
                                 : "<li role=\"none\" class=\"kel-closed\"><span class=\"kel-toggle\" aria-hidden=\"true\"></span>"));
    const std::size_t begin = W.Size();
    RenderItemElement(out, item, static_cast<int>(stack.size()), leaf);
    if (Parts != nullptr) {
      Parts->Parts.emplace_back(begin, W.Size());
      Parts->Keys.push_back(i);
    }
    if (leaf) {
      W.Raw("</li>");
    } else {
      W.Raw(listStart).Raw("group\">");
      stack.push_back(kid);
    }
  }
}

void TIWTreeView::RenderItemElement(TItemWriter& Out, const TIWTreeViewItem& Item, int Level, bool Leaf) const {
  THtmlWriter& W = Out.W;
  W.Raw("<span class=\"kel-item");
  // The leaf image, or the open and the closed one of an item with children.
  if (Leaf) {
    W.Raw(Out.Icons.Of(Item.FImageURL, TIconPlace::Leaf));
  } else {
    W.Raw(Out.Icons.Of(Item.FOpenImageURL, TIconPlace::Open));
    W.Raw(Out.Icons.Of(Item.FClosedImageURL, TIconPlace::Closed));
  }
  if (Item.HasFont())
    if (std::string font = Item.Font().Css(); !font.empty()) W.Raw(" ").Raw(W.StyleClass(font));
  W.Raw("\" role=\"treeitem\"").Attr("data-index", Item.FIndex);
  if (Item.FNamePrefix != nullptr) {
    if (Item.FNamePrefix != Out.EscapedFor) {  // the items of a tree mostly share one prefix
      Out.EscapedFor = Item.FNamePrefix;
      Out.EscapedPrefix = HtmlEscape(*Out.EscapedFor);
    }
    W.Raw(" id=\"").Raw(Out.EscapedPrefix);
    if (Item.FNameNumber >= 0) W.Number(Item.FNameNumber);
    W.Raw("\"");
  }
  W.Attr("aria-level", Level);
  if (!Leaf) W.Raw(Item.FExpanded ? " aria-expanded=\"true\"" : " aria-expanded=\"false\"");
  if (&Item == FSelected) W.Raw(" aria-selected=\"true\"");
  W.Raw(&Item == Out.TabStop ? " tabindex=\"0\">" : " tabindex=\"-1\">").Raw(Item.FCaption).Raw("</span>");
}

void TIWTreeView::RenderPart(THtmlWriter& W, int Key) const {
  const TIWTreeViewItem& item = *FItems.Item(Key);
  int level = 1;
  for (const TIWTreeViewItem* p = item.FParent; p != nullptr; p = p->FParent) ++level;
  TItemWriter out(W, TabStop());
  RenderItemElement(out, item, level, !item.FHasChildren);
}
