#include "web/controls/tree_view.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <map>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "rtl/typinfo.h"
#include "web/controls/caption.h"
#include "web/engine/html.h"

namespace {
// Where the trailing number of a name starts: its digits, read as a number without a leading
// zero that an int holds; Name.size() when it has none.
std::size_t NumberStart(std::string_view Name) {
  std::size_t at = Name.size();
  while (at > 0 && Name[at - 1] >= '0' && Name[at - 1] <= '9') --at;
  if (at == Name.size() || Name.size() - at > 9 || (Name[at] == '0' && at + 1 < Name.size())) return Name.size();
  return at;
}

// Values held once per process by number: the image URLs, the triples of them that items show,
// the prefixes of item names. Pages of every session add items at once. The numbers are handed
// out under the lock; a number reaches another thread only through what made it (an item of a
// session), so its value, written before, is read there without the lock, and the blocks never
// move. Number 0 is the default value.
template <class T, class THash>
class TInterned {
 public:
  std::uint32_t Id(const T& Value) {
    if (Value == T{}) return 0;
    std::lock_guard guard(FLock);
    if (auto it = FIds.find(Value); it != FIds.end()) return it->second;
    const std::uint32_t id = FCount;
    if (id / kBlock >= kBlocks) throw EListError("Too many distinct item texts");
    auto& block = FBlocks[id / kBlock];
    if (!block) block = std::make_unique<T[]>(kBlock);
    block[id % kBlock] = Value;
    FIds.emplace(Value, id);
    ++FCount;
    return id;
  }
  const T& Value(std::uint32_t Id) const { return FBlocks[Id / kBlock][Id % kBlock]; }

 private:
  static constexpr std::uint32_t kBlock = 1024, kBlocks = 4096;
  std::mutex FLock;
  std::unordered_map<T, std::uint32_t, THash> FIds;
  std::unique_ptr<T[]> FBlocks[kBlocks] = {std::make_unique<T[]>(kBlock)};
  std::uint32_t FCount = 1;
};

struct TImagesHash {
  std::size_t operator()(const TItemImageURLs& Images) const {
    const auto id = [](const TImageURL& Url) { return std::hash<const void*>()(&Url.Str()); };
    return id(Images.Leaf) ^ (id(Images.Open) << 1) ^ (id(Images.Closed) << 2);
  }
};

TInterned<std::string, std::hash<std::string>>& URLs() {
  static TInterned<std::string, std::hash<std::string>> table;
  return table;
}

TInterned<std::string, std::hash<std::string>>& NamePrefixes() {
  static TInterned<std::string, std::hash<std::string>> table;
  return table;
}

TInterned<TItemImageURLs, TImagesHash>& ImageTriples() {
  static TInterned<TItemImageURLs, TImagesHash> table;
  return table;
}
}  // namespace

TImageURL::TImageURL(std::string_view URL) {
  if (!URL.empty()) FId = URLs().Id(std::string(URL));
}

const std::string& TImageURL::Str() const { return URLs().Value(FId); }

TIWTreeViewItem::TIWTreeViewItem(TIWTreeView& Tree, TIWTreeViewItem* Parent, int Index)
    : FTree(&Tree), FIndex(Index), FParent(Parent != nullptr ? Parent->FIndex : -1) {}

TIWTreeViewItem* TIWTreeViewItem::Parent() const { return FParent < 0 ? nullptr : FTree->FItems.Item(FParent); }

const TItemImageURLs& TIWTreeViewItem::Images() const { return ImageTriples().Value(FImages); }

void TIWTreeViewItem::SetImageURLs(const TItemImageURLs& Value) {
  const std::uint32_t id = ImageTriples().Id(Value);
  if (id == FImages) return;
  FImages = id;
  FTree->ChangedItem(this);  // the icon is drawn as a class of the item's element
}

void TIWTreeViewItem::SetImageURL(const TImageURL& Value) {
  TItemImageURLs images = Images();
  images.Leaf = Value;
  SetImageURLs(images);
}

void TIWTreeViewItem::SetOpenImageURL(const TImageURL& Value) {
  TItemImageURLs images = Images();
  images.Open = Value;
  SetImageURLs(images);
}

