#include "security/tree_items.h"

#include <memory>
#include <utility>

#include "core_interface/access_bindary.h"
#include "data/dataset.h"
#include "rtl/graphics.h"
#include "web/controls/edit.h"
#include "web/engine/html.h"

namespace {
constexpr TColor kSelectedColor = ColorFromRGB(0xFF, 0xFF, 0xFF);
constexpr TColor kLeftColor = ColorFromRGB(0x00, 0x00, 0xFF);

// The texts of one column of a table's records, by record number.
class TColumnTexts : public TTreeItemTexts {
 public:
  TColumnTexts(std::shared_ptr<const TRecordSet> Rows, int Column) : FRows(std::move(Rows)), FColumn(static_cast<std::size_t>(Column)) {}
  const std::string* Text(std::uint32_t Number) const override {
    if (Number >= static_cast<std::uint32_t>(FRows->Count())) return nullptr;
    return (*FRows)[static_cast<int>(Number)].Values[FColumn].StringValue();
  }

 private:
  std::shared_ptr<const TRecordSet> FRows;
  std::size_t FColumn;
};

// An item's note, kept as its data.
class TItemNote : public TObject {
 public:
  explicit TItemNote(std::string Note) : Text(std::move(Note)) {}
  std::string Text;
};
}  // namespace

TIWTreeViewItem* AddTextItem(TIWTreeView& Tree, TIWTreeViewItem* Parent, const std::string& Text) {
  TIWTreeViewItem* item = Tree.Items().Add(Parent);
  item->SetPlainText(Text);
  item->SetCaption(HtmlEscape(Text));  // no copy of its own when nothing needed escaping
  return item;
}

TIWTreeViewItem* AddHeldTextItem(TIWTreeView& Tree, TIWTreeViewItem* Parent, const std::string& Text) {
  TIWTreeViewItem* item = Tree.Items().Add(Parent);
  item->SetPlainTextRef(Text);
  item->SetCaption(HtmlEscape(Text));
  return item;
}

void DecorateTreeItem(TIWTreeView& Tree, TIWTreeViewItem& Item, const TItemImages& Images) {
  Item.SetName(Tree.Name() + std::to_string(Item.Index()));
  Item.SetImageURLs({Images.Leaf, Images.Open, Images.Closed});
}

TIWTreeViewItem* MakeTreeItem(TIWTreeView& Tree, TIWTreeViewItem* Parent, const std::string& Text,
                              const TItemImages& Images) {
  TIWTreeViewItem* item = AddTextItem(Tree, Parent, Text);
  DecorateTreeItem(Tree, *item, Images);
  return item;
}

int AddRecordKind(TIWTreeView& Tree, std::shared_ptr<const TRecordSet> Rows, const TField& Field,
                  const TItemImages* Images) {
  auto texts = std::make_shared<TColumnTexts>(std::move(Rows), Field.Index());
  if (Images == nullptr) return Tree.Items().AddKind({std::move(texts), {}, false});
  return Tree.Items().AddKind({std::move(texts), {Images->Leaf, Images->Open, Images->Closed}, true});
}

int AddRecordItem(TIWTreeView& Tree, int Parent, int Kind, const TField& Field, const TItemImages* Images) {
  const int record = Field.DataSet().RecNo();
  if (record >= 0 && Tree.Items().Kind(Kind).Texts->Text(static_cast<std::uint32_t>(record)) != nullptr)
    return Tree.Items().AddOfKind(Parent, Kind, static_cast<std::uint32_t>(record));
  TIWTreeViewItem* item = AddTextItem(Tree, Parent >= 0 ? Tree.Items()[Parent] : nullptr, Field.AsString());
  if (Images != nullptr) DecorateTreeItem(Tree, *item, *Images);
  return item->Index();
}

const std::string& ItemPlainText(const TIWTreeViewItem& Item) {
  const std::string* text = Item.PlainText();
  if (text == nullptr) throw EInvalidCast();
  return *text;
}

const std::string& ItemPlainText(const TIWTreeViewItems& Items, int Index) {
  const std::string* text = Items.PlainTextOf(Index);
  if (text == nullptr) throw EInvalidCast();
  return *text;
}

void SetItemNote(TIWTreeViewItem& Item, const std::string& Note) {
  Item.SetData(std::make_unique<TItemNote>(Note));
  Item.SetCaption(ItemCaption(Item));
}

std::string ItemCaption(const TIWTreeViewItem& Item) {
  std::string html = HtmlEscape(ItemPlainText(Item));
  if (const auto* note = dynamic_cast<const TItemNote*>(Item.Data()))
    html += "<span class=\"kel-sr\">" + HtmlEscape(note->Text) + "</span>";
  return html;
}

