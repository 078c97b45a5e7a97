#include "policy/uIWFormPolicyDesigner.h"

#include <tuple>

#include "core_interface/security_manager.h"
#include "policy/policy_images.h"
#include "rtl/typinfo.h"
#include "security/tree_items.h"
#include "web/engine/html.h"

namespace {
// The tag of a policy entry whose type is not chosen yet, and of every component entry.
constexpr std::int64_t kNoType = -1;

// The entry at Index, or null when the index names none.
TIWTreeViewItem* EntryAt(const TIWTreeView& Tree, int Index) {
  return Index >= 0 && Index < Tree.Items().Count() ? Tree.Items()[Index] : nullptr;
}

void SelectInTree(TIWTreeView& Tree, TIWTreeViewItem* Item) {
  Tree.SetSelected(Item);
  Tree.SetSelectedItemName(Item != nullptr ? Item->Name() : std::string());
}
}  // namespace

const TClassInfo& TIWFormPolicyDesigner::StaticClassInfo() {
  using F = TIWFormPolicyDesigner;
  static const TClassInfo info = TClassBuilder<F>("TIWFormPolicyDesigner", &TIWAppForm::StaticClassInfo())
                                     .Field("IWRegion2", &F::IWRegion2)
                                     .Field("IWImageFile1", &F::IWImageFile1)
                                     .Field("lbFormPolicy", &F::lbFormPolicy)
                                     .Field("IWRegion1", &F::IWRegion1)
                                     .Field("edAddPolicy", &F::edAddPolicy)
                                     .Field("btAddPolicy", &F::btAddPolicy)
                                     .Field("btDelPolicy", &F::btDelPolicy)
                                     .Field("lbWarning", &F::lbWarning)
                                     .Field("lbPolicies", &F::lbPolicies)
                                     .Field("tvPolicies", &F::tvPolicies)
                                     .Field("rgPolicyType", &F::rgPolicyType)
                                     .Field("btAddComp", &F::btAddComp)
                                     .Field("btDelComp", &F::btDelComp)
                                     .Field("lbComponents", &F::lbComponents)
                                     .Field("tvComponents", &F::tvComponents)
                                     .Field("btOK", &F::btOK)
                                     .Field("btCancel", &F::btCancel)
                                     .Method("IWAppFormCreate", &F::IWAppFormCreate)
                                     .Method("IWAppFormRender", &F::IWAppFormRender)
                                     .Method("tvPoliciesTreeItemClick", &F::tvPoliciesTreeItemClick)
                                     .Method("tvComponentsTreeItemClick", &F::tvComponentsTreeItemClick)
                                     .Method("edAddPolicyAsyncKeyUp", &F::edAddPolicyAsyncKeyUp)
                                     .Method("btAddPolicyClick", &F::btAddPolicyClick)
                                     .Method("btDelPolicyClick", &F::btDelPolicyClick)
                                     .Method("btAddCompClick", &F::btAddCompClick)
                                     .Method("btDelCompClick", &F::btDelCompClick)
                                     .Method("rgPolicyTypeClick", &F::rgPolicyTypeClick)
                                     .Method("btOKClick", &F::btOKClick)
                                     .Method("btCancelClick", &F::btCancelClick)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TIWFormPolicyDesigner)

void InitializeIWFormPolicyDesigner() { TIWAppForm::SetAsMainForm(TIWFormPolicyDesigner::StaticClassInfo()); }

TkelPolicy* TIWFormPolicyDesigner::Policies() const { return FPoliciesOwner ? FPolicies : nullptr; }

void TIWFormPolicyDesigner::SetPolicies(TkelPolicy* Value) {
  FPolicies = Value;
  FPoliciesOwner = Value != nullptr ? &Value->FormPolicy() : nullptr;
}

TkelPolicy& TIWFormPolicyDesigner::RequirePolicies() const {
  TkelPolicy* policies = Policies();
  if (policies == nullptr) throw Exception("You must specify a FormPolicy.");
  return *policies;
}

TkelSecurityManager& TIWFormPolicyDesigner::PoliciesManager() const {
  TkelSecurityManager* manager = RequirePolicies().FormPolicy().GetSecurityManager();
  if (manager == nullptr) throw Exception("You must specify a SecurityManager for the form policy.");
  return *manager;
}

void TIWFormPolicyDesigner::IWAppFormCreate(TObject*) {
  FPolicyIndex = -1;
  FComponentIndex = -1;
  rgPolicyType->SetItemIndex(-1);
  lbWarning->SetCaption("");
  btAddPolicy->SetEnabled(false);
  // Each tree's filter stands in the row of its label, between the label and the tree's right
  // edge, where the layout has room.
  for (auto [tree, label, labelRight] : {std::tuple{tvPolicies, "Filter policies", lbPolicies->Left() + lbPolicies->Width()},
                                        std::tuple{tvComponents, "Filter components", lbComponents->Left() + lbComponents->Width()}}) {
    PrepareHighlight(*tree);
    const int left = labelRight + 6;
    AddTreeFilter(*tree, label, left, tree->Top() - 26, tree->Left() + tree->Width() - left);
  }
}

void TIWFormPolicyDesigner::IWAppFormRender(TObject*) {
  TIWTreeViewItem* policyEntry = EntryAt(*tvPolicies, FPolicyIndex);
  if (policyEntry == nullptr) {
    btDelPolicy->SetEnabled(false);
    rgPolicyType->SetEnabled(false);
    btDelComp->SetEnabled(false);
  } else {
    SelectInTree(*tvPolicies, policyEntry);
    const bool isPolicy = policyEntry->Parent() == nullptr;
    btDelPolicy->SetEnabled(isPolicy);
    btDelComp->SetEnabled(!isPolicy);
    rgPolicyType->Editable = isPolicy;
  }
  const TIWTreeViewItem* policySelected = tvPolicies->Selected();
  const TIWTreeViewItem* componentSelected = tvComponents->Selected();
  btAddComp->SetEnabled(FPolicyIndex != -1 && FComponentIndex != -1 && policySelected != nullptr &&
                        policySelected->Parent() == nullptr && componentSelected != nullptr &&
                        componentSelected->Parent() != nullptr);
}