void TIWTreeViewItem::SetClosedImageURL(const TImageURL& Value) {
  TItemImageURLs images = Images();
  images.Closed = Value;
  SetImageURLs(images);
}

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
  if (FNamePrefix == 0) return {};
  const std::string& prefix = NamePrefixes().Value(FNamePrefix - 1);
  return FNameNumber < 0 ? prefix : prefix + std::to_string(FNameNumber);
}

void TIWTreeViewItem::SetName(const std::string& Value) {
  FTree->ChangedItem(this);
  AssignName(Value);
}

void TIWTreeViewItem::AssignName(const std::string& Value) {
  if (Value.empty()) {
    FNamePrefix = 0;
    return;
  }
  const std::size_t number = NumberStart(Value);
  // Runs of items share a prefix: the one set last is asked first.
  thread_local std::uint32_t last = 0;
  if (last == 0 || NamePrefixes().Value(last - 1) != std::string_view(Value).substr(0, number))
    last = NamePrefixes().Id(Value.substr(0, number)) + 1;
  FNamePrefix = last;
  FNameNumber = -1;
  if (number < Value.size()) std::from_chars(Value.data() + number, Value.data() + Value.size(), FNameNumber);
}

void TIWTreeViewItem::SetExpanded(bool Value) {
  if (Value == FExpanded) return;
  FExpanded = Value;
  FTree->ChangedAll();  // the item's list entry opens or closes around its children
}

const std::string& TIWTreeViewItem::Caption() const {
  static const std::string none;
  if (!FCaptionIsText) return FRare != nullptr && FRare->Caption ? *FRare->Caption : none;
  return FText != nullptr ? *FText : none;
}

void TIWTreeViewItem::SetOwnCaption(const std::string& Html) {
  FCaptionIsText = false;
  // An empty caption costs nothing of its own.
  if (!Html.empty()) Rare().Caption = std::make_unique<std::string>(Html);
  else if (FRare) FRare->Caption.reset();
}

void TIWTreeViewItem::SetCaption(const std::string& Html) {
  if (Html == Caption()) return;
  if (FText != nullptr && Html == *FText) {
    if (FRare) FRare->Caption.reset();
    FCaptionIsText = true;
  } else {
    SetOwnCaption(Html);
  }
  // Under a filter an item without a plain text is matched by its caption.
  if (!FTree->FFilter.empty() && FText == nullptr) FTree->ChangedAll();
  else FTree->ChangedItem(this);
}

void TIWTreeViewItem::SetPlainTextPointer(const std::string* Text) {
  if (!FTree->FFilter.empty()) FTree->ChangedAll();  // the filter matches the plain text
  // The caption stays what it was: one that was the text before is the item's own now, unless
  // it equals the new text, as a caption equal to the plain text is held once, as the text.
  const std::string& caption = Caption();
  if (caption != *Text) {
    if (FCaptionIsText) SetOwnCaption(caption);
  } else if (!FCaptionIsText) {
    if (FRare) FRare->Caption.reset();
    FCaptionIsText = true;
  }
  FText = Text;
}

void TIWTreeViewItem::SetPlainText(std::string Value) {
  auto text = std::make_unique<std::string>(std::move(Value));
  SetPlainTextPointer(text.get());
  Rare().OwnText = std::move(text);  // after: the old text may be the caption's source
}

void TIWTreeViewItem::SetPlainTextRef(const std::string& Value) {
  SetPlainTextPointer(&Value);
  if (FRare) FRare->OwnText.reset();
}

TIWTreeViewItem& TIWTreeViewItems::NewItem(int Parent, int Index) const {
  // Blocks grow from a few items to a few hundred: a small tree stays small, and a large one
  // wastes at most the tail of its last block.
  constexpr std::size_t kFirstBlock = 8, kLargestBlock = 256;
  if (FBlocks.empty() || FBlocks.back().size() == FBlocks.back().capacity()) {
    const std::size_t size = FBlocks.empty() ? kFirstBlock : std::min(kLargestBlock, FBlocks.back().capacity() * 2);
    FBlocks.emplace_back().reserve(size);
  }
  return FBlocks.back().emplace_back(FTree, Parent, Index);
}

