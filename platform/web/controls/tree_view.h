// TIWTreeView: a tree whose items live in one flat list in the order they were added (a child is
// appended at the end, after its parent); an item's index is its position there. Captions are
// HTML. A click on an item sends its flat index, and the server runs the click handler only for an
// index the tree has.
//
// The browser holds only what is shown: the rows are the items whose ancestors are all open and
// that the filter keeps, and of them a window of WindowRows() rows is rendered, with gaps of the
// height of the rows before and after it, so that the scroll bar shows the whole length. Opening
// and closing an item, scrolling past the window, type-ahead beyond it and filtering are events
// that the server answers with the rows now shown.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "web/engine/control.h"

class TIWTreeView;

// An image URL held once per process: the items of every tree share each distinct text, so many
// items showing the same images pay for each URL once, and an item holds only its number. Reads
// as the text it holds.
class TImageURL {
 public:
  TImageURL() = default;
  TImageURL(std::string_view URL);  // NOLINT: converts as the text does
  TImageURL(const std::string& URL) : TImageURL(std::string_view(URL)) {}
  TImageURL(const char* URL) : TImageURL(std::string_view(URL)) {}
  const std::string& Str() const;
  operator const std::string&() const { return Str(); }
  bool empty() const { return FId == 0; }
  friend bool operator==(const TImageURL& A, const TImageURL& B) { return A.FId == B.FId; }
  friend bool operator==(const TImageURL& A, std::string_view B) { return A.Str() == B; }
  friend std::string operator+(std::string A, const TImageURL& B) { return A += B.Str(); }
  friend std::string operator+(const TImageURL& A, std::string_view B) { return A.Str() + std::string(B); }
  friend std::ostream& operator<<(std::ostream& Out, const TImageURL& URL) { return Out << URL.Str(); }

 private:
  std::uint32_t FId = 0;  // in the process's table, which never drops a text; 0: none
};

// The three image URLs of an item (see TIWTreeViewItem::ImageURL), held once per process for
// each distinct triple, so that an item holds only its number.
struct TItemImageURLs {
  TImageURL Leaf;
  TImageURL Open;
  TImageURL Closed;
  bool operator==(const TItemImageURLs&) const = default;
};

// An item tells its tree about every change to what it renders, so that an update of the page
// renders only the items that changed (see TIWTreeView::TakeContentChanges).
class TIWTreeViewItem {
 public:
  TIWTreeViewItem(TIWTreeView& Tree, TIWTreeViewItem* Parent, int Index);
  TIWTreeViewItem(TIWTreeView& Tree, int Parent, int Index) : FTree(&Tree), FIndex(Index), FParent(Parent) {}