void TIWFormPolicyDesigner::SelectTVItem(TIWTreeViewItem& Item, TIWTreeView& Tree, int PreviousIndex) {
  if (TIWTreeViewItem* previous = EntryAt(Tree, PreviousIndex)) RestoreItem(*previous);
  HighlightItem(Item, Item.Caption());
}

void TIWFormPolicyDesigner::tvPoliciesTreeItemClick(TObject*, TIWTreeViewItem* Item) {
  SelectTVItem(*Item, *tvPolicies, FPolicyIndex);
  FPolicyIndex = Item->Index();
  const bool isPolicy = Item->Parent() == nullptr;
  rgPolicyType->SetEnabled(isPolicy);
  // A tag outside 0 to 3 (a stored 255, or -1 for no type) names no item: none is shown chosen.
  rgPolicyType->SetItemIndex(isPolicy ? static_cast<int>(Item->Tag) : -1);
}

void TIWFormPolicyDesigner::tvComponentsTreeItemClick(TObject*, TIWTreeViewItem* Item) {
  SelectTVItem(*Item, *tvComponents, FComponentIndex);
  FComponentIndex = Item->Index();
  SelectInTree(*tvComponents, Item);
}

void TIWFormPolicyDesigner::edAddPolicyAsyncKeyUp(TObject*, TStringList*) {
  btAddPolicy->SetEnabled(!edAddPolicy->Text.empty());
}

void TIWFormPolicyDesigner::btAddPolicyClick(TObject*) {
  const std::string& name = edAddPolicy->Text;
  if (name.empty()) return;
  bool exists = false;
  for (int i = 0; i < tvPolicies->Items().Count(); ++i) {
    const TIWTreeViewItem& entry = *tvPolicies->Items()[i];
    if (entry.Parent() != nullptr || !SameText(ItemPlainText(entry), name)) continue;
    exists = true;
    tvPolicies->SetSelectedItemName(entry.Name());
  }
  if (exists) {
    lbWarning->SetCaption("Policyname already exists.");
    return;
  }
  TIWTreeViewItem* entry = AddTextItem(*tvPolicies, nullptr, name);
  entry->Tag = kNoType;
  SelectTVItem(*entry, *tvPolicies, FPolicyIndex);
  FPolicyIndex = entry->Index();
  SelectInTree(*tvPolicies, entry);
  lbWarning->SetCaption("");
}

void TIWFormPolicyDesigner::btDelPolicyClick(TObject*) {
  if (FPolicyIndex == -1) return;
  const TIWTreeViewItem* selected = tvPolicies->Selected() != nullptr ? tvPolicies->Selected() : EntryAt(*tvPolicies, FPolicyIndex);
  if (selected == nullptr) return;
  const std::string name = ItemPlainText(*selected);
  if (PoliciesManager().PermissionBindary()->FindRecord(Variant(name)) && FormPolicy() != nullptr)
    FormPolicy()->DeletePolicy(PolicyFormName, name);
  // The policy's component entries leave with it.
  tvPolicies->Items().Delete(FPolicyIndex);
  FPolicyIndex = -1;
}

void TIWFormPolicyDesigner::btAddCompClick(TObject*) {
  TIWTreeViewItem* policy = EntryAt(*tvPolicies, FPolicyIndex);
  const TIWTreeViewItem* component = EntryAt(*tvComponents, FComponentIndex);
  // Only a component entry goes under a policy entry, as the button's rule says.
  if (policy == nullptr || component == nullptr || policy->Parent() != nullptr || component->Parent() == nullptr) return;
  TIWTreeViewItem* entry = AddTextItem(*tvPolicies, policy, ItemPlainText(*component));
  entry->Tag = kNoType;
  entry->SetImageURL(kComponentImageURL);
  WarnOfExemptHolders();
  // The selection and its highlight stay on the policy, so more components can follow.
}

void TIWFormPolicyDesigner::WarnOfExemptHolders() {
  const TIWTreeViewItems& entries = tvPolicies->Items();
  for (int i = 0; i < entries.Count(); ++i) {
    const TIWTreeViewItem& entry = *entries[i];
    if (entry.Parent() == nullptr || !ExemptHolders.contains(ItemPlainText(entry))) continue;
    lbWarning->SetCaption(ItemPlainText(entry) +
                          " holds components that no policy may change; the policy governs its other components only.");
    return;
  }
}

void TIWFormPolicyDesigner::btDelCompClick(TObject*) {
  if (EntryAt(*tvPolicies, FPolicyIndex) == nullptr) return;
  tvPolicies->Items().Delete(FPolicyIndex);
  FPolicyIndex = -1;
}

void TIWFormPolicyDesigner::rgPolicyTypeClick(TObject*) {
  TIWTreeViewItem* entry = EntryAt(*tvPolicies, FPolicyIndex);
  if (entry == nullptr) return;
  const int type = rgPolicyType->ItemIndex();
  entry->Tag = type;
  if (type < 0 || type > 3) return;
  const std::string image = PolicyTypeImage(type);
  entry->SetImageURL(image);
  entry->SetOpenImageURL(image);
  entry->SetClosedImageURL(image);
}

void TIWFormPolicyDesigner::btOKClick(TObject*) {
  SavePolicies();
  Release();
}

void TIWFormPolicyDesigner::btCancelClick(TObject*) { Release(); }
