// Where a control's accessible name comes from when the control has no text of its own: the
// label captioned next to it. Layouts place captions as separate labels, so the page says which
// label belongs to which input by position.
#pragma once

#include "web/engine/control.h"

// The control whose text names Control: a visible label of the same container that ends at most
// kCaptionGap pixels to its left on the same line, else one that ends at most kCaptionGap pixels
// above it and overlaps it across (the nearest wins); for a control with neither and no hint,
// the button right after it on the same line, which says what its text is for ("Add Policy").
// Null when there is none.
const TIWControl* CaptionControl(const TIWControl& Control);

// aria-labelledby naming that control, when there is one.
void RenderCaptionReference(THtmlWriter& W, const TIWControl& Control);

// aria-invalid and aria-describedby naming the visible message label that is for Control
// (TIWLabel::MessageFor) while it shows a text.
void RenderMessageReference(THtmlWriter& W, const TIWControl& Control);
