#include "web/engine/form.h"

#include <atomic>

#include "web/engine/application.h"
#include "rtl/stream.h"
#include "rtl/typinfo.h"

namespace {
std::atomic<const TClassInfo*> gMainFormClass{nullptr};
}

const TClassInfo& TIWContainerLayout::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TIWContainerLayout>("TIWContainerLayout", &TComponent::StaticClassInfo()).Build();
  return info;
}
KEL_REGISTER_CLASS(TIWContainerLayout)

const TClassInfo& TIWAppForm::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TIWAppForm>("TIWAppForm", &TComponent::StaticClassInfo())
                                     .Prop("Title", &TIWAppForm::Title)
                                     .Default(std::string())
                                     .Prop("Width", &TIWAppForm::Width)
                                     .Default(0)
                                     .Prop("Height", &TIWAppForm::Height)
                                     .Default(0)
                                     .Prop("Color", &TIWAppForm::Color)
                                     .Default(clWhite)
                                     .Prop("LockUntilLoaded", &TIWAppForm::LockUntilLoaded)
                                     .Default(true)
                                     .Prop("LockOnSubmit", &TIWAppForm::LockOnSubmit)
                                     .Default(true)
                                     .Prop("ShowHint", &TIWAppForm::ShowHint)
                                     .Default(true)
                                     .Prop("LayoutMgr", &TIWAppForm::LayoutMgr, &TIWAppForm::SetLayoutMgr)
                                     .Event("OnCreate", &TIWAppForm::OnCreate)
                                     .Event("OnRender", &TIWAppForm::OnRender)
                                     .Build();
  return info;
}

TIWAppForm::TIWAppForm(TComponent* AOwner) : TComponent(AOwner) {}

TIWAppForm::~TIWAppForm() = default;

void TIWAppForm::SetLayoutMgr(TIWContainerLayout* Value) {
  if (FLayoutMgr == Value) return;
  if (FLayoutMgr != nullptr) RemoveFreeNotification(FLayoutMgr);
  FLayoutMgr = Value;
  if (Value != nullptr) FreeNotification(Value);
}

void TIWAppForm::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FLayoutMgr) FLayoutMgr = nullptr;
}

void TIWAppForm::Show() { FApplication->ShowForm(this); }

void TIWAppForm::Release() { FApplication->ReleaseForm(this); }

void TIWAppForm::SetAsMainForm(const TClassInfo& FormClass) { gMainFormClass = &FormClass; }

const TClassInfo* TIWAppForm::MainFormClass() { return gMainFormClass; }

void TIWAppForm::GetChildren(const std::function<void(TComponent*)>& Proc, const TComponent*) const {
  for (TIWControl* c : ControlList()) Proc(c);
  for (int i = 0; i < ComponentCount(); ++i)
    if (Components(i)->GetParentComponent() == nullptr && dynamic_cast<TIWControl*>(Components(i)) == nullptr)
      Proc(Components(i));
}

TIWAppForm* CreateForm(const TClassInfo& FormClass) {
  TIWApplication* app = ::WebApplication();
  if (app == nullptr) throw Exception("A page can only be created while a web session is current");
  if (!FormClass.InheritsFrom(TIWAppForm::StaticClassInfo()) || !FormClass.CreateComponent)
    throw EInvalidCast();
  std::unique_ptr<TIWAppForm> form(static_cast<TIWAppForm*>(FormClass.CreateComponent(nullptr)));
  form->FApplication = app;
  ReadComponentResource(*form);
  TIWAppForm* page = app->AdoptForm(std::move(form));
  try {
    if (page->OnCreate) page->OnCreate(page);
  } catch (...) {
    app->DiscardForm(page);
    throw;
  }
  return page;
}
