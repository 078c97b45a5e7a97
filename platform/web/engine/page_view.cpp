#include "web/engine/page_view.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace {
using nlohmann::json;

// Where an update's changes go; null while a view is only taken.
struct TPatch {
  json Controls = json::array();
  json Styles = json::object();
};

std::uint64_t HashOf(std::string_view Text) { return std::hash<std::string_view>{}(Text); }
std::uint64_t Mix(std::uint64_t Hash, std::uint64_t Value) {
  return Hash ^ (Value + 0x9e3779b97f4a7c15ull + (Hash << 6) + (Hash >> 2));
}

// The style classes W handed out that the browser does not have yet go with the patch.
void TakeStyles(const THtmlWriter& W, TPageView& View, TPatch* Patch) {
  for (const auto& [name, rule] : W.StyleRules())
    if (View.Styles.insert(name).second && Patch != nullptr) Patch->Styles[name] = rule;
}

void SendWhole(const TIWControl& C, std::string Html, TPatch* Patch) {
  if (Patch != nullptr) Patch->Controls.push_back({{"id", C.Name()}, {"html", std::move(Html)}});
}

void SendParts(const TIWControl& C, json Parts, TPatch* Patch) {
  if (Patch != nullptr && !Parts.empty()) Patch->Controls.push_back({{"id", C.Name()}, {"parts", std::move(Parts)}});
}

// A control that cannot tell what changed: rendered whole and compared with what the browser has.
bool LookRendered(const TIWControl& C, TLeafView& Leaf, TPageView& View, TPatch* Patch) {
  THtmlWriter w;
  TPartedHtml now;
  C.RenderParted(w, now);
  TakeStyles(w, View, Patch);
  if (now.Html.empty()) {  // its rendering failed: the page shows the error instead
    Leaf.Showing = false;
    return Patch == nullptr;
  }
  // An input whose typed value must not stay is sent again whether or not it changed.
  if (!C.KeepsTypedValue() || !Leaf.Html.SameFrame(now)) {
    SendWhole(C, now.Html, Patch);
  } else {
    json parts = json::array();
    for (std::size_t i = 0; i < now.Parts.size(); ++i)
      if (Leaf.Html.Part(i) != now.Part(i)) parts.push_back({{"index", now.Keys[i]}, {"html", now.Part(i)}});
    SendParts(C, std::move(parts), Patch);
  }
  Leaf.Html = std::move(now);
  return true;
}

// The whole of a control that tells its changes in parts, rendered again: the parts whose hash
// changed are sent when the frame around them stayed, else the control. (Hashes, not texts, are
// kept, of the parts rendered only: a tree's view costs a few bytes a row in its window.)
bool LookAllParts(const TIWControl& C, bool SameStartTag, TLeafView& Leaf, TPageView& View, TPatch* Patch) {
  THtmlWriter w;
  TPartedHtml now;
  C.RenderParted(w, now);
  TakeStyles(w, View, Patch);
  if (now.Html.empty()) {
    Leaf.Showing = false;
    return Patch == nullptr;
  }
  std::uint64_t frame = 0;
  std::unordered_map<int, std::uint64_t> parts;
  parts.reserve(now.Parts.size());
  std::size_t from = 0;
  for (std::size_t i = 0; i <= now.Parts.size(); ++i) {
    const std::size_t to = i < now.Parts.size() ? now.Parts[i].first : now.Html.size();
    frame = Mix(frame, HashOf(std::string_view(now.Html).substr(from, to - from)));
    if (i == now.Parts.size()) break;
    const int key = now.Keys[i];
    frame = Mix(frame, static_cast<std::uint64_t>(key));
    parts[key] = HashOf(now.Part(i));
    from = now.Parts[i].second;
  }
  if (!SameStartTag || frame != Leaf.FrameHash) {
    SendWhole(C, std::move(now.Html), Patch);
  } else {
    json changed = json::array();
    for (std::size_t i = 0; i < now.Parts.size(); ++i)
      if (parts[now.Keys[i]] != Leaf.PartHashes[now.Keys[i]]) changed.push_back({{"index", now.Keys[i]}, {"html", now.Part(i)}});
    SendParts(C, std::move(changed), Patch);
  }
  Leaf.FrameHash = frame;
  Leaf.PartHashes = std::move(parts);
  return true;
}

// A control that tells its changes in parts: its start tag (rendered again unless Unchanged says
// it stayed), and only the parts it names.
bool LookParts(const TIWControl& C, const TContentChanges& Changes, bool Unchanged, TLeafView& Leaf, TPageView& View,
               TPatch* Patch) {
  bool sameTag = Unchanged;
  if (!Unchanged) {
    THtmlWriter tag;
    C.RenderStartTag(tag);
    sameTag = !Leaf.StartTag.empty() && tag.Str() == Leaf.StartTag;
    Leaf.StartTag = tag.Take();
  }
  const bool known = std::all_of(Changes.Parts.begin(), Changes.Parts.end(), [&](int key) { return Leaf.PartHashes.contains(key); });
  if (Changes.All || !sameTag || !known) return LookAllParts(C, sameTag, Leaf, View, Patch);
  THtmlWriter w;
  json parts = json::array();
  for (int key : Changes.Parts) {
    const std::size_t begin = w.Size();
    C.RenderPart(w, key);
    const std::string_view html = std::string_view(w.Str()).substr(begin);
    const std::uint64_t hash = HashOf(html);
    std::uint64_t& shown = Leaf.PartHashes[key];
    if (hash == shown) continue;
    shown = hash;
    if (Patch != nullptr) parts.push_back({{"index", key}, {"html", html}});
  }
  TakeStyles(w, View, Patch);
  SendParts(C, std::move(parts), Patch);
  return true;
}