TIWTreeViewItem* TIWTreeViewItems::Add(TIWTreeViewItem* Parent) {
  const int index = Count();
  TIWTreeViewItem& item = NewItem(Parent != nullptr ? Parent->FIndex : -1, index);
  PushEntry(kMade);
  FMade[index] = &item;
  if (Parent != nullptr) Parent->FHasChildren = true;
  FTree.ChangedAll();
  return &item;
}

int TIWTreeViewItems::AddKind(TTreeItemKind Kind) {
  if (FKinds.size() == kKinds) throw EListError("Too many kinds of tree items");
  const std::uint32_t images = ImageTriples().Id(Kind.Images);
  FKinds.push_back({std::move(Kind), images});
  return static_cast<int>(FKinds.size()) - 1;
}

const TTreeItemKind& TIWTreeViewItems::Kind(int Number) const {
  if (Number < 0 || Number >= static_cast<int>(FKinds.size())) throw EListError("No tree item kind " + std::to_string(Number));
  return FKinds[static_cast<std::size_t>(Number)].Kind;
}

const std::string* TIWTreeViewItems::TextOfKind(int Kind, std::uint32_t Number) const {
  return FKinds[static_cast<std::size_t>(Kind)].Kind.Texts->Text(Number);
}

namespace {
bool NeedsEscaping(std::string_view Text) { return Text.find_first_of("&<>\"'") != std::string_view::npos; }
}  // namespace

int TIWTreeViewItems::AddOfKind(int Parent, int Kind, std::uint32_t Number) {
  const std::string* text = this->Kind(Kind).Texts->Text(Number);
  if (text == nullptr) throw EListError("Tree item text " + std::to_string(Number) + " is not a text");
  if (Parent < -1 || Parent >= Count()) throw EListError("List index out of bounds (" + std::to_string(Parent) + ")");
  const int index = Count();
  PushEntry(kMade);
  const int code = ParentCode(index, Parent);
  // A text that escaping changes, an index past a removal (its name is its index now, which
  // MadeAt would not answer), or a parent or number that the entry cannot hold: made at once.
  const bool now = NeedsEscaping(*text) || !FRemoved.empty() || code < 0 || Number >= kNumbers;
  if (now) {
    TIWTreeViewItem& item = NewItem(Parent, index);
    item.FText = text;
    item.FImages = FKinds[static_cast<std::size_t>(Kind)].Images;
    if (NeedsEscaping(*text)) item.SetOwnCaption(HtmlEscape(*text));
    if (FKinds[static_cast<std::size_t>(Kind)].Kind.Named) item.AssignName(FTree.Name() + std::to_string(index));
    FMade[index] = &item;
  } else {
    FEntries.back() = (static_cast<TEntry>(Kind) << 28) | (static_cast<TEntry>(code) << 18) | Number;
  }
  if (Parent >= 0) MarkHasChildren(Parent, true);
  FTree.ChangedAll();
  return index;
}

void TIWTreeViewItems::Reserve(int Count) { FEntries.reserve(static_cast<std::size_t>(std::max(Count, 0))); }

int TIWTreeViewItems::MadeAt(int Index) const {
  // The smallest made-at index with Index entries before it that are still there.
  std::size_t before = 0;
  for (;;) {
    const auto removed = static_cast<std::size_t>(
        std::upper_bound(FRemoved.begin(), FRemoved.end(), Index + static_cast<int>(before)) - FRemoved.begin());
    if (removed == before) return Index + static_cast<int>(before);
    before = removed;
  }
}

TIWTreeViewItem* TIWTreeViewItems::Make(int Index) const {
  TEntry& entry = FEntries[static_cast<std::size_t>(Index)];
  if ((entry & kMade) != 0) return MadeAtIndex(Index);
  const TKindEntry& kind = FKinds[static_cast<std::size_t>(KindOf(entry))];
  TIWTreeViewItem& item = NewItem(ParentOf(Index), Index);
  item.FHasChildren = (entry & kHasChildren) != 0;
  item.FText = kind.Kind.Texts->Text(NumberOf(entry));
  item.FImages = kind.Images;
  if (kind.Kind.Named) item.AssignName(FTree.Name() + std::to_string(MadeAt(Index)));
  entry = kMade;
  FMade[Index] = &item;
  return &item;
}

const std::string* TIWTreeViewItems::PlainTextOf(int Index) const {
  const TEntry entry = FEntries[static_cast<std::size_t>(Index)];
  return (entry & kMade) != 0 ? MadeAtIndex(Index)->FText : TextOfKind(KindOf(entry), NumberOf(entry));
}

