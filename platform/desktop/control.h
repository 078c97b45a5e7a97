// TControl: the base of the desktop controls. A control is owned by its form (the component tree)
// and placed in a parent (the form), positioned in pixels inside the parent's client area.
// TControlContainer lists the controls of a parent in placement order.
//
// Fonts follow the parent: a font field left unset (empty name, size and height 0, colour clNone,
// no style) takes the parent's, up to the form's.
#pragma once

#include <string>
#include <vector>

#include "rtl/component.h"
#include "rtl/graphics.h"
#include "rtl/typinfo.h"

class TControl;
class TForm;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
using enum TAlign;
KEL_ENUM_NAMES(TAlign, "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient")

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
using enum TAlignment;
KEL_ENUM_NAMES(TAlignment, "taLeftJustify", "taRightJustify", "taCenter")

class TControlContainer {
 public:
  virtual ~TControlContainer();
  int ControlCount() const { return static_cast<int>(FControls.size()); }
  TControl* Controls(int Index) const;  // EListError outside 0..ControlCount-1
  const std::vector<TControl*>& ControlList() const { return FControls; }
  // The size of the area the controls are placed in.
  virtual int ClientAreaWidth() const = 0;
  virtual int ClientAreaHeight() const = 0;
  // The font the controls inherit; the form's answers its own font.
  virtual TFont EffectiveFont() const = 0;
  // Moves and sizes the aligned controls to the client area, as the host does when a parent is
  // shown or resized: top, then bottom, left, right, and client-aligned last, each in placement
  // order.
  void AlignControls();

 private:
  friend class TControl;
  std::vector<TControl*> FControls;
};

class TControl : public TComponent {
  KEL_CLASS
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  TAlign Align = alNone;
  TColor Color = clNone;  // clNone: the parent's background shows
  std::string Hint;
  bool Visible = true;
  bool Enabled = true;
  int TabOrder = -1;  // -1: the control takes no focus by tab
  TFont* Font() { return &FFont; }
  const TFont& Font() const { return FFont; }
  // The font it is drawn with: its own fields where set, the parent's otherwise.
  TFont EffectiveFont() const;

  TControlContainer* Parent() const { return FParent; }
  void SetParent(TControlContainer* Value);
  void SetParentComponent(TComponent* Parent) override;
  TComponent* GetParentComponent() const override;
  // The form the control is placed on; null when it is placed on none.
  TForm* ParentForm() const;

  // What a click of the user does: the control's OnClick handler, when there is one.
  virtual void Click();
  TNotifyEvent OnClick;

 private:
  friend class TControlContainer;
  TFont FFont;
  TControlContainer* FParent = nullptr;
};
