#include "web/engine/control.h"

#include <algorithm>
#include <atomic>

#include "rtl/typinfo.h"
#include "web/engine/application.h"
#include "web/engine/contrast.h"
#include "web/engine/form.h"

namespace {
// The next stamp of the process: every change takes a new one.
std::uint64_t NextChangeStamp() {
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}
}  // namespace

TIWContainer::TIWContainer(TIWControl& Self) : FSelf(&Self) { Self.FAsContainer = this; }

TIWContainer::~TIWContainer() {
  // The controls outlive the list when the owner destroys them later; they must not reach back.
  for (TIWControl* c : FControls) c->FParent = nullptr;
  if (FSelf != nullptr) FSelf->FAsContainer = nullptr;
}

void TIWContainer::RenderControls(THtmlWriter& W) const {
  std::vector<const TIWControl*> ordered(FControls.begin(), FControls.end());
  std::vector<const TIWControl*> tabbed;
  for (const TIWControl* c : ordered)
    if (c->TabOrder() >= 0) tabbed.push_back(c);
  std::stable_sort(tabbed.begin(), tabbed.end(), [](auto* a, auto* b) { return a->TabOrder() < b->TabOrder(); });
  auto next = tabbed.begin();
  for (const TIWControl*& c : ordered)
    if (c->TabOrder() >= 0) c = *next++;
  for (const TIWControl* c : ordered)
    if (c->Visible()) c->Render(W);
}

const TClassInfo& TIWControl::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TIWControl>("TIWControl", &TComponent::StaticClassInfo())
                                     .Prop("Left", &TIWControl::Left, &TIWControl::SetLeft)
                                     .Default(0)
                                     .Prop("Top", &TIWControl::Top, &TIWControl::SetTop)
                                     .Default(0)
                                     .Prop("Width", &TIWControl::Width, &TIWControl::SetWidth)
                                     .Default(0)
                                     .Prop("Height", &TIWControl::Height, &TIWControl::SetHeight)
                                     .Default(0)
                                     .Prop("Visible", &TIWControl::Visible, &TIWControl::SetVisible)
                                     .Default(true)
                                     .Prop("Enabled", &TIWControl::Enabled, &TIWControl::SetEnabled)
                                     .Default(true)
                                     .Prop("Color", &TIWControl::Color, &TIWControl::SetColor)
                                     .Default(clNone)
                                     .Prop("Hint", &TIWControl::Hint, &TIWControl::SetHint)
                                     .Default(std::string())
                                     .Prop("TabOrder", &TIWControl::TabOrder, &TIWControl::SetTabOrder)
                                     .Default(-1)
                                     .Object("Font", [](TIWControl& c) { return c.Font(); })
                                     .Build();
  return info;
}

TIWControl::TIWControl(TComponent* AOwner) : TComponent(AOwner), FChangeStamp(NextChangeStamp()) {}

TIWControl::~TIWControl() { SetParent(nullptr); }

void TIWControl::Changed() { FChangeStamp = NextChangeStamp(); }

void TIWControl::LayoutChanged() {
  Changed();
  for (TIWContainer* c = FParent; c != nullptr;) {
    c->FLayoutStamp = FChangeStamp;
    TIWControl* control = c->FSelf;
    c = control != nullptr ? control->FParent : nullptr;
  }
}

void TIWControl::SetNamingText(std::string& Field, const std::string& Value) {
  if (Field == Value) return;
  const bool cameOrWent = Field.empty() != Value.empty();
  Field = Value;
  Changed();
  if (cameOrWent && FParent != nullptr) FParent->FNamingStamp = FChangeStamp;
}

void TIWControl::SetParent(TIWContainer* Value) {
  if (FParent == Value) return;
  if (FParent != nullptr) {
    LayoutChanged();  // the controls it leaves
    std::erase(FParent->FControls, this);
  }
  FParent = Value;
  if (FParent != nullptr) FParent->FControls.push_back(this);
  LayoutChanged();
}

void TIWControl::SetParentComponent(TComponent* Parent) {
  auto* container = dynamic_cast<TIWContainer*>(Parent);
  if (container == nullptr) throw EComponentError(Parent->ClassName() + " cannot hold controls");
  SetParent(container);
}