  // HTML; the plain text itself while it has nothing to escape and no caption of its own was set.
  const std::string& Caption() const;
  void SetCaption(const std::string& Html);
  std::string Name() const;
  bool HasName() const { return FNamePrefix != 0; }
  void SetName(const std::string& Value);
  // Made on first change: most items keep the tree's font and pay nothing for one. Taking the
  // font to change it counts as a change of the item.
  TFont& Font();
  const TFont& Font() const;
  bool HasFont() const { return FRare != nullptr && FRare->Font.has_value(); }
  TIWTreeViewItem* Parent() const;
  int Index() const { return FIndex; }
  std::int64_t Tag = 0;
  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool Value);

  // Image URLs: an item with children shows the open or closed one, an item without children
  // the plain one. Empty: no image.
  const TImageURL& ImageURL() const { return Images().Leaf; }
  const TImageURL& OpenImageURL() const { return Images().Open; }
  const TImageURL& ClosedImageURL() const { return Images().Closed; }
  void SetImageURL(const TImageURL& Value);
  void SetOpenImageURL(const TImageURL& Value);
  void SetClosedImageURL(const TImageURL& Value);
  void SetImageURLs(const TItemImageURLs& Value);
  // The plain text the caption was made from, for code that made it so; null when none was set.
  const std::string* PlainText() const { return FText; }
  // A text of the item's own.
  void SetPlainText(std::string Value);
  bool OwnsPlainText() const { return FRare != nullptr && FRare->OwnText != nullptr; }
  // A text held elsewhere that outlives the item: in records that the tree holds (see
  // TIWTreeView::HoldTexts), so that items made from table rows copy none of their texts.
  void SetPlainTextRef(const std::string& Value);
  // An object the item owns, for data that a text does not hold.
  TObject* Data() const { return FRare != nullptr ? FRare->Data.get() : nullptr; }
  void SetData(std::unique_ptr<TObject> Value) { Rare().Data = std::move(Value); }

 private:
  friend class TIWTreeViewItems;
  friend class TIWTreeView;
  // What few items have, held apart so that the many plain items pay one pointer for it.
  struct TRare {
    std::unique_ptr<std::string> Caption;  // when it is not the plain text; null: empty
    std::unique_ptr<std::string> OwnText;  // a plain text of the item's own
    std::optional<TFont> Font;
    std::unique_ptr<TObject> Data;
  };
  TRare& Rare();
  void SetOwnCaption(const std::string& Html);
  const TItemImageURLs& Images() const;
  // The caption as it stands, made the item's own (before the plain text changes under it).
  void KeepCaption();
  void SetPlainTextPointer(const std::string* Text);
  // The name, without telling the tree (for an item made from its entry, unchanged).
  void AssignName(const std::string& Value);
  const std::string* FText = nullptr;  // the plain text: FRare->OwnText, or held by the tree
  TIWTreeView* FTree;
  std::unique_ptr<TRare> FRare;
  int FIndex;
  int FParent;  // index, -1: top level
  std::uint32_t FImages = 0;  // the process's number of the triple; 0: none
  // A name is held as an interned prefix and a trailing number ("tvUsers" and 12), so that the
  // usual names made from a tree's name and an index cost no string of their own; FNameNumber
  // is -1 for a name without one. FNamePrefix is the prefix's number plus one; 0: no name.
  std::uint32_t FNamePrefix = 0;
  int FNameNumber = -1;
  bool FExpanded = true;
  bool FHasChildren = false;
  bool FCaptionIsText = true;  // no caption of its own: the plain text (empty when none) is it
};

// Texts that items made in bulk point at by number (the values of a column of a table's records,
// for instance), held by the tree as long as those items.
class TTreeItemTexts {
 public:
  virtual ~TTreeItemTexts() = default;
  // Null when Number has no text.
  virtual const std::string* Text(std::uint32_t Number) const = 0;
};

// What the items of one kind made in bulk share: where their texts are, their images, and whether
// each is named after its tree and the flat index it was made at ("tvUsers3").
struct TTreeItemKind {
  std::shared_ptr<const TTreeItemTexts> Texts;
  TItemImageURLs Images;
  bool Named = false;
};

// The flat list of a tree's items. An item made in bulk from a kind (AddOfKind) is held as four
// bytes, its kind, its text's number and its parent, until code asks for it as an item (Item):
// then it is made, with the same text, caption, name and images, and stays made until Clear. So
// a large tree holds items only for the rows shown and the items code has touched; the rows,
// the filter and type-ahead read the small entries.
class TIWTreeViewItems {
 public:
  explicit TIWTreeViewItems(TIWTreeView& Tree) : FTree(Tree) {}
  // Appends a new item under Parent (null: top level) at the end of the flat list.
  TIWTreeViewItem* Add(TIWTreeViewItem* Parent);
  // A tree holds a few kinds (EListError past them), until Clear; answers the kind's number.
  int AddKind(TTreeItemKind Kind);
  const TTreeItemKind& Kind(int Number) const;
  // Appends an item of Kind under the item at flat index Parent (-1: top level) whose plain text
  // is text Number of the kind's texts, and its caption that text escaped. Answers its index.
  // EListError for a text that is null.
  int AddOfKind(int Parent, int Kind, std::uint32_t Number);
  // Room for Count items in all, before a fill of a known size.
  void Reserve(int Count);
  void Clear();
  int Count() const { return static_cast<int>(FEntries.size()); }
  TIWTreeViewItem* Item(int Index) const;  // EListError outside 0..Count-1
  TIWTreeViewItem* operator[](int Index) const { return Item(Index); }
  // Removes the item and its descendants; the items after it move up.
  void Delete(int Index);
  bool HasChildren(const TIWTreeViewItem& Item) const { return Item.FHasChildren; }
  // What the item at Index holds, read without making it (it must be in 0..Count-1): its plain
  // text (null: none), its parent's index (-1: top level), whether it has children and is open.
  const std::string* PlainTextOf(int Index) const;
  int ParentOf(int Index) const;
  bool HasChildren(int Index) const;
  bool ExpandedAt(int Index) const;
  // The kind and text number of the item at Index while it is not made; nullopt once it is.
  std::optional<std::pair<int, std::uint32_t>> KindAt(int Index) const;

