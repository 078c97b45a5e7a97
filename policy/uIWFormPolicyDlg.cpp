#include "policy/uIWFormPolicyDlg.h"

#include <algorithm>
#include <utility>

#include "policy/policy_images.h"
#include "policy/uIWFormPolicyDesigner.h"
#include "rtl/typinfo.h"
#include "security/tree_items.h"
#include "web/engine/server.h"

namespace {
// The dialog's images: resource, URL; registered in this order every time a dialog is created.
constexpr std::pair<const char*, const char*> kImages[] = {
    {"IW_GFX_disable", kDisableImageURL},   {"IW_GFX_hide", kHideImageURL},
    {"IW_GFX_custom", kCustomImageURL},     {"IW_GFX_readonly", kReadOnlyImageURL},
    {"IW_GFX_component", kComponentImageURL}, {"IW_GFX_comptype", kCompTypeImageURL},
    {"IW_GFX_policy", kPolicyImageURL},
};

// The properties that make a component governable, in the order they are looked up.
constexpr const char* kGovernedProperties[] = {"Enabled", "Visible", "ReadOnly"};

bool Qualifies(const TComponent& Component) {
  return std::any_of(std::begin(kGovernedProperties), std::end(kGovernedProperties),
                     [&](const char* name) { return GetPropInfo(Component.ClassInfo(), name) != nullptr; });
}

TIWTreeViewItem* AddEntry(TIWTreeView& Tree, TIWTreeViewItem* Parent, const std::string& Text, const TItemImages& Images) {
  TIWTreeViewItem* item = AddTextItem(Tree, Parent, Text);
  item->SetImageURL(Images.Leaf);
  item->SetOpenImageURL(Images.Open);
  item->SetClosedImageURL(Images.Closed);
  return item;
}

void AddClassEntry(TIWTreeView& Tree, const std::string& ComponentName, const std::string& ClassName) {
  TIWTreeViewItem* classEntry = AddEntry(Tree, nullptr, ClassName, TItemImages::All(kCompTypeImageURL));
  AddEntry(Tree, classEntry, ComponentName, TItemImages::LeafOnly(kComponentImageURL));
}
}  // namespace

const TClassInfo& TControlItem::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TControlItem>("TControlItem", &TCollectionItem::StaticClassInfo())
                                     .Prop("Component", &TControlItem::Component, &TControlItem::SetComponent)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TControlItem)

void TControlItem::Assign(const TPersistent& Source) { FComponent = As<TControlItem>(&Source)->Component(); }

std::string TControlItem::GetDisplayName() const {
  if (TComponent* component = FComponent) return component->Name();
  return "Item " + std::to_string(Index());
}

const TClassInfo& TControlCollection::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TControlCollection>("TControlCollection", &TCollection::StaticClassInfo()).Build();
  return info;
}
KEL_REGISTER_CLASS(TControlCollection)

TControlCollection::TControlCollection(TComponent* AOwner) : TCollection(TControlItem::StaticClassInfo(), AOwner) {}

TControlItem* TControlCollection::Add() { return static_cast<TControlItem*>(TCollection::Add()); }

TControlItem* TControlCollection::Insert(int Index) { return static_cast<TControlItem*>(TCollection::Insert(Index)); }

TControlItem* TControlCollection::GetItem(int Index) const { return static_cast<TControlItem*>(Items(Index)); }

void TControlCollection::SetItem(int Index, const TControlItem& Value) { GetItem(Index)->Assign(Value); }

bool TControlCollection::IsIgnored(const TComponent* AComponent) const {
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i)->Component() == AComponent && AComponent != nullptr) return true;
  return false;
}

const TClassInfo& TkelIWFormPolicyDlg::StaticClassInfo() {
  using D = TkelIWFormPolicyDlg;
  static const TClassInfo info = TClassBuilder<D>("TkelIWFormPolicyDlg", &TComponent::StaticClassInfo())
                                     .Prop("FormPolicy", &D::FormPolicy, &D::SetFormPolicy)
                                     .Prop("FormName", &D::FormName)
                                     .Default(std::string())
                                     .Object("IgnoreList", &D::IgnoreList)
                                     .Event("OnFilterComponent", &D::OnFilterComponent)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TkelIWFormPolicyDlg)