std::string HighlightCaption(const std::string& CaptionHtml) {
  return "<span style=\"background-color:blue\">" + CaptionHtml + "</span>";
}

void HighlightItem(TIWTreeViewItem& Item, const std::string& CaptionHtml) {
  Item.Font().SetColor(kSelectedColor);
  Item.SetCaption(HighlightCaption(CaptionHtml));
}

void RestoreItem(TIWTreeViewItem& Item) {
  Item.Font().SetColor(kLeftColor);
  Item.SetCaption(ItemCaption(Item));
}

void PrepareHighlight(TIWTreeView& Tree) {
  for (TColor color : {kSelectedColor, kLeftColor}) {
    TFont font;
    font.SetColor(color);
    Tree.AddItemFont(font);
  }
}

TIWEdit* AddTreeFilter(TIWTreeView& Tree, const std::string& Label, int Left, int Top, int Width) {
  auto* edit = new TIWEdit(Tree.Owner());
  edit->SetName(Tree.Name() + "Filter");
  edit->SetParent(Tree.Parent());
  edit->SetLeft(Left);
  edit->SetTop(Top);
  edit->SetWidth(Width);
  edit->SetHeight(20);
  edit->Placeholder = Label;
  edit->OnAsyncKeyUp = [edit, &Tree](TObject*, TStringList*) { Tree.SetFilter(edit->Text); };
  return edit;
}

TIWEdit* AddTreeFilter(TIWTreeView& Tree, const std::string& Label) {
  return AddTreeFilter(Tree, Label, Tree.Left(), Tree.Top() + Tree.Height() + 2, Tree.Width());
}

void SelectTreeItem(TIWTreeView& Tree, int& SelectionIndex, TIWTreeViewItem& Item) {
  // The stored index, not the tree's selected item: after a rebuild it names whatever stands there.
  if (SelectionIndex >= 0 && SelectionIndex < Tree.Items().Count()) RestoreItem(*Tree.Items()[SelectionIndex]);
  SelectionIndex = Item.Index();
  Tree.SetSelected(&Item);
  Tree.SetSelectedItemName(Item.Name());
  HighlightItem(Item, ItemCaption(Item));
}

void FillOwnerTrees(const TOwnerTrees& Fill) {
  Fill.Tree.Items().Clear();
  Fill.Flat.Items().Clear();
  TDataSet& owners = Fill.Owners.OpenDataSet();
  TDataSet& rights = Fill.Rights.OpenDataSet();
  // One read of the assignments serves every owner: its rows by owner name come from the data
  // set's index, in row order, so the fill does not scan the assignments once per owner. Each
  // column is looked up at its first row, and held while the data sets stay open. The items are
  // entries of kinds whose texts are the records read, made into items only when shown.
  rights.First();
  owners.First();
  const std::shared_ptr<const TRecordSet> ownerRows = owners.Snapshot(), rightRows = rights.Snapshot();
  const auto images = [&Fill](const TItemImages& Images) { return Fill.Decorated ? &Images : nullptr; };
  TField* name = nullptr;
  TField* permission = nullptr;
  int flatKind = -1, treeKind = -1, permissionKind = -1;
  for (; !owners.Eof(); owners.Next()) {
    if (name == nullptr) {
      name = owners.FieldByName(Fill.NameField);
      flatKind = AddRecordKind(Fill.Flat, ownerRows, *name, images(Fill.FlatImages));
      treeKind = AddRecordKind(Fill.Tree, ownerRows, *name, images(Fill.TreeImages));
      Fill.Flat.Items().Reserve(ownerRows->Count());
      Fill.Tree.Items().Reserve(ownerRows->Count() + rightRows->Count());
    }
    AddRecordItem(Fill.Flat, -1, flatKind, *name, images(Fill.FlatImages));
    const int owner = AddRecordItem(Fill.Tree, -1, treeKind, *name, images(Fill.TreeImages));
    if (rights.IsEmpty()) continue;
    for (int record : rights.RecordsWithValue(Fill.Rights.OwnerField(), ItemPlainText(Fill.Tree.Items(), owner))) {
      rights.SetRecNo(record);  // rights is browsing since First, so moving changes no record
      if (permission == nullptr) {
        permission = rights.FieldByName(Fill.Rights.PermissionField());
        permissionKind = AddRecordKind(Fill.Tree, rightRows, *permission, images(Fill.PermissionImages));
      }
      AddRecordItem(Fill.Tree, owner, permissionKind, *permission, images(Fill.PermissionImages));
    }
  }
}
