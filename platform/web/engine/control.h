// TIWControl: the base of every visual web control, and TIWContainer, what holds controls (a page,
// a region, a tab page). Controls are owned by their page (the component tree); the container
// only lists them in placement order. A control is positioned absolutely inside its container.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rtl/component.h"
#include "rtl/graphics.h"
#include "web/engine/html.h"

class TIWControl;

// What changed in a control's content since a stamp: everything, or the parts by key (see
// TPartedHtml) in ascending order.
struct TContentChanges {
  bool All = false;
  std::vector<int> Parts;
};

class TIWContainer {
 public:
  virtual ~TIWContainer();
  // The control that this container is (a region, a tab page), null for a page.
  TIWControl* AsControl() const { return FSelf; }
  int ControlCount() const { return static_cast<int>(FControls.size()); }
  TIWControl* Controls(int Index) const { return FControls.at(static_cast<std::size_t>(Index)); }
  const std::vector<TIWControl*>& ControlList() const { return FControls; }
  // What the container shows besides its controls (a tab control's tabs); an update that changes
  // it renders the page again.
  virtual void RenderFrame(THtmlWriter& /*W*/) const {}
  // Moves whenever a control inside (at any depth) changes in a way that may change how the
  // controls around it render: placed, moved, shown, hidden, recoloured, captioned.
  std::uint64_t LayoutStamp() const { return FLayoutStamp; }
  // Moves whenever a text by which a control inside may name another control beside it comes or
  // goes (see TIWControl::SetNamingText): the controls inside render again, not the whole page.
  std::uint64_t NamingStamp() const { return FNamingStamp; }

 protected:
  // The visible controls, those with a TabOrder in its order among the places they take in the
  // list, so that the document order is the tab order and no positive tabindex is needed; the
  // others keep their places (and with them their stacking).
  void RenderControls(THtmlWriter& W) const;

  TIWContainer() = default;
  // A container that is a control too: each knows the other without a cast.
  explicit TIWContainer(TIWControl& Self);

 private:
  friend class TIWControl;
  std::vector<TIWControl*> FControls;
  std::uint64_t FLayoutStamp = 0;
  std::uint64_t FNamingStamp = 0;
  TIWControl* FSelf = nullptr;
};

class TIWControl : public TComponent {
  KEL_CLASS
 public:
  explicit TIWControl(TComponent* AOwner);
  ~TIWControl() override;

