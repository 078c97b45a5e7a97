// Tree items that show a plain text literally. The item keeps the text it was made with (its
// plain text) beside its caption, which is HTML: the caption
// is the plain text escaped, or the selection highlight around it. Every lookup and comparison by
// name uses the plain text, never the caption. Also the fill of an owner tree pair from the users
// or the groups with their permission assignments.
#pragma once

#include <memory>
#include <string>

#include "web/controls/tree_view.h"

class TField;
class TIWEdit;
class TRecordSet;
class TkelAccessBindary;
class TkelBindary;

// Image URLs of an item: Leaf shows on an item without children, Open and Closed on one with
// children. Empty: no image.
// Interned once here, so that the items made with them only copy the handles.
struct TItemImages {
  TImageURL Leaf;
  TImageURL Open;
  TImageURL Closed;
  static TItemImages All(const std::string& URL) {
    const TImageURL url(URL);
    return {url, url, url};
  }
  static TItemImages LeafOnly(const std::string& URL) { return {URL, {}, {}}; }
};

// Appends an item under Parent (null: top level) with Text as its plain text and Text escaped as
// its caption; no name, no images. The item keeps a copy of Text.
TIWTreeViewItem* AddTextItem(TIWTreeView& Tree, TIWTreeViewItem* Parent, const std::string& Text);
// The same for a Text in records that Tree holds (TIWTreeView::HoldTexts): the item points at it.
TIWTreeViewItem* AddHeldTextItem(TIWTreeView& Tree, TIWTreeViewItem* Parent, const std::string& Text);
// Names Item after its tree and its index ("tvUsers3") and gives it Images.
void DecorateTreeItem(TIWTreeView& Tree, TIWTreeViewItem& Item, const TItemImages& Images);
// AddTextItem, then DecorateTreeItem.
TIWTreeViewItem* MakeTreeItem(TIWTreeView& Tree, TIWTreeViewItem* Parent, const std::string& Text,
                              const TItemImages& Images);
// A kind of Tree's items (TIWTreeViewItems::AddKind) whose texts are Field's values in Rows, the
// records of the data set Field is of (its Snapshot); named and with Images, or neither when
// Images is null.
int AddRecordKind(TIWTreeView& Tree, std::shared_ptr<const TRecordSet> Rows, const TField& Field,
                  const TItemImages* Images);
// Appends an item of Kind (made by AddRecordKind for Field) under the item at index Parent (-1:
// top level) for the current record of Field's data set; a value that is not a string is copied
// as its text into an item of its own, named and with Images unless they are null. Answers its index.
int AddRecordItem(TIWTreeView& Tree, int Parent, int Kind, const TField& Field, const TItemImages* Images);
// The text the item was made with. Raises EInvalidCast for an item made otherwise.
const std::string& ItemPlainText(const TIWTreeViewItem& Item);
// The same for the item at Index, read without making it.
const std::string& ItemPlainText(const TIWTreeViewItems& Items, int Index);
// A note that screen readers read after the item's text (", form policy of frmOrders"), so that
// two items of the same text are told apart; the browser shows the text alone. Kept with the item
// through selection and restore.
void SetItemNote(TIWTreeViewItem& Item, const std::string& Note);
// The item's caption when not highlighted: its plain text escaped, then its note.
std::string ItemCaption(const TIWTreeViewItem& Item);

// The selection highlight around a caption (HTML): a span with a blue background.
std::string HighlightCaption(const std::string& CaptionHtml);
// Shows Item as selected: white font, CaptionHtml highlighted.
void HighlightItem(TIWTreeViewItem& Item, const std::string& CaptionHtml);
// Shows Item as selected before: blue font, its plain caption.
void RestoreItem(TIWTreeViewItem& Item);

// Gives Tree the fonts of the highlight, so that their style rules are in the page from the start
// and no selection adds one.
void PrepareHighlight(TIWTreeView& Tree);

// A filter field for Tree, named after it (tvUsers: "tvUsersFilter"), in Tree's container at
// Left, Top and Width, Label naming it: each key typed shows the items of Tree that hold the text,
// with their parents.
TIWEdit* AddTreeFilter(TIWTreeView& Tree, const std::string& Label, int Left, int Top, int Width);
// The same right under Tree, as wide as it.
TIWEdit* AddTreeFilter(TIWTreeView& Tree, const std::string& Label);

// A click on Item in Tree: restores the item at SelectionIndex when the tree has one there, moves
// SelectionIndex to Item, makes Item the tree's selected item (and its name the selected item's
// name) and highlights its plain text.
void SelectTreeItem(TIWTreeView& Tree, int& SelectionIndex, TIWTreeViewItem& Item);

// A pair of trees filled from the users or the groups with their permission assignments: a flat
// tree of the owners, and a tree of the owners each followed by its permissions.
struct TOwnerTrees {
  TkelBindary& Owners;           // the users or the groups
  const std::string& NameField;  // their name column
  TkelAccessBindary& Rights;     // the owners' permission assignments
  TIWTreeView& Tree;             // each owner followed by its permissions
  TItemImages TreeImages;        // of an owner in Tree
  TIWTreeView& Flat;             // the owners only
  TItemImages FlatImages;        // of an owner in Flat
  TItemImages PermissionImages;  // of a permission in Tree
  bool Decorated = true;         // names and images; false: caption and plain text only
};

// Clears both trees, then for each owner row in row order adds the owner to Flat and to Tree,
// and under it in Tree one item per assignment row, in row order, whose owner column equals the
// owner's name exactly (case-sensitive). Reads the data sets as they stand, and each column as
// the rows are read: a misnamed column of an empty data set raises nothing, and on an error the
// trees keep what was made before it.
void FillOwnerTrees(const TOwnerTrees& Fill);