int TIWTreeViewItems::ParentOf(int Index) const {
  const TEntry entry = FEntries[static_cast<std::size_t>(Index)];
  if ((entry & kMade) != 0) return MadeAtIndex(Index)->FParent;
  const int code = ParentCodeOf(entry);
  return code == kTopLevel ? -1 : FBases[static_cast<std::size_t>(Index / kBlock)] + code;
}

bool TIWTreeViewItems::HasChildren(int Index) const {
  const TEntry entry = FEntries[static_cast<std::size_t>(Index)];
  return (entry & kMade) != 0 ? MadeAtIndex(Index)->FHasChildren : (entry & kHasChildren) != 0;
}

bool TIWTreeViewItems::ExpandedAt(int Index) const {
  // An item opens or closes only once made.
  return (FEntries[static_cast<std::size_t>(Index)] & kMade) == 0 || MadeAtIndex(Index)->FExpanded;
}

std::optional<std::pair<int, std::uint32_t>> TIWTreeViewItems::KindAt(int Index) const {
  const TEntry entry = FEntries[static_cast<std::size_t>(Index)];
  if ((entry & kMade) != 0) return std::nullopt;
  return std::pair{KindOf(entry), NumberOf(entry)};
}

void TIWTreeViewItems::PushEntry(TEntry Entry) {
  if (FEntries.size() % kBlock == 0) FBases.push_back(-1);
  FEntries.push_back(Entry);
}

int TIWTreeViewItems::ParentCode(int Index, int Parent) {
  if (Parent < 0) return kTopLevel;
  int& base = FBases[static_cast<std::size_t>(Index / kBlock)];
  if (base < 0) base = Parent;
  const int code = Parent - base;
  return code >= 0 && code < kTopLevel ? code : -1;
}

void TIWTreeViewItems::SetParentAt(int Index, int Parent) {
  TEntry& entry = FEntries[static_cast<std::size_t>(Index)];
  if ((entry & kMade) == 0) {
    if (const int code = ParentCode(Index, Parent); code >= 0) {
      entry = (entry & ~(static_cast<TEntry>(kTopLevel) << 18)) | (static_cast<TEntry>(code) << 18);
      return;
    }
  }
  Make(Index)->FParent = Parent;
}

void TIWTreeViewItems::MarkHasChildren(int Index, bool Value) {
  TEntry& entry = FEntries[static_cast<std::size_t>(Index)];
  if ((entry & kMade) != 0) MadeAtIndex(Index)->FHasChildren = Value;
  else entry = Value ? (entry | kHasChildren) : (entry & ~kHasChildren);
}

void TIWTreeViewItems::Clear() {
  FEntries.clear();
  FBases.clear();
  FMade.clear();
  FBlocks.clear();
  FKinds.clear();
  FRemoved.clear();
  FTree.FTextOwners.clear();  // after the items that point at their texts
  FTree.FSelected = nullptr;  // a selection never outlives its item
  FTree.FFocused = nullptr;
  FTree.ChangedAll();
}

TIWTreeViewItem* TIWTreeViewItems::Item(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return Make(Index);
}

