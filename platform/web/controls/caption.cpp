#include "web/controls/caption.h"

#include "web/controls/button.h"
#include "web/controls/label.h"

namespace {
constexpr int kCaptionGap = 64;

int Right(const TIWControl& c) { return c.Left() + c.Width(); }
int Bottom(const TIWControl& c) { return c.Top() + c.Height(); }
bool OverlapsAcross(const TIWControl& a, const TIWControl& b) { return a.Left() < Right(b) && b.Left() < Right(a); }
bool OverlapsDown(const TIWControl& a, const TIWControl& b) { return a.Top() < Bottom(b) && b.Top() < Bottom(a); }

const TIWControl* CaptionLabel(const TIWControl& control) {
  const TIWControl* best = nullptr;
  int bestDistance = 0;
  bool bestBeside = false;
  for (const TIWControl* c : control.Parent()->ControlList()) {
    const auto* label = dynamic_cast<const TIWLabel*>(c);
    if (label == nullptr || !label->Visible() || label->Caption().empty()) continue;
    const bool beside = OverlapsDown(*label, control) && Right(*label) <= control.Left() + 2;
    const bool above = OverlapsAcross(*label, control) && Bottom(*label) <= control.Top() + 2;
    const int distance = beside ? control.Left() - Right(*label) : control.Top() - Bottom(*label);
    if ((!beside && !above) || distance > kCaptionGap) continue;
    if (best == nullptr || (beside && !bestBeside) || (beside == bestBeside && distance < bestDistance)) {
      best = label;
      bestDistance = distance;
      bestBeside = beside;
    }
  }
  return best;
}

const TIWControl* FollowingButton(const TIWControl& control) {
  const TIWControl* best = nullptr;
  for (const TIWControl* c : control.Parent()->ControlList()) {
    const auto* button = dynamic_cast<const TIWButton*>(c);
    if (button == nullptr || !button->Visible() || button->Caption().empty() || !OverlapsDown(*button, control)) continue;
    const int distance = button->Left() - Right(control);
    if (distance >= 0 && distance <= kCaptionGap && (best == nullptr || button->Left() < best->Left())) best = button;
  }
  return best;
}
}  // namespace

const TIWControl* CaptionControl(const TIWControl& Control) {
  if (Control.Parent() == nullptr) return nullptr;
  if (const TIWControl* label = CaptionLabel(Control)) return label;
  return Control.Hint().empty() ? FollowingButton(Control) : nullptr;
}

void RenderCaptionReference(THtmlWriter& W, const TIWControl& Control) {
  if (const TIWControl* caption = CaptionControl(Control)) W.Attr("aria-labelledby", caption->Name());
}

void RenderMessageReference(THtmlWriter& W, const TIWControl& Control) {
  const TComponent* page = Control.Owner();
  if (page == nullptr || Control.Name().empty()) return;
  for (int i = 0; i < page->ComponentCount(); ++i) {
    const auto* label = dynamic_cast<const TIWLabel*>(page->Components(i));
    if (label == nullptr || label->MessageFor() != Control.Name() || label->Caption().empty() || !label->IsShowing())
      continue;
    W.Attr("aria-invalid", "true").Attr("aria-describedby", label->Name());
    return;
  }
}
