#include "web/controls/containers.h"

#include <charconv>

#include "rtl/typinfo.h"
#include "web/engine/contrast.h"

namespace {
void ListControls(const TIWContainer& c, const std::function<void(TComponent*)>& Proc) {
  for (TIWControl* child : c.ControlList()) Proc(child);
}
}  // namespace

const TClassInfo& TIWRegion::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TIWRegion>("TIWRegion", &TIWControl::StaticClassInfo())
                                     .Prop("BorderWidth", &TIWRegion::BorderWidth, &TIWRegion::SetBorderWidth)
                                     .Default(0)
                                     .Prop("BorderColor", &TIWRegion::BorderColor, &TIWRegion::SetBorderColor)
                                     .Default(clBlack)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TIWRegion)

void TIWRegion::GetChildren(const std::function<void(TComponent*)>& Proc, const TComponent*) const {
  ListControls(*this, Proc);
}

std::string TIWRegion::ExtraStyle() const {
  if (FBorderWidth <= 0) return "";
  return "box-sizing:border-box;border:" + std::to_string(FBorderWidth) + "px solid " + ColorToCss(FBorderColor) + ";";
}

const TClassInfo& TIWTabPage::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TIWTabPage>("TIWTabPage", &TIWControl::StaticClassInfo())
                                     .Prop("Title", &TIWTabPage::Title, &TIWTabPage::SetTitle)
                                     .Default(std::string())
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TIWTabPage)

void TIWTabPage::GetChildren(const std::function<void(TComponent*)>& Proc, const TComponent*) const {
  ListControls(*this, Proc);
}

const TClassInfo& TIWTabControl::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TIWTabControl>("TIWTabControl", &TIWControl::StaticClassInfo())
          .Prop("ActivePage", &TIWTabControl::ActivePage, &TIWTabControl::SetActivePage)
          .Default(0)
          .Prop("ActiveTabColor", &TIWTabControl::ActiveTabColor, &TIWTabControl::SetActiveTabColor)
          .Default(clNone)
          .Prop("InactiveTabColor", &TIWTabControl::InactiveTabColor, &TIWTabControl::SetInactiveTabColor)
          .Default(clNone)
          .Object("ActiveTabFont", &TIWTabControl::ActiveTabFont)
          .Object("InactiveTabFont", &TIWTabControl::InactiveTabFont)
          .Build();
  return info;
}
KEL_REGISTER_CLASS(TIWTabControl)

TIWTabControl::TIWTabControl(TComponent* AOwner) : TIWControl(AOwner), TIWContainer(static_cast<TIWControl&>(*this)) {}
TIWTabControl::~TIWTabControl() = default;

std::vector<TIWTabPage*> TIWTabControl::PageList() const {
  std::vector<TIWTabPage*> pages;
  for (TIWControl* c : ControlList())
    if (auto* page = dynamic_cast<TIWTabPage*>(c)) pages.push_back(page);
  return pages;
}

int TIWTabControl::PageCount() const { return static_cast<int>(PageList().size()); }

TIWTabPage* TIWTabControl::Pages(int Index) const {
  const std::vector<TIWTabPage*> pages = PageList();
  return Index >= 0 && Index < static_cast<int>(pages.size()) ? pages[static_cast<std::size_t>(Index)] : nullptr;
}

void TIWTabControl::ApplyValue(const std::string& Value) {
  int index = -1;
  auto r = std::from_chars(Value.data(), Value.data() + Value.size(), index);
  if (r.ec != std::errc() || r.ptr != Value.data() + Value.size()) return;
  if (TIWTabPage* page = Pages(index); page != nullptr && page->Visible()) SetActivePage(index);
}

void TIWTabControl::GetChildren(const std::function<void(TComponent*)>& Proc, const TComponent*) const {
  ListControls(*this, Proc);
}

int TIWTabControl::ShownPage(const std::vector<TIWTabPage*>& List) const {
  const auto count = static_cast<int>(List.size());
  if (FActivePage >= 0 && FActivePage < count && List[static_cast<std::size_t>(FActivePage)]->Visible()) return FActivePage;
  for (int i = 0; i < count; ++i)
    if (List[static_cast<std::size_t>(i)]->Visible()) return i;
  return -1;
}

void TIWTabControl::RenderAttributes(THtmlWriter& W) const {
  W.Attr("data-kel-input", "tabs").Attr("data-kel-value", ShownPage(PageList()));
}

// The tablist pattern of the accessibility guidelines: the shown page's tab is selected and is
// the tab stop; the runtime switches with the arrow keys. Colours that read poorly are darkened.
void TIWTabControl::RenderFrame(THtmlWriter& W) const {
  const std::vector<TIWTabPage*> pages = PageList();
  const int shown = ShownPage(pages);
  auto tabStyle = [&](bool active) {
    TFont f;
    f.Assign(active ? FActiveTabFont : FInactiveTabFont);
    TColor bg = active ? FActiveTabColor : FInactiveTabColor;
    if (f.Color != clNone) {
      TColor behind = bg != clNone ? bg : BackgroundColor();
      MakeReadable(f.Color, behind);
      if (bg != clNone) bg = behind;
    }
    return (bg != clNone ? "background-color:" + ColorToCss(bg) + ";" : std::string()) + f.Css();
  };
  W.Raw("<div class=\"kel-tabs\" role=\"tablist\">");
  for (int i = 0; i < static_cast<int>(pages.size()); ++i) {
    const TIWTabPage* page = pages[static_cast<std::size_t>(i)];
    if (!page->Visible()) continue;
    W.Raw("<span class=\"kel-tab\" role=\"tab\"").Attr("id", page->Name() + "_tab").Attr("data-kel-page", i);
    W.Attr("aria-selected", i == shown ? "true" : "false").Attr("aria-controls", page->Name() + "_panel");
    W.Attr("tabindex", i == shown ? 0 : -1);
    W.Attr("data-kel-active-style", tabStyle(true)).Attr("data-kel-inactive-style", tabStyle(false));
    W.Attr("style", tabStyle(i == shown)).Raw(">").Text(page->Title()).Raw("</span>");
  }
  W.Raw("</div>");
}

void TIWTabControl::RenderContent(THtmlWriter& W) const {
  RenderFrame(W);
  const std::vector<TIWTabPage*> pages = PageList();
  const int shown = ShownPage(pages);
  for (int i = 0; i < static_cast<int>(pages.size()); ++i) {
    const TIWTabPage* page = pages[static_cast<std::size_t>(i)];
    if (!page->Visible()) continue;
    W.Raw("<div class=\"kel-page\" role=\"tabpanel\"").Attr("id", page->Name() + "_panel");
    W.Attr("aria-labelledby", page->Name() + "_tab").Attr("data-kel-page", i).Raw(i == shown ? ">" : " hidden>");
    page->Render(W);
    W.Raw("</div>");
  }
}