TComponent* TIWControl::GetParentComponent() const { return dynamic_cast<TComponent*>(FParent); }

TIWControl* TIWControl::ParentControl() const { return FParent != nullptr ? FParent->FSelf : nullptr; }

bool TIWControl::IsShowing() const {
  if (!FVisible) return false;
  const TIWControl* parent = ParentControl();
  return parent == nullptr || parent->IsShowing();
}

bool TIWControl::IsEnabled() const {
  if (!FEnabled) return false;
  const TIWControl* parent = ParentControl();
  return parent == nullptr || parent->IsEnabled();
}

void TIWControl::SetEnabled(bool Value) {
  if (FAsContainer != nullptr) SetLayout(FEnabled, Value);
  else SetOwn(FEnabled, Value);
}

bool TIWControl::DispatchEvent(const std::string&, const std::string&) { return false; }

TColor TIWControl::BackgroundColor() const {
  if (FColor != clNone) return FColor;
  if (const TIWControl* parent = ParentControl()) return parent->BackgroundColor();
  if (auto* page = dynamic_cast<const TIWAppForm*>(Owner()); page != nullptr && page->Color != clNone) return page->Color;
  return clWhite;
}

void TIWControl::RenderStartTag(THtmlWriter& W) const {
  std::string style = "position:absolute;left:" + std::to_string(FLeft) + "px;top:" + std::to_string(FTop) + "px;";
  if (FWidth > 0) style += "width:" + std::to_string(FWidth) + "px;";
  if (FHeight > 0) style += "height:" + std::to_string(FHeight) + "px;";
  if (FColor != clNone) style += "background-color:" + ColorToCss(FColor) + ";";
  if (FFont.Color != clNone) {
    // The layout's text colour, darkened where it would be hard to read on this background.
    TFont readable;
    readable.Assign(FFont);
    TColor background = BackgroundColor();
    MakeReadable(readable.Color, background);
    style += readable.Css();
  } else {
    style += FFont.Css();
  }
  style += ExtraStyle();
  W.Raw("<").Raw(Tag()).Attr("id", Name()).Attr("style", style);
  if (!FHint.empty()) W.Attr("title", FHint);
  RenderAttributes(W);
  W.Raw(">");
}

// A control whose rendering raises (a data-aware edit whose field is gone) is left out of the page,
// and the error is reported like a handler's, so the rest of the page still renders. Without a
// current session there is nobody to report to, and the error goes to the caller.
void TIWControl::Render(THtmlWriter& W) const { RenderElement(W, nullptr); }

void TIWControl::RenderParted(THtmlWriter& W, TPartedHtml& Out) const {
  const std::size_t start = W.Size(), first = Out.Parts.size();
  RenderElement(W, &Out);
  // Offsets count from the control's own start.
  for (std::size_t i = first; i < Out.Parts.size(); ++i) {
    Out.Parts[i].first -= start;
    Out.Parts[i].second -= start;
  }
  Out.Html = W.Str().substr(start);
}

void TIWControl::RenderElement(THtmlWriter& W, TPartedHtml* Parts) const {
  auto element = [&] {
    RenderStartTag(W);
    std::string_view tag = Tag();
    if (tag == "input" || tag == "img") return;  // void elements have no content
    if (Parts != nullptr) RenderContentParted(W, *Parts);
    else RenderContent(W);
    W.Raw("</").Raw(tag).Raw(">");
  };
  TIWApplication* app = WebApplication();
  if (app == nullptr) return element();
  const std::size_t start = W.Size();
  const std::size_t parts = Parts != nullptr ? Parts->Parts.size() : 0;
  auto drop = [&] {
    W.Truncate(start);
    if (Parts != nullptr) {
      Parts->Parts.resize(parts);
      Parts->Keys.resize(parts);
    }
  };
  try {
    element();
  } catch (const Exception& e) {
    drop();
    app->SetError(e.Message());
  } catch (const std::exception&) {
    drop();
    app->SetError("An internal error occurred.");
  }
}