// C's entry in Map: at the place At of the walk over the page when it stands there (see
// TPageView::Places), else by its name; At moves on. Without At (a look at one control), by its name.
template <class TEntry>
TEntry& EntryOf(const TIWControl& C, std::unordered_map<std::string, TEntry>& Map, TEntry* TPageView::TPlace::*Entry,
                TPageView& View, std::size_t* At) {
  if (At == nullptr) return Map[C.Name()];
  if (*At == View.Places.size()) View.Places.emplace_back();
  TPageView::TPlace& place = View.Places[(*At)++];
  if (place.Control == &C && place.*Entry != nullptr && *place.Name == C.Name()) return *(place.*Entry);
  auto& [name, entry] = *Map.try_emplace(C.Name()).first;
  place = {.Control = &C, .Name = &name};
  place.*Entry = &entry;
  return entry;
}

// Brings the entries of C (and, with Inner, of the controls inside it) up to date; false when the
// change cannot be patched in place (only asked with a patch). SameLayout: nothing around the
// controls changed since the last look (see TIWControl::TracksChanges). ParentShowing: C's
// container is showing, so C is when it is visible itself. At: C's place in a walk over the page.
bool Look(const TIWControl& C, TPageView& View, TPatch* Patch, bool Inner, bool SameLayout, bool ParentShowing,
          std::size_t* At) {
  const bool showing = ParentShowing && C.Visible();
  if (const TIWContainer* container = C.AsContainer()) {
    TFrameView& frame = EntryOf(C, View.Frames, &TPageView::TPlace::Frame, View, At);
    const bool unchanged = SameLayout && C.TracksChanges() && frame.Control == &C && frame.Stamp == C.ChangeStamp() &&
                           showing == !frame.Html.empty();
    if (!unchanged) {
      THtmlWriter w;
      if (showing) {
        C.RenderStartTag(w);
        container->RenderFrame(w);
      }
      if (Patch != nullptr && frame.Html != w.Str()) return false;
      frame.Html = w.Take();
    }
    frame.Control = &C;
    frame.Stamp = C.ChangeStamp();
    if (Inner)
      for (const TIWControl* child : container->ControlList())
        if (!Look(*child, View, Patch, true, SameLayout, showing, At)) return false;
    return true;
  }
  TLeafView& leaf = EntryOf(C, View.Leaves, &TPageView::TPlace::Leaf, View, At);
  if (Patch != nullptr && showing != leaf.Showing) return false;
  if (!showing) {
    leaf = {};
    return true;
  }
  const std::uint64_t naming = C.Parent() != nullptr ? C.Parent()->NamingStamp() : 0;
  const bool unchanged = SameLayout && C.TracksChanges() && leaf.Control == &C && leaf.Stamp == C.ChangeStamp() &&
                         leaf.Naming == naming;
  if (leaf.Control != &C) {
    leaf = {};
    leaf.Control = &C;
  }
  leaf.Showing = true;
  leaf.Stamp = C.ChangeStamp();
  leaf.Naming = naming;
  if (std::optional<TContentChanges> changes = C.TakeContentChanges(leaf.Seen))
    return LookParts(C, *changes, unchanged, leaf, View, Patch);
  return unchanged || LookRendered(C, leaf, View, Patch);
}

// Whether the page's layout and colour are those of the last look; the view takes them now.
bool TakeLayout(TPageView& View, const TIWAppForm& Page) {
  const bool same = View.LayoutStamp == Page.LayoutStamp() && View.PageColor == Page.Color;
  View.LayoutStamp = Page.LayoutStamp();
  View.PageColor = Page.Color;
  return same;
}
}  // namespace

TPageView LookAt(const TIWAppForm& Page) {
  TPageView view;
  TakeLayout(view, Page);
  std::size_t at = 0;
  for (const TIWControl* c : Page.ControlList()) Look(*c, view, nullptr, true, false, true, &at);
  view.Places.resize(at);
  return view;
}

void LookAgain(const TIWControl& Control, TPageView& View) {
  const TIWControl* parent = Control.ParentControl();
  Look(Control, View, nullptr, false, false, parent == nullptr || parent->IsShowing(), nullptr);
}

std::optional<nlohmann::json> UpdateView(TPageView& View, const TIWAppForm& Page) {
  TPatch patch;
  const bool sameLayout = TakeLayout(View, Page);
  std::size_t at = 0;
  for (const TIWControl* c : Page.ControlList())
    if (!Look(*c, View, &patch, true, sameLayout, true, &at)) return std::nullopt;
  View.Places.resize(at);
  // In the order of their names, whatever the order of the controls on the page.
  std::sort(patch.Controls.begin(), patch.Controls.end(),
            [](const json& a, const json& b) { return a["id"].get_ref<const std::string&>() < b["id"].get_ref<const std::string&>(); });
  return json{{"controls", std::move(patch.Controls)}, {"styles", std::move(patch.Styles)}};
}
