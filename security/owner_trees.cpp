#include "security/owner_trees.h"

#include "core_interface/access_bindary.h"
#include "security/security_images.h"

namespace {
TIWTreeViewItem* Add(const TOwnerTrees& fill, TIWTreeView& tree, TIWTreeViewItem* parent, const std::string& text,
                     const TItemImages& images) {
  return fill.Decorated ? MakeTreeItem(tree, parent, text, images) : AddTextItem(tree, parent, text);
}
}  // namespace

void FillOwnerTrees(const TOwnerTrees& Fill) {
  Fill.Tree.Items().Clear();
  Fill.Flat.Items().Clear();
  TDataSet& owners = Fill.Owners.OpenDataSet();
  TDataSet& rights = Fill.Rights.OpenDataSet();
  // Every column is resolved first, so a misnamed one raises whatever the rows are.
  const TField& name = *owners.FieldByName(Fill.NameField);
  const TField& permission = *rights.FieldByName(Fill.Rights.PermissionField());
  rights.FieldByName(Fill.Rights.OwnerField());
  const TItemImages permissionImages = TItemImages::LeafOnly(kPermissionImageURL);
  // One read of the assignments serves every owner: its rows by owner name come from the data
  // set's index, in row order, so the fill does not scan the assignments once per owner.
  rights.First();
  for (owners.First(); !owners.Eof(); owners.Next()) {
    const std::string text = name.AsString();
    Add(Fill, Fill.Flat, nullptr, text, Fill.FlatImages);
    TIWTreeViewItem* owner = Add(Fill, Fill.Tree, nullptr, text, Fill.TreeImages);
    for (int record : rights.RecordsWithValue(Fill.Rights.OwnerField(), ItemPlainText(*owner))) {
      rights.SetRecNo(record);  // rights is browsing since First, so moving changes no record
      Add(Fill, Fill.Tree, owner, permission.AsString(), permissionImages);
    }
  }
}
