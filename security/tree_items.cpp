#include "security/tree_items.h"

#include <memory>

#include "rtl/graphics.h"
#include "web/engine/html.h"
#include "rtl/string_list.h"

namespace {
constexpr TColor kSelectedColor = ColorFromRGB(0xFF, 0xFF, 0xFF);
constexpr TColor kLeftColor = ColorFromRGB(0x00, 0x00, 0xFF);
}  // namespace

TIWTreeViewItem* AddTextItem(TIWTreeView& Tree, TIWTreeViewItem* Parent, const std::string& Text) {
  TIWTreeViewItem* item = Tree.Items().Add(Parent);
  item->SetCaption(HtmlEscape(Text));
  item->SetData(std::make_unique<TStringList>(std::initializer_list<std::string>{Text}));
  return item;
}

TIWTreeViewItem* MakeTreeItem(TIWTreeView& Tree, TIWTreeViewItem* Parent, const std::string& Text,
                              const TItemImages& Images) {
  TIWTreeViewItem* item = AddTextItem(Tree, Parent, Text);
  item->SetName(Tree.Name() + std::to_string(item->Index()));
  item->ImageURL = Images.Leaf;
  item->OpenImageURL = Images.Open;
  item->ClosedImageURL = Images.Closed;
  return item;
}

const std::string& ItemPlainText(const TIWTreeViewItem& Item) {
  const auto* text = As<TStringList>(Item.Data());
  if (text == nullptr || text->Count() != 1) throw EInvalidCast();
  return text->Strings(0);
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
  Item.SetCaption(HtmlEscape(ItemPlainText(Item)));
}

void SelectTreeItem(TIWTreeView& Tree, int& SelectionIndex, TIWTreeViewItem& Item) {
  // The stored index, not the tree's selected item: after a rebuild it names whatever stands there.
  if (SelectionIndex >= 0 && SelectionIndex < Tree.Items().Count()) RestoreItem(*Tree.Items()[SelectionIndex]);
  SelectionIndex = Item.Index();
  Tree.SetSelected(&Item);
  Tree.SetSelectedItemName(Item.Name());
  HighlightItem(Item, HtmlEscape(ItemPlainText(Item)));
}
