#include "web/engine/page_view.h"

namespace {
void LookAtControl(const TIWControl& c, TPageView& view, bool inner) {
  THtmlWriter w;
  if (auto* container = dynamic_cast<const TIWContainer*>(&c)) {
    if (c.IsShowing()) {
      c.RenderStartTag(w);
      container->RenderFrame(w);
    }
    view.Frames[c.Name()] = w.Take();
    if (inner)
      for (const TIWControl* child : container->ControlList()) LookAtControl(*child, view, true);
    return;
  }
  TPartedHtml& html = view.Leaves[c.Name()];
  html = {};
  if (c.IsShowing()) c.RenderParted(w, html);
  for (const auto& [name, rule] : w.StyleRules()) view.Styles.emplace(name, rule);
  if (!c.KeepsTypedValue()) view.Retyped.insert(c.Name());
}
}  // namespace

TPageView LookAt(const TIWAppForm& Page) {
  TPageView view;
  for (const TIWControl* c : Page.ControlList()) LookAtControl(*c, view, true);
  return view;
}

void LookAgain(const TIWControl& Control, TPageView& View) { LookAtControl(Control, View, false); }

std::optional<nlohmann::json> PagePatch(const TPageView& Before, const TPageView& After) {
  if (Before.Frames != After.Frames) return std::nullopt;
  nlohmann::json controls = nlohmann::json::array();
  for (const auto& [name, now] : After.Leaves) {
    auto was = Before.Leaves.find(name);
    if (was == Before.Leaves.end() || was->second.Html.empty() != now.Html.empty()) return std::nullopt;
    if (now.Html.empty()) continue;
    if (After.Retyped.contains(name) || !was->second.SameFrame(now)) {
      controls.push_back({{"id", name}, {"html", now.Html}});
      continue;
    }
    nlohmann::json parts = nlohmann::json::array();
    for (std::size_t i = 0; i < now.Parts.size(); ++i)
      if (was->second.Part(i) != now.Part(i)) parts.push_back({{"index", now.Keys[i]}, {"html", now.Part(i)}});
    if (!parts.empty()) controls.push_back({{"id", name}, {"parts", std::move(parts)}});
  }
  nlohmann::json styles = nlohmann::json::object();
  for (const auto& [name, rule] : After.Styles)
    if (!Before.Styles.contains(name)) styles[name] = rule;
  return nlohmann::json{{"controls", std::move(controls)}, {"styles", std::move(styles)}};
}