 private:
  friend class TIWTreeView;
  // An entry: bit 31 set for an item made (held in FMade), else an item of a kind not made yet:
  // bit 30 its children, bits 28-29 its kind, bits 18-27 its parent (kTopLevel, or how far past
  // the parent base of its block of kBlock entries it stands), bits 0-17 its text's number. The
  // fills add children in the order of their parents, so a block's parents stand close together;
  // an item whose parent or number does not fit is made.
  using TEntry = std::uint32_t;
  static constexpr TEntry kMade = 1u << 31, kHasChildren = 1u << 30;
  static constexpr int kKinds = 4, kTopLevel = (1 << 10) - 1, kNumbers = 1 << 18, kBlock = 256;
  static int KindOf(TEntry Entry) { return static_cast<int>((Entry >> 28) & 3); }
  static int ParentCodeOf(TEntry Entry) { return static_cast<int>((Entry >> 18) & kTopLevel); }
  static std::uint32_t NumberOf(TEntry Entry) { return Entry & (kNumbers - 1); }
  void PushEntry(TEntry Entry);
  // The code of Parent in the entry at Index, -1 when it does not fit; takes Parent as the base
  // of a block that has none.
  int ParentCode(int Index, int Parent);
  TIWTreeViewItem& NewItem(int Parent, int Index) const;
  TIWTreeViewItem* Make(int Index) const;
  TIWTreeViewItem* MadeAtIndex(int Index) const { return FMade.at(Index); }
  const std::string* TextOfKind(int Kind, std::uint32_t Number) const;
  void SetParentAt(int Index, int Parent);
  void MarkHasChildren(int Index, bool Value);
  // The flat index at which the item of a kind now at Index was made (its name's number): the
  // entries before it that Delete removed, counted back in.
  int MadeAt(int Index) const;
  TIWTreeView& FTree;
  mutable std::vector<TEntry> FEntries;  // in flat order
  mutable std::unordered_map<int, TIWTreeViewItem*> FMade;  // by flat index
  std::vector<int> FBases;  // the parent base of each block of entries; -1: none yet
  // The items made, by value in blocks that are never reallocated, so that an item stays
  // where it was made until Clear; a deleted item's block slot stays empty until then.
  mutable std::vector<std::vector<TIWTreeViewItem>> FBlocks;
  struct TKindEntry {
    TTreeItemKind Kind;
    std::uint32_t Images = 0;  // the process's number of the triple
  };
  std::vector<TKindEntry> FKinds;
  // The flat indices, as made, of the entries Delete removed, in order (see MadeAt).
  std::vector<int> FRemoved;
};

using TIWTreeItemClickEvent = std::function<void(TObject* Sender, TIWTreeViewItem* Item)>;

class TIWTreeView : public TIWControl {
  KEL_CLASS
 public:
  explicit TIWTreeView(TComponent* AOwner);
  ~TIWTreeView() override;