void TIWTreeViewItems::Delete(int Index) {
  Item(Index);  // checks the index
  const int parent = ParentOf(Index);
  // Descendants always stand after their ancestor: one walk marks them by their parent, and
  // gives every entry that stays its new index and its parent's.
  const std::size_t n = FEntries.size();
  std::vector<int> moved(n, -1);  // new index by old; -1: gone
  std::vector<TEntry> kept;
  kept.reserve(n);
  std::vector<int> parents;  // by new index
  parents.reserve(n);
  std::vector<int> removed;  // as made
  for (std::size_t i = 0; i < n; ++i) {
    const int up = ParentOf(static_cast<int>(i));
    if (static_cast<int>(i) == Index || (up >= 0 && moved[static_cast<std::size_t>(up)] < 0)) {
      removed.push_back(MadeAt(static_cast<int>(i)));
      continue;
    }
    moved[i] = static_cast<int>(kept.size());
    kept.push_back(FEntries[i]);
    parents.push_back(up >= 0 ? moved[static_cast<std::size_t>(up)] : -1);
  }
  const auto isGone = [&](const TIWTreeViewItem* item) { return item != nullptr && moved[static_cast<std::size_t>(item->FIndex)] < 0; };
  if (isGone(FTree.FSelected)) FTree.FSelected = nullptr;
  if (isGone(FTree.FFocused)) FTree.FFocused = nullptr;
  // The block slots stay until Clear; what the items held goes now.
  std::unordered_map<int, TIWTreeViewItem*> made;
  made.reserve(FMade.size());
  for (auto [at, item] : FMade) {
    if (const int now = moved[static_cast<std::size_t>(at)]; now >= 0) {
      item->FIndex = now;
      made[now] = item;
    } else {
      *item = TIWTreeViewItem(FTree, nullptr, -1);
    }
  }
  FEntries = std::move(kept);
  FMade = std::move(made);
  // Each block's base anew: the least parent of its entries not made.
  FBases.assign((FEntries.size() + kBlock - 1) / kBlock, -1);
  for (std::size_t i = 0; i < FEntries.size(); ++i)
    if ((FEntries[i] & kMade) == 0 && parents[i] >= 0) {
      int& base = FBases[i / kBlock];
      base = base < 0 ? parents[i] : std::min(base, parents[i]);
    }
  std::vector<int> merged;
  std::merge(FRemoved.begin(), FRemoved.end(), removed.begin(), removed.end(), std::back_inserter(merged));
  FRemoved = std::move(merged);
  // Made items carry their parents; an entry whose parent no longer fits is made.
  for (std::size_t i = 0; i < FEntries.size(); ++i) SetParentAt(static_cast<int>(i), parents[i]);
  if (parent >= 0) {
    const int at = moved[static_cast<std::size_t>(parent)];
    MarkHasChildren(at, std::find(parents.begin(), parents.end(), at) != parents.end());
  }
  FTree.ChangedAll();
}

void TIWTreeView::HoldTexts(std::shared_ptr<const void> Owner) { FTextOwners.push_back(std::move(Owner)); }

void TIWTreeView::ShareTexts(const TIWTreeView& Other) {
  if (&Other == this) return;
  FTextOwners.insert(FTextOwners.end(), Other.FTextOwners.begin(), Other.FTextOwners.end());
  for (const auto& kind : Other.FItems.FKinds) FTextOwners.push_back(kind.Kind.Texts);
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
  const TWindow& window = Window();
  for (const TIWTreeViewItem* item : {static_cast<const TIWTreeViewItem*>(FFocused), static_cast<const TIWTreeViewItem*>(FSelected)})
    if (item != nullptr && window.Find(item->FIndex) != nullptr) return item;
  return window.Rows.empty() ? nullptr : FItems.Item(window.Rows.front().Item);
}

void TIWTreeView::AddItemFont(const TFont& Font) {
  FItemFonts.push_back(Font);
  ChangedAll();
}

void TIWTreeView::SetFocused(TIWTreeViewItem* Item) {
  if (Item == FFocused) return;
  FFocused = Item;
  ChangedAll();
}

void TIWTreeView::SetWindowStart(int Row) {
  Row = std::max(Row, 0);
  if (Row == FWindowStart) return;
  FWindowStart = Row;
  ChangedAll();
}

void TIWTreeView::SetFilter(const std::string& Text) {
  if (Text == FFilter) return;
  FFilter = Text;
  FWindowStart = 0;  // the rows are others now
  ChangedAll();
}

namespace {
char Lower(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }

// Whether Text holds Lowered (in lower case), or starts with it, ignoring ASCII case.
bool HoldsIgnoringCase(std::string_view Text, std::string_view Lowered, bool AtStart) {
  if (Lowered.size() > Text.size()) return false;
  const std::size_t last = AtStart ? 0 : Text.size() - Lowered.size();
  for (std::size_t at = 0; at <= last; ++at) {
    std::size_t i = 0;
    while (i < Lowered.size() && Lower(Text[at + i]) == Lowered[i]) ++i;
    if (i == Lowered.size()) return true;
  }
  return false;
}

std::string Lowered(std::string_view Text) {
  std::string out(Text);
  for (char& c : out) c = Lower(c);
  return out;
}

// The plain text where one is set, else the caption (only a made item has none).
std::string_view TextOf(const TIWTreeViewItems& Items, int Index) {
  if (const std::string* plain = Items.PlainTextOf(Index)) return *plain;
  return Items.Item(Index)->Caption();
}
}  // namespace