TkelIWFormPolicyDlg::TkelIWFormPolicyDlg(TComponent* AOwner)
    : TComponent(AOwner), FIgnoreList(std::make_unique<TControlCollection>(this)) {
  for (const auto& [resource, url] : kImages) TIWServer::AddInternalFile(resource, url);
}

TkelIWFormPolicyDlg::~TkelIWFormPolicyDlg() = default;

void TkelIWFormPolicyDlg::Execute() {
  TkelFormPolicy* formPolicy = FFormPolicy;
  if (formPolicy == nullptr) throw Exception("You must specify a FormPolicy.");
  if (formPolicy->Owner() == nullptr) throw Exception("The FormPolicy must sit on a form.");
  if (Owner() == nullptr) throw Exception("The form-policy dialog must sit on a form.");
  TIWAppForm& form = *As<TIWAppForm>(Owner());
  const std::string policyFormName = formPolicy->Owner()->Name();

  auto* page = CreateForm<TIWFormPolicyDesigner>();
  try {
    page->SetFormPolicy(formPolicy);
    page->PolicyFormName = policyFormName;
    TkelPolicy& policies = *formPolicy->Policies();
    AddComponents(form, *page);
    formPolicy->LoadPolicies(policyFormName);  // refills the same collection
    AddPolicies(&form, *page, policies);
    page->WarnOfExemptHolders();
    page->SetPolicies(&policies);
    page->DialogFormName = form.Name();
  } catch (...) {
    page->Release();  // never shown; the session frees it after the request
    throw;
  }
  page->Show();
}

void TkelIWFormPolicyDlg::AddComponents(TIWAppForm& Form, TIWFormPolicyDesigner& Page) {
  for (int i = 0; i < Form.ComponentCount(); ++i) {
    TComponent* component = Form.Components(i);
    if (FIgnoreList->IsIgnored(component) || !Qualifies(*component)) continue;
    bool allow = true;
    if (OnFilterComponent) OnFilterComponent(this, component, allow);
    if (!allow) continue;
    AddToList(Page, component->Name(), component->ClassName());
    if (HoldsPolicyExempt(Form, *component)) Page.ExemptHolders.insert(component->Name());
  }
}

void TkelIWFormPolicyDlg::AddToList(TIWFormPolicyDesigner& Page, const std::string& ComponentName,
                                    const std::string& ClassName) {
  if (ComponentName.empty() || ClassName.empty()) return;
  TIWTreeView& tree = *Page.tvComponents;
  // Every class entry of that text gets the component, also one that is a component's name.
  const int existing = tree.Items().Count();
  bool matched = false;
  for (int i = 0; i < existing; ++i) {
    if (ItemPlainText(*tree.Items()[i]) != ClassName) continue;
    AddEntry(tree, tree.Items()[i], ComponentName, TItemImages::LeafOnly(kComponentImageURL));
    matched = true;
  }
  if (!matched) AddClassEntry(tree, ComponentName, ClassName);
  for (int i = 0; i < tree.Items().Count(); ++i) tree.Items()[i]->SetName("li" + std::to_string(i));
}

void TkelIWFormPolicyDlg::AddPolicies(TIWAppForm*, TIWFormPolicyDesigner& Page, const TkelPolicy& Policies) {
  TIWTreeView& tree = *Page.tvPolicies;
  for (int i = 0; i < Policies.Count(); ++i) {
    const TkelPolicyItem& policy = *Policies.Items(i);
    TIWTreeViewItem* entry = AddEntry(tree, nullptr, policy.PolicyName(), TItemImages::All(PolicyTypeImage(policy.PolicyType())));
    entry->Tag = policy.PolicyType();
    for (const std::string& name : policy.Components()->Items()) {
      TIWTreeViewItem* child = AddEntry(tree, entry, name, TItemImages::LeafOnly(kComponentImageURL));
      child->Tag = -1;
    }
  }
}

int TkelIWFormPolicyDlg::GetClassImage(const std::string& ClassName) const { return ClassImageCode(ClassName); }
