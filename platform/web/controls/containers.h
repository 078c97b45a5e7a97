// Containers: a region (a framed, coloured box) and a tab control with its tab pages. Tab pages
// switch in the browser; the active page index travels back with every event the page sends.
#pragma once

#include "web/engine/control.h"

class TIWRegion : public TIWControl, public TIWContainer {
  KEL_CLASS
 public:
  explicit TIWRegion(TComponent* AOwner) : TIWControl(AOwner) {}
  int BorderWidth = 0;  // solid border in pixels; 0 for none
  TColor BorderColor = clBlack;
  void GetChildren(const std::function<void(TComponent*)>& Proc, const TComponent* Root) const override;

 protected:
  void RenderContent(THtmlWriter& W) const override { RenderControls(W); }
  std::string ExtraStyle() const override;
};

class TIWTabPage : public TIWControl, public TIWContainer {
  KEL_CLASS
 public:
  explicit TIWTabPage(TComponent* AOwner) : TIWControl(AOwner) {}
  std::string Title;
  void GetChildren(const std::function<void(TComponent*)>& Proc, const TComponent* Root) const override;

 protected:
  void RenderContent(THtmlWriter& W) const override { RenderControls(W); }
};

class TIWTabControl : public TIWControl, public TIWContainer {
  KEL_CLASS
 public:
  explicit TIWTabControl(TComponent* AOwner);
  ~TIWTabControl() override;

  // The index among the tab pages (visible or not) of the page shown.
  int ActivePage() const { return FActivePage; }
  void SetActivePage(int Value) { FActivePage = Value; }
  int PageCount() const;
  TIWTabPage* Pages(int Index) const;

  TColor ActiveTabColor = clNone;
  TColor InactiveTabColor = clNone;
  TFont* ActiveTabFont() { return &FActiveTabFont; }
  TFont* InactiveTabFont() { return &FInactiveTabFont; }

  bool IsInput() const override { return true; }
  void ApplyValue(const std::string& Value) override;
  void GetChildren(const std::function<void(TComponent*)>& Proc, const TComponent* Root) const override;
  // The tab strip.
  void RenderFrame(THtmlWriter& W) const override;

 protected:
  void RenderAttributes(THtmlWriter& W) const override;
  void RenderContent(THtmlWriter& W) const override;

 private:
  // A shown page: the active one when it is visible, else the first visible page.
  int ShownPage() const;
  int FActivePage = 0;
  TFont FActiveTabFont;
  TFont FInactiveTabFont;
};