template <class TVisit>
void TIWTreeView::WalkRows(TVisit&& Visit) const {
  // The children of each item as a chain in flat order (first child, next sibling; slot 0 is the
  // top level), then a depth-first walk along them with an explicit stack.
  const int n = FItems.Count();
  std::vector<int> firstChild(static_cast<std::size_t>(n) + 1, -1), nextSibling(static_cast<std::size_t>(n), -1);
  {
    std::vector<int> lastChild(static_cast<std::size_t>(n) + 1, -1);
    for (int i = 0; i < n; ++i) {
      const std::size_t slot = static_cast<std::size_t>(FItems.ParentOf(i) + 1);
      (lastChild[slot] < 0 ? firstChild[slot] : nextSibling[static_cast<std::size_t>(lastChild[slot])]) = i;
      lastChild[slot] = i;
    }
  }
  // Under a filter: which items match (1), and which have a match below them (2). A parent always
  // stands before its children, so one walk from the end carries the marks up.
  std::vector<char> marks;
  if (!FFilter.empty()) {
    const std::string filter = Lowered(FFilter);
    marks.assign(static_cast<std::size_t>(n), 0);
    for (int i = n - 1; i >= 0; --i) {
      if (HoldsIgnoringCase(TextOf(FItems, i), filter, false)) marks[static_cast<std::size_t>(i)] |= 1;
      if (const int parent = FItems.ParentOf(i); marks[static_cast<std::size_t>(i)] != 0 && parent >= 0)
        marks[static_cast<std::size_t>(parent)] |= 2;
    }
  }
  // In a list under a match, or with no filter, every item shows.
  const auto shows = [&](int i, bool underMatch) { return underMatch || marks.empty() || marks[static_cast<std::size_t>(i)] != 0; };
  struct TList {
    int Next;  // the next item of the list to look at
    int Level;
    int Pos;
    int Size;
    bool UnderMatch;
  };
  const auto open = [&](int first, int level, bool underMatch) {
    int size = 0;
    for (int i = first; i >= 0; i = nextSibling[static_cast<std::size_t>(i)]) size += shows(i, underMatch) ? 1 : 0;
    return TList{first, level, 0, size, underMatch};
  };
  std::vector<TList> stack{open(firstChild[0], 1, false)};
  while (!stack.empty()) {
    TList& list = stack.back();
    const int i = list.Next;
    if (i < 0) {
      stack.pop_back();
      continue;
    }
    list.Next = nextSibling[static_cast<std::size_t>(i)];
    if (!shows(i, list.UnderMatch)) continue;
    const TRow row{i, list.Level, ++list.Pos, list.Size};
    const bool underMatch = list.UnderMatch || (!marks.empty() && (marks[static_cast<std::size_t>(i)] & 1) != 0);
    if (!Visit(row)) return;
    if (FItems.ExpandedAt(i) && firstChild[static_cast<std::size_t>(i) + 1] >= 0)
      stack.push_back(open(firstChild[static_cast<std::size_t>(i) + 1], row.Level + 1, underMatch));
  }
}

const TIWTreeView::TRow* TIWTreeView::TWindow::Find(int Item) const {
  for (const TRow& row : Rows)
    if (row.Item == Item) return &row;
  return nullptr;
}

const TIWTreeView::TWindow& TIWTreeView::Window() const {
  if (FWindow.Stamp == FAllStamp) return FWindow;
  const int rows = WindowRows();
  const auto collect = [&](int start) {
    FWindow.Rows.clear();
    FWindow.Start = start;
    int at = 0;
    WalkRows([&](const TRow& row) {
      if (at >= start && at < start + rows) FWindow.Rows.push_back(row);
      ++at;
      return true;
    });
    FWindow.Total = at;
  };
  collect(FWindowStart);
  // Asked past the end: the window ends at the last row.
  if (const int last = std::max(0, FWindow.Total - rows); FWindowStart > last) collect(last);
  FWindow.Stamp = FAllStamp;
  return FWindow;
}

int TIWTreeView::RowCount() const { return Window().Total; }

