#include "test_components.h"

std::vector<std::string>& TestLog() {
  static std::vector<std::string> log;
  return log;
}

namespace {
std::string NameOf(const TComponent* c) { return c == nullptr ? "nil" : c->Name(); }
const char* OperationName(TOperation Operation) { return Operation == opInsert ? "opInsert" : "opRemove"; }
}  // namespace

// TFakeButton

const TClassInfo& TFakeButton::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TFakeButton>("TFakeButton", &TComponent::StaticClassInfo())
          .Prop("Caption", [](const TFakeButton& b) { return b.Caption; }, &TFakeButton::SetCaption)
          .Prop("Enabled", &TFakeButton::Enabled)
          .Default(true)
          .Prop("Width", &TFakeButton::Width)
          .Default(75)
          .Prop("Opacity", &TFakeButton::Opacity)
          .Default(1.0)
          .Prop("Color", &TFakeButton::Color)
          .Default(clNone)
          .Prop("Kind", &TFakeButton::Kind)
          .Default(bkNormal)
          .Prop("ShowHint", &TFakeButton::ShowHint)
          .Default(false)
          .Prop("Hint", &TFakeButton::Hint)
          .Stored([](const TFakeButton& b) { return b.ShowHint; })
          .Prop("FailOnLoaded", &TFakeButton::FailOnLoaded)
          .Default(false)
          .Object("Font", &TFakeButton::Font)
          .Event("OnClick", &TFakeButton::OnClick)
          .Build();
  return info;
}
KEL_REGISTER_CLASS(TFakeButton)

void TFakeButton::SetCaption(const std::string& Value) {
  Caption = Value;
  CaptionSetWhileLoading = InState(csLoading);
}

void TFakeButton::Loaded() {
  TComponent::Loaded();
  ++LoadedCalls;
  TestLog().push_back("Loaded " + Name());
  if (FailOnLoaded) throw Exception("Button " + Name() + " refused to load");
}

void TFakeButton::SetParentComponent(TComponent* Parent) { FParent = dynamic_cast<TFakePanel*>(Parent); }

TComponent* TFakeButton::GetParentComponent() const { return FParent; }

void TFakeButton::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FParent) FParent = nullptr;
}

// TFakePanel

const TClassInfo& TFakePanel::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TFakePanel>("TFakePanel", &TComponent::StaticClassInfo()).Build();
  return info;
}
KEL_REGISTER_CLASS(TFakePanel)

void TFakePanel::GetChildren(const std::function<void(TComponent*)>& Proc, const TComponent* Root) const {
  for (int i = 0; i < Root->ComponentCount(); ++i)
    if (Root->Components(i)->GetParentComponent() == this) Proc(Root->Components(i));
}

// TFakeDialog

const TClassInfo& TFakeDialog::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TFakeDialog>("TFakeDialog", &TComponent::StaticClassInfo())
                                     .Prop("Title", &TFakeDialog::Title)
                                     .Prop("Button", &TFakeDialog::Button, &TFakeDialog::SetButton)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TFakeDialog)

void TFakeDialog::SetButton(TFakeButton* Value) {
  if (Value == FButton) return;
  if (FButton != nullptr) RemoveFreeNotification(FButton);
  FButton = Value;
  if (FButton != nullptr) FreeNotification(FButton);
}

void TFakeDialog::Loaded() {
  TComponent::Loaded();
  ButtonAtLoaded = FButton;
  TestLog().push_back("Loaded " + Name());
}

void TFakeDialog::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  TestLog().push_back(Name() + " " + OperationName(Operation) + " " + NameOf(AComponent));
  if (Operation == opRemove && AComponent == FButton) FButton = nullptr;
}

// TFakeBindingItem

const TClassInfo& TFakeBindingItem::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TFakeBindingItem>("TFakeBindingItem", &TCollectionItem::StaticClassInfo())
          .Prop("Caption", &TFakeBindingItem::Caption)
          .Prop("Component", &TFakeBindingItem::Component)
          .Build();
  return info;
}
KEL_REGISTER_CLASS(TFakeBindingItem)

void TFakeBindingItem::Assign(const TPersistent& Source) {
  if (const auto* other = dynamic_cast<const TFakeBindingItem*>(&Source)) {
    Caption = other->Caption;
    Component = other->Component;
    return;
  }
  TCollectionItem::Assign(Source);
}

std::string TFakeBindingItem::GetDisplayName() const {
  return Caption.empty() ? TCollectionItem::GetDisplayName() : Caption;
}

// TFakeForm

const TClassInfo& TFakeForm::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TFakeForm>("TFakeForm", &TComponent::StaticClassInfo())
                                     .Prop("Caption", &TFakeForm::Caption)
                                     .Object("Lines", [](TFakeForm& f) { return f.Lines.get(); })
                                     .Object("Bindings", [](TFakeForm& f) { return f.Bindings.get(); })
                                     .Field("btOK", &TFakeForm::btOK)
                                     .Field("dlgMain", &TFakeForm::dlgMain)
                                     .Method("btOKClick", &TFakeForm::btOKClick)
                                     .Method("FormResize", &TFakeForm::FormResize)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TFakeForm)

TFakeForm::TFakeForm(TComponent* AOwner)
    : TComponent(AOwner), Bindings(std::make_unique<TCollection>(TFakeBindingItem::StaticClassInfo(), this)) {}

void TFakeForm::btOKClick(TObject* Sender) {
  ++Clicks;
  LastSender = Sender;
}

void TFakeForm::FormResize(int, int) {}

void TFakeForm::Loaded() {
  TComponent::Loaded();
  FieldsBoundAtLoaded = btOK != nullptr && dlgMain != nullptr;
  TestLog().push_back("Loaded " + Name());
}

void TFakeForm::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  for (int i = 0; i < Bindings->Count(); ++i) {
    auto* item = ItemAs<TFakeBindingItem>(*Bindings, i);
    if (item->Component == AComponent) item->Component = nullptr;
  }
}

TFakeFormFixture::TFakeFormFixture() {
  Form.SetName("Form1");
  OK = Make<TFakeButton>(&Form);
  OK->SetName("btOK");
  Dialog = Make<TFakeDialog>(&Form);
  Dialog->SetName("dlgMain");
  TestLog().clear();
}