  TIWTreeViewItems& Items() { return FItems; }
  // Keeps Owner, which holds texts that items point at (SetPlainTextRef), as long as the items:
  // until Items().Clear(). ShareTexts keeps what Other keeps, for items that point at its texts.
  void HoldTexts(std::shared_ptr<const void> Owner);
  void ShareTexts(const TIWTreeView& Other);
  const TIWTreeViewItems& Items() const { return FItems; }
  TIWTreeViewItem* Selected() const { return FSelected; }
  void SetSelected(TIWTreeViewItem* Item);
  const std::string& SelectedItemName() const { return FSelectedItemName; }
  void SetSelectedItemName(const std::string& Value) { FSelectedItemName = Value; }

  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int Value) { SetOwn(FBorderWidth, Value); }
  bool IndentChildren() const { return FIndentChildren; }
  void SetIndentChildren(bool Value);
  TIWTreeItemClickEvent OnTreeItemClick;
  // A font that items will take (a highlight's): its style class is in the page from the start.
  void AddItemFont(const TFont& Font);
  bool TracksChanges() const override { return true; }

  // The items in the window whose element changed, by flat index: the selection and the tab stop
  // moved, a caption, font, image or name changed. Everything when items were added, deleted or
  // cleared, an item opened or closed, the window, the filter or the type-ahead's tab stop moved,
  // or more changed than is worth listing. The tree keeps the changes
  // for the last caller only: one that holds an older stamp is answered everything.
  std::optional<TContentChanges> TakeContentChanges(std::uint64_t& Seen) const override;
  // The element of item Key (its flat index).
  void RenderPart(THtmlWriter& W, int Key) const override;

  // Events: "click" (flat index), "expand" and "collapse" (flat index of an item with children),
  // "scroll" (the first row of the window wanted), "find" (type-ahead: "index,from,text" moves the
  // tab stop to the first shown item at or after the row of item index, or after it when from is
  // 0, whose text starts with text, ignoring case, and moves the window to it).
  bool DispatchEvent(const std::string& Event, const std::string& Arg) override;

  // The number of rows rendered at once. A row's height is the style sheet's (--kel-row): gaps
  // for the rows not held say how many they stand for.
  static int WindowRows() { return 200; }
  int WindowStart() const { return FWindowStart; }
  // Asked for more than fits, the window ends at the last row.
  void SetWindowStart(int Row);
  // Items whose text (the plain text where one is set, else the caption) holds Filter, ignoring
  // case, are shown with their ancestors and everything under them; empty: every item.
  const std::string& Filter() const { return FFilter; }
  void SetFilter(const std::string& Text);
  // The number of rows shown, and Item's row among them (-1: not shown).
  int RowCount() const;
  int RowOf(const TIWTreeViewItem& Item) const;
  // The item that is the tree's tab stop when it is in the window (type-ahead sets it); null: the
  // selected item, else the first row of the window.
  TIWTreeViewItem* Focused() const { return FFocused; }
  void SetFocused(TIWTreeViewItem* Item);

 protected:
  void RenderAttributes(THtmlWriter& W) const override;
  void RenderContent(THtmlWriter& W) const override;
  // Each item's caption element is a part of its own.
  void RenderContentParted(THtmlWriter& W, TPartedHtml& Out) const override;
  std::string ExtraStyle() const override;

 private:
  friend class TIWTreeViewItems;
  friend class TIWTreeViewItem;
  void RenderItems(THtmlWriter& W, TPartedHtml* Parts) const;
  // A shown row: its item (flat index), its level, and its place among its shown siblings.
  struct TRow {
    int Item;
    int Level;
    int PosInSet;
    int SetSize;
  };
  // Visits the shown rows in order until Visit answers false.
  template <class TVisit>
  void WalkRows(TVisit&& Visit) const;
  bool Matches(const TIWTreeViewItem& Item) const;
  // The rows of the window as they stand, brought up to date after a change of everything.
  struct TWindow {
    std::uint64_t Stamp = 0;  // FAllStamp when made
    int Total = 0;
    int Start = 0;
    std::vector<TRow> Rows;
    const TRow* Find(int Item) const;
  };
  const TWindow& Window() const;
  // Moves the window so that Row is in it, about in its middle when it was not.
  void RevealRow(int Row);
  bool Find(const std::string& Arg);
  // What the items of one rendering share (the writer, the icon classes, the escaped name
  // prefix), and the element of one item, a part of the rendering.
  struct TItemWriter;
  void RenderItemElement(TItemWriter& Out, const TIWTreeViewItem& Item, const TRow& Row) const;
  // The item that is the tree's tab stop: the selected one, else the first.
  const TIWTreeViewItem* TabStop() const;
  // Change bookkeeping: every change takes the next stamp; ChangedAll marks everything changed,
  // ChangedItem one item's element (null: nothing).
  void ChangedAll();
  void ChangedItem(const TIWTreeViewItem* Item);
  TIWTreeViewItems FItems;
  std::vector<std::shared_ptr<const void>> FTextOwners;  // see HoldTexts
  TIWTreeViewItem* FSelected = nullptr;
  std::string FSelectedItemName;
  TIWTreeViewItem* FFocused = nullptr;
  std::vector<TFont> FItemFonts;
  std::string FFilter;
  int FWindowStart = 0;
  mutable TWindow FWindow;
  int FBorderWidth = 0;
  bool FIndentChildren = true;
  std::uint64_t FStamp = 1;
  std::uint64_t FAllStamp = 1;       // the last change of everything
  mutable std::uint64_t FTaken = 0;  // the stamp the last TakeContentChanges left its caller
  mutable std::vector<int> FItemChanges;  // indices of the items changed since FTaken
};