int TIWTreeView::RowOf(const TIWTreeViewItem& Item) const {
  const TWindow& window = Window();
  if (const TRow* row = window.Find(Item.FIndex)) return window.Start + static_cast<int>(row - window.Rows.data());
  int at = 0, found = -1;
  WalkRows([&](const TRow& row) {
    if (row.Item == Item.FIndex) {
      found = at;
      return false;
    }
    ++at;
    return true;
  });
  return found;
}

void TIWTreeView::RevealRow(int Row) {
  const TWindow& window = Window();
  if (Row >= window.Start && Row < window.Start + static_cast<int>(window.Rows.size())) return;
  SetWindowStart(Row - WindowRows() / 2);
}

bool TIWTreeView::Find(const std::string& Arg) {
  // "index,from,text"
  const std::size_t comma1 = Arg.find(',');
  const std::size_t comma2 = comma1 == std::string::npos ? comma1 : Arg.find(',', comma1 + 1);
  if (comma2 == std::string::npos) return false;
  int index = -1;
  auto r = std::from_chars(Arg.data(), Arg.data() + comma1, index);
  const std::string_view from = std::string_view(Arg).substr(comma1 + 1, comma2 - comma1 - 1);
  const std::string text = Lowered(std::string_view(Arg).substr(comma2 + 1));
  if (r.ec != std::errc() || r.ptr != Arg.data() + comma1 || index < 0 || index >= FItems.Count() || (from != "0" && from != "1") ||
      text.empty())
    return false;
  // The rows in order from the one of item index, around to it again.
  int at = 0, origin = -1, before = -1, after = -1, beforeRow = -1, afterRow = -1;
  WalkRows([&](const TRow& row) {
    if (row.Item == index) origin = at;
    const bool inclusive = from == "1";
    if (HoldsIgnoringCase(TextOf(FItems, row.Item), text, true)) {
      if (origin >= 0 && (at > origin || (inclusive && at == origin))) {
        after = row.Item;
        afterRow = at;
        return false;
      }
      if (before < 0) {
        before = row.Item;
        beforeRow = at;
      }
    }
    ++at;
    return true;
  });
  if (origin < 0) return true;  // the item is not shown: nothing to move from
  const int found = after >= 0 ? after : before;
  if (found < 0) return true;
  SetFocused(FItems.Item(found));
  RevealRow(after >= 0 ? afterRow : beforeRow);
  return true;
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
      // Only the items in the window are in the browser.
    const TWindow& window = Window();
    for (int item : FItemChanges)
      if (window.Find(item) != nullptr) changes.Parts.push_back(item);
    std::sort(changes.Parts.begin(), changes.Parts.end());
    changes.Parts.erase(std::unique(changes.Parts.begin(), changes.Parts.end()), changes.Parts.end());
  }
  FItemChanges.clear();
  Seen = FTaken = FStamp;
  return changes;
}

bool TIWTreeView::DispatchEvent(const std::string& Event, const std::string& Arg) {
  if (Event == "find") return Find(Arg);
  int number = -1;
  auto r = std::from_chars(Arg.data(), Arg.data() + Arg.size(), number);
  if (r.ec != std::errc() || r.ptr != Arg.data() + Arg.size() || number < 0) return false;
  if (Event == "scroll") {
    SetWindowStart(number);
    return true;
  }
  if (number >= FItems.Count()) return false;
  TIWTreeViewItem* item = FItems.Item(number);
  if (Event == "click") {
    if (OnTreeItemClick) OnTreeItemClick(this, item);
    return true;
  }
  if ((Event == "expand" || Event == "collapse") && item->FHasChildren) {
    item->SetExpanded(Event == "expand");
    return true;
  }
  return false;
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
  std::uint32_t EscapedFor = 0;  // the name prefix EscapedPrefix holds escaped
  std::string EscapedPrefix;
};

