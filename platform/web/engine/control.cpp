#include "web/engine/control.h"

#include <algorithm>

#include "rtl/typinfo.h"
#include "web/engine/application.h"

TIWContainer::~TIWContainer() {
  // The controls outlive the list when the owner destroys them later; they must not reach back.
  for (TIWControl* c : FControls) c->FParent = nullptr;
}

void TIWContainer::RenderControls(THtmlWriter& W) const {
  for (const TIWControl* c : FControls)
    if (c->Visible()) c->Render(W);
}

const TClassInfo& TIWControl::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TIWControl>("TIWControl", &TComponent::StaticClassInfo())
                                     .Prop("Left", &TIWControl::Left)
                                     .Default(0)
                                     .Prop("Top", &TIWControl::Top)
                                     .Default(0)
                                     .Prop("Width", &TIWControl::Width)
                                     .Default(0)
                                     .Prop("Height", &TIWControl::Height)
                                     .Default(0)
                                     .Prop("Visible", &TIWControl::Visible, &TIWControl::SetVisible)
                                     .Default(true)
                                     .Prop("Enabled", &TIWControl::Enabled, &TIWControl::SetEnabled)
                                     .Default(true)
                                     .Prop("Color", &TIWControl::Color)
                                     .Default(clNone)
                                     .Prop("Hint", &TIWControl::Hint)
                                     .Default(std::string())
                                     .Prop("TabOrder", &TIWControl::TabOrder)
                                     .Default(-1)
                                     .Object("Font", [](TIWControl& c) { return c.Font(); })
                                     .Build();
  return info;
}

TIWControl::TIWControl(TComponent* AOwner) : TComponent(AOwner) {}

TIWControl::~TIWControl() { SetParent(nullptr); }

void TIWControl::SetParent(TIWContainer* Value) {
  if (FParent == Value) return;
  if (FParent != nullptr) std::erase(FParent->FControls, this);
  FParent = Value;
  if (FParent != nullptr) FParent->FControls.push_back(this);
}

void TIWControl::SetParentComponent(TComponent* Parent) {
  auto* container = dynamic_cast<TIWContainer*>(Parent);
  if (container == nullptr) throw EComponentError(Parent->ClassName() + " cannot hold controls");
  SetParent(container);
}

TComponent* TIWControl::GetParentComponent() const { return dynamic_cast<TComponent*>(FParent); }

bool TIWControl::IsShowing() const {
  if (!FVisible) return false;
  auto* parent = dynamic_cast<const TIWControl*>(FParent);
  return parent == nullptr || parent->IsShowing();
}

bool TIWControl::DispatchEvent(const std::string&, const std::string&) { return false; }

// A control whose rendering raises (a data-aware edit whose field is gone) is left out of the page,
// and the error is reported like a handler's, so the rest of the page still renders. Without a
// current session there is nobody to report to, and the error goes to the caller.
void TIWControl::Render(THtmlWriter& W) const {
  TIWApplication* app = WebApplication();
  if (app == nullptr) return RenderElement(W);
  const std::size_t start = W.Size();
  try {
    RenderElement(W);
  } catch (const Exception& e) {
    W.Truncate(start);
    app->SetError(e.Message());
  } catch (const std::exception&) {
    W.Truncate(start);
    app->SetError("An internal error occurred.");
  }
}

void TIWControl::RenderElement(THtmlWriter& W) const {
  std::string style = "position:absolute;left:" + std::to_string(Left) + "px;top:" + std::to_string(Top) + "px;";
  if (Width > 0) style += "width:" + std::to_string(Width) + "px;";
  if (Height > 0) style += "height:" + std::to_string(Height) + "px;";
  if (Color != clNone) style += "background-color:" + ColorToCss(Color) + ";";
  style += FFont.Css();
  style += ExtraStyle();
  W.Raw("<").Raw(Tag()).Attr("id", Name()).Attr("style", style);
  if (!Hint.empty()) W.Attr("title", Hint);
  if (TabOrder >= 0) W.Attr("tabindex", TabOrder + 1);
  RenderAttributes(W);
  W.Raw(">");
  std::string_view tag = Tag();
  if (tag == "input" || tag == "img") return;  // void elements have no content
  RenderContent(W);
  W.Raw("</").Raw(tag).Raw(">");
}
