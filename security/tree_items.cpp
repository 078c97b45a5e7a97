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

const std::string* RecordText(const TRecordSet& Rows, const TField& Field) {
  const int record = Field.DataSet().RecNo();
  if (record < 0 || record >= Rows.Count()) return nullptr;
  return Rows[record].Values[static_cast<std::size_t>(Field.Index())].StringValue();
}

const std::string& ItemPlainText(const TIWTreeViewItem& Item) {
  const std::string* text = Item.PlainText();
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
  // The items point at the texts of the records read, which both trees keep; a value that is not
  // a string is copied as its text.
  const auto add = [&Fill](TIWTreeView& tree, TIWTreeViewItem* parent, const TRecordSet& rows, const TField& field,
                           const TItemImages& images) {
    const std::string* held = RecordText(rows, field);
    TIWTreeViewItem* item = held != nullptr ? AddHeldTextItem(tree, parent, *held) : AddTextItem(tree, parent, field.AsString());
    if (Fill.Decorated) DecorateTreeItem(tree, *item, images);
    return item;
  };
  // One read of the assignments serves every owner: its rows by owner name come from the data
  // set's index, in row order, so the fill does not scan the assignments once per owner. Each
  // column is looked up at its first row, and held while the data sets stay open.
  rights.First();
  owners.First();
  const std::shared_ptr<const TRecordSet> ownerRows = owners.Snapshot(), rightRows = rights.Snapshot();
  for (TIWTreeView* tree : {&Fill.Tree, &Fill.Flat}) tree->HoldTexts(ownerRows);
  Fill.Tree.HoldTexts(rightRows);
  TField* name = nullptr;
  TField* permission = nullptr;
  for (; !owners.Eof(); owners.Next()) {
    if (name == nullptr) name = owners.FieldByName(Fill.NameField);
    add(Fill.Flat, nullptr, *ownerRows, *name, Fill.FlatImages);
    TIWTreeViewItem* owner = add(Fill.Tree, nullptr, *ownerRows, *name, Fill.TreeImages);
    if (rights.IsEmpty()) continue;
    for (int record : rights.RecordsWithValue(Fill.Rights.OwnerField(), ItemPlainText(*owner))) {
      rights.SetRecNo(record);  // rights is browsing since First, so moving changes no record
      if (permission == nullptr) permission = rights.FieldByName(Fill.Rights.PermissionField());
      add(Fill.Tree, owner, *rightRows, *permission, Fill.PermissionImages);
    }
  }
}
