#include "desktop/control.h"

#include <algorithm>

#include "desktop/form.h"

TControlContainer::~TControlContainer() {
  // The controls may outlive the list when the owner destroys them later; they must not reach back.
  for (TControl* c : FControls) c->FParent = nullptr;
}

TControl* TControlContainer::Controls(int Index) const {
  if (Index < 0 || Index >= ControlCount()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FControls[static_cast<std::size_t>(Index)];
}

void TControlContainer::AlignControls() {
  int left = 0;
  int top = 0;
  int right = ClientAreaWidth();
  int bottom = ClientAreaHeight();
  auto place = [&](TAlign which) {
    for (TControl* c : FControls) {
      if (c->Align != which || !c->Visible) continue;
      switch (which) {
        case alTop:
          c->Left = left, c->Top = top, c->Width = right - left;
          top += c->Height;
          break;
        case alBottom:
          bottom -= c->Height;
          c->Left = left, c->Top = bottom, c->Width = right - left;
          break;
        case alLeft:
          c->Left = left, c->Top = top, c->Height = bottom - top;
          left += c->Width;
          break;
        case alRight:
          right -= c->Width;
          c->Left = right, c->Top = top, c->Height = bottom - top;
          break;
        case alClient:
          c->Left = left, c->Top = top, c->Width = right - left, c->Height = bottom - top;
          break;
        case alNone:
          break;
      }
    }
  };
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) place(a);
}

namespace {
// Field by field: what Own sets, otherwise Inherited's.
TFont MergeFont(const TFont& Own, const TFont& Inherited) {
  TFont f;
  f.Assign(Inherited);
  if (!Own.Name.empty()) f.Name = Own.Name;
  if (Own.Size != 0 || Own.Height != 0) {
    f.Size = Own.Size;
    f.Height = Own.Height;
  }
  if (Own.Color != clNone) f.Color = Own.Color;
  if (!Own.Style.Empty()) f.Style = Own.Style;
  return f;
}
}  // namespace

const TClassInfo& TControl::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TControl>("TControl", &TComponent::StaticClassInfo())
                                     .Prop("Left", &TControl::Left)
                                     .Default(0)
                                     .Prop("Top", &TControl::Top)
                                     .Default(0)
                                     .Prop("Width", &TControl::Width)
                                     .Default(0)
                                     .Prop("Height", &TControl::Height)
                                     .Default(0)
                                     .Prop("Align", &TControl::Align)
                                     .Default(alNone)
                                     .Prop("Color", &TControl::Color)
                                     .Default(clNone)
                                     .Prop("Hint", &TControl::Hint)
                                     .Default(std::string())
                                     .Prop("Visible", &TControl::Visible)
                                     .Default(true)
                                     .Prop("Enabled", &TControl::Enabled)
                                     .Default(true)
                                     .Prop("TabOrder", &TControl::TabOrder)
                                     .Default(-1)
                                     .Object("Font", [](TControl& c) { return c.Font(); })
                                     .Event("OnClick", &TControl::OnClick)
                                     .Build();
  return info;
}

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {}

TControl::~TControl() { SetParent(nullptr); }

TFont TControl::EffectiveFont() const {
  return FParent == nullptr ? FFont : MergeFont(FFont, FParent->EffectiveFont());
}

void TControl::SetParent(TControlContainer* Value) {
  if (FParent == Value) return;
  if (FParent != nullptr) std::erase(FParent->FControls, this);
  FParent = Value;
  if (FParent != nullptr) FParent->FControls.push_back(this);
}

void TControl::SetParentComponent(TComponent* Parent) {
  auto* container = dynamic_cast<TControlContainer*>(Parent);
  if (container == nullptr) throw EComponentError(Parent->ClassName() + " cannot hold controls");
  SetParent(container);
}

TComponent* TControl::GetParentComponent() const { return dynamic_cast<TComponent*>(FParent); }

TForm* TControl::ParentForm() const { return dynamic_cast<TForm*>(FParent); }

void TControl::Click() {
  if (OnClick) OnClick(this);
}