// The tree pattern of the accessibility guidelines: treeitems with their level, open state, place
// among their siblings and the selection; the list around them is only presentation. One item is
// the tree's tab stop; the runtime moves it with the arrow keys. The rows are one flat list, each
// indented by its level, with a gap for the rows before and after the window.
void TIWTreeView::RenderItems(THtmlWriter& W, TPartedHtml* Parts) const {
  const TWindow& window = Window();
  if (Parts != nullptr) {
    Parts->Parts.reserve(Parts->Parts.size() + window.Rows.size());
    Parts->Keys.reserve(Parts->Keys.size() + window.Rows.size());
  }
  TItemWriter out(W, TabStop());
  // The classes of the fonts the items may take are in every rendering, so that an item taking
  // one adds no rule to the page's style sheet.
  for (const TFont& font : FItemFonts)
    if (std::string css = font.Css(); !css.empty()) W.StyleClass(css);
  W.Raw("<ul class=\"kel-tree\" role=\"none\"")
      .Attr("data-kel-rows", window.Total)
      .Attr("data-kel-first", window.Start)
      .Raw(">");
  const auto gap = [&W](int rows) {
    if (rows > 0) W.Raw("<li role=\"none\" aria-hidden=\"true\" class=\"kel-gap\" style=\"--kel-rows:").Number(static_cast<long long>(rows)).Raw("\"></li>");
  };
  gap(window.Start);
  for (const TRow& row : window.Rows) {
    const TIWTreeViewItem& item = *FItems.Item(row.Item);
    const bool leaf = !item.FHasChildren;
    W.Raw(leaf ? "<li role=\"none\"" : (item.FExpanded ? "<li role=\"none\" class=\"kel-open\"" : "<li role=\"none\" class=\"kel-closed\""));
    if (FIndentChildren && row.Level > 1) W.Raw(" style=\"padding-left:").Number((row.Level - 1) * 16).Raw("px\"");
    W.Raw(leaf ? ">" : "><span class=\"kel-toggle\" aria-hidden=\"true\"></span>");
    const std::size_t begin = W.Size();
    RenderItemElement(out, item, row);
    if (Parts != nullptr) {
      Parts->Parts.emplace_back(begin, W.Size());
      Parts->Keys.push_back(row.Item);
    }
    W.Raw("</li>");
  }
  gap(window.Total - window.Start - static_cast<int>(window.Rows.size()));
  W.Raw("</ul>");
}

void TIWTreeView::RenderItemElement(TItemWriter& Out, const TIWTreeViewItem& Item, const TRow& Row) const {
  THtmlWriter& W = Out.W;
  const bool leaf = !Item.FHasChildren;
  W.Raw("<span class=\"kel-item");
  // The leaf image, or the open and the closed one of an item with children.
  if (leaf) {
    W.Raw(Out.Icons.Of(Item.ImageURL(), TIconPlace::Leaf));
  } else {
    W.Raw(Out.Icons.Of(Item.OpenImageURL(), TIconPlace::Open));
    W.Raw(Out.Icons.Of(Item.ClosedImageURL(), TIconPlace::Closed));
  }
  if (Item.HasFont())
    if (std::string font = Item.Font().Css(); !font.empty()) W.Raw(" ").Raw(W.StyleClass(font));
  W.Raw("\" role=\"treeitem\"").Attr("data-index", Item.FIndex);
  if (Item.FNamePrefix != 0) {
    if (Item.FNamePrefix != Out.EscapedFor) {  // the items of a tree mostly share one prefix
      Out.EscapedFor = Item.FNamePrefix;
      Out.EscapedPrefix = HtmlEscape(NamePrefixes().Value(Out.EscapedFor - 1));
    }
    W.Raw(" id=\"").Raw(Out.EscapedPrefix);
    if (Item.FNameNumber >= 0) W.Number(Item.FNameNumber);
    W.Raw("\"");
  }
  W.Attr("aria-level", Row.Level).Attr("aria-setsize", Row.SetSize).Attr("aria-posinset", Row.PosInSet);
  if (!leaf) W.Raw(Item.FExpanded ? " aria-expanded=\"true\"" : " aria-expanded=\"false\"");
  if (&Item == FSelected) W.Raw(" aria-selected=\"true\"");
  W.Raw(&Item == Out.TabStop ? " tabindex=\"0\">" : " tabindex=\"-1\">").Raw(Item.Caption()).Raw("</span>");
}

void TIWTreeView::RenderPart(THtmlWriter& W, int Key) const {
  // Asked only for the items in the window (see TakeContentChanges).
  const TRow* row = Window().Find(Key);
  if (row == nullptr) return;
  TItemWriter out(W, TabStop());
  RenderItemElement(out, *FItems.Item(Key), *row);
}