  // What the control renders is set through setters, each of which moves ChangeStamp when the
  // value changes; one that may change how the controls around it render (their position, their
  // visibility, the label that names them) moves the stamp of its page's layout too.
  int Left() const { return FLeft; }
  void SetLeft(int Value) { SetLayout(FLeft, Value); }
  int Top() const { return FTop; }
  void SetTop(int Value) { SetLayout(FTop, Value); }
  int Width() const { return FWidth; }
  void SetWidth(int Value) { SetLayout(FWidth, Value); }
  int Height() const { return FHeight; }
  void SetHeight(int Value) { SetLayout(FHeight, Value); }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { SetLayout(FColor, Value); }  // the background of the controls inside too
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value) { SetOwn(FHint, Value); }
  int TabOrder() const { return FTabOrder; }
  void SetTabOrder(int Value) { SetLayout(FTabOrder, Value); }

  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { SetLayout(FVisible, Value); }
  bool Enabled() const { return FEnabled; }
  // A container's state decides how the controls inside render too.
  void SetEnabled(bool Value);
  // Taking the font to change it counts as a change.
  TFont* Font() {
    Changed();
    return &FFont;
  }
  const TFont& Font() const { return FFont; }

  // Moves on every change of what the control renders, as far as it can tell (see
  // TracksChanges); stamps are unique in the process, so a control never repeats another's.
  std::uint64_t ChangeStamp() const { return FChangeStamp; }
  // Whether everything the control renders of its own goes through setters that move
  // ChangeStamp; what it takes from around it moves the layout stamp of its page (see
  // TIWContainer::LayoutStamp). A control that cannot tell is rendered again at every look.
  virtual bool TracksChanges() const { return false; }

  TIWContainer* Parent() const { return FParent; }
  // The control that the parent container is; null at the top of a page.
  TIWControl* ParentControl() const;
  // The container that this control is, null for a control that holds none.
  const TIWContainer* AsContainer() const { return FAsContainer; }
  void SetParent(TIWContainer* Value);
  void SetParentComponent(TComponent* Parent) override;
  TComponent* GetParentComponent() const override;

  // Visible itself and inside visible containers: only such a control is rendered or receives
  // values and events.
  bool IsShowing() const;
  // Enabled itself and inside enabled containers: only such a control renders as enabled or
  // receives values and events.
  bool IsEnabled() const;

  void Render(THtmlWriter& W) const;
  // The same HTML with the control's parts marked (see TPartedHtml); a control without parts has
  // none. The style classes it uses are recorded in W.
  void RenderParted(THtmlWriter& W, TPartedHtml& Out) const;
  // The element's start tag alone: what a container is apart from its controls.
  void RenderStartTag(THtmlWriter& W) const;
  // The colour behind the control's text: its own, else its container's, else white.
  TColor BackgroundColor() const;

  // Input controls carry a value in every event the page sends; the server applies it before the
  // handler runs.
  virtual bool IsInput() const { return false; }
  virtual void ApplyValue(const std::string& /*Value*/) {}
  // False for a value the control would never send (a text longer than its maximum length): the
  // event that carries it is refused as a whole.
  virtual bool AcceptsValue(const std::string& /*Value*/) const { return true; }
  // False for an input whose typed value must not stay in the browser after an event (a masked
  // edit): a page patched in place renders it again, as a reload would.
  virtual bool KeepsTypedValue() const { return true; }

  // A control that knows what changed in its content (a tree, by item) answers the changes since
  // Seen, a stamp an earlier call left there (0: none, which answers everything), and leaves the
  // stamp of now in Seen; what its start tag shows is not included. Nothing for a control that
  // cannot tell, whose content is compared by rendering it.
  virtual std::optional<TContentChanges> TakeContentChanges(std::uint64_t& /*Seen*/) const { return std::nullopt; }
  // The element of the content's part Key alone, as RenderParted marks it.
  virtual void RenderPart(THtmlWriter& /*W*/, int /*Key*/) const {}

  // Runs the control's handler for a browser event. Answers false, running nothing, when the
  // control has no such event or the argument names nothing the control has.
  virtual bool DispatchEvent(const std::string& Event, const std::string& Arg);

 protected:
  // The element's inner HTML and attributes; the base writes the positioned element around it.
  virtual const char* Tag() const { return "div"; }
  virtual void RenderAttributes(THtmlWriter& /*W*/) const {}
  virtual void RenderContent(THtmlWriter& W) const = 0;
  // A control made of many parts marks where each one stands in W in Out; the default has none.
  virtual void RenderContentParted(THtmlWriter& W, TPartedHtml& /*Out*/) const { RenderContent(W); }
  // CSS beyond position, size, colour and font.
  virtual std::string ExtraStyle() const { return ""; }

  // A change of what only this control renders, and one that may change how the controls around
  // it render too.
  void Changed();
  void LayoutChanged();
  template <class T, class V>
  void SetOwn(T& Field, const V& Value) {
    if (Field == Value) return;
    Field = Value;
    Changed();
  }
  template <class T, class V>
  void SetLayout(T& Field, const V& Value) {
    if (Field == Value) return;
    Field = Value;
    LayoutChanged();
  }
  // A text by which the control may name a control beside it in its container (see
  // web/controls/caption.h): those read only whether it is empty, so only a text that comes or
  // goes changes how they render, and it moves the naming stamp of the container.
  void SetNamingText(std::string& Field, const std::string& Value);

 private:
  // The element with its parts marked in Parts when given.
  void RenderElement(THtmlWriter& W, TPartedHtml* Parts) const;
  friend class TIWContainer;
  int FLeft = 0;
  int FTop = 0;
  int FWidth = 0;
  int FHeight = 0;
  TColor FColor = clNone;
  std::string FHint;
  int FTabOrder = -1;
  bool FVisible = true;
  bool FEnabled = true;
  TFont FFont;
  TIWContainer* FParent = nullptr;
  TIWContainer* FAsContainer = nullptr;
  std::uint64_t FChangeStamp;
};
