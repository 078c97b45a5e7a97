#include "desktop/form.h"

#include "desktop/modal_runner.h"
#include "rtl/stream.h"

const TClassInfo& TForm::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TForm>("TForm", &TComponent::StaticClassInfo())
                                     .Prop("Caption", &TForm::Caption)
                                     .Default(std::string())
                                     .Prop("Left", &TForm::Left)
                                     .Default(0)
                                     .Prop("Top", &TForm::Top)
                                     .Default(0)
                                     .Prop("ClientWidth", &TForm::ClientWidth)
                                     .Default(0)
                                     .Prop("ClientHeight", &TForm::ClientHeight)
                                     .Default(0)
                                     .Prop("Color", &TForm::Color)
                                     .Default(clNone)
                                     .Prop("BorderStyle", &TForm::BorderStyle)
                                     .Default(TFormBorderStyle::bsSizeable)
                                     .Prop("Position", &TForm::Position)
                                     .Default(poDesigned)
                                     .Prop("Scaled", &TForm::Scaled)
                                     .Default(true)
                                     .Prop("PixelsPerInch", &TForm::PixelsPerInch)
                                     .Default(96)
                                     .Object("Font", [](TForm& f) { return f.Font(); })
                                     .Event("OnCreate", &TForm::OnCreate)
                                     .Event("OnShow", &TForm::OnShow)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TForm)

TForm::TForm(TComponent* AOwner) : TComponent(AOwner) {}

TForm::~TForm() = default;

void TForm::Loaded() {
  TComponent::Loaded();
  AlignControls();
}

TModalResult TForm::ShowModal() {
  if (FShowing) throw EComponentError("Cannot make a visible window modal");
  FModalResult = mrNone;
  FShowing = true;
  struct Hide {
    bool& Showing;
    ~Hide() { Showing = false; }
  } hide{FShowing};
  AlignControls();
  if (OnShow) OnShow(this);
  FModalResult = RunModal(*this);
  return FModalResult;
}

void TForm::Close() {
  if (FShowing) FModalResult = mrCancel;
}

void TForm::GetChildren(const std::function<void(TComponent*)>& Proc, const TComponent*) const {
  for (TControl* c : ControlList()) Proc(c);
  for (int i = 0; i < ComponentCount(); ++i)
    if (Components(i)->GetParentComponent() == nullptr && dynamic_cast<TControl*>(Components(i)) == nullptr)
      Proc(Components(i));
}

std::unique_ptr<TForm> MakeForm(const TClassInfo& FormClass) {
  if (!FormClass.InheritsFrom(TForm::StaticClassInfo()) || !FormClass.CreateComponent) throw EInvalidCast();
  std::unique_ptr<TForm> form(static_cast<TForm*>(FormClass.CreateComponent(nullptr)));
  ReadComponentResource(*form);
  if (form->OnCreate) form->OnCreate(form.get());
  return form;
}
