// Containers: a region (a framed, coloured box) and a tab control with its tab pages. Tab pages
// switch in the browser; the active page index travels back with every event the page sends.
#pragma once

#include <vector>

#include "web/engine/control.h"

class TIWRegion : public TIWControl, public TIWContainer {
  KEL_CLASS
 public:
  explicit TIWRegion(TComponent* AOwner) : TIWControl(AOwner), TIWContainer(static_cast<TIWControl&>(*this)) {}
  // Solid border in pixels; 0 for none.
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int Value) { SetOwn(FBorderWidth, Value); }
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value) { SetOwn(FBorderColor, Value); }
  bool TracksChanges() const override { return true; }
  void GetChildren(const std::function<void(TComponent*)>& Proc, const TComponent* Root) const override;

 protected:
  void RenderContent(THtmlWriter& W) const override { RenderControls(W); }
  std::string ExtraStyle() const override;

 private:
  int FBorderWidth = 0;
  TColor FBorderColor = clBlack;
};

class TIWTabPage : public TIWControl, public TIWContainer {
  KEL_CLASS
 public:
  explicit TIWTabPage(TComponent* AOwner) : TIWControl(AOwner), TIWContainer(static_cast<TIWControl&>(*this)) {}
  // Shown on its tab, which its tab control renders.
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value) { SetLayout(FTitle, Value); }
  bool TracksChanges() const override { return true; }
  void GetChildren(const std::function<void(TComponent*)>& Proc, const TComponent* Root) const override;

 protected:
  void RenderContent(THtmlWriter& W) const override { RenderControls(W); }

 private:
  std::string FTitle;
};

class TIWTabControl : public TIWControl, public TIWContainer {
  KEL_CLASS
 public:
  explicit TIWTabControl(TComponent* AOwner);
  ~TIWTabControl() override;

  // The index among the tab pages (visible or not) of the page shown.
  int ActivePage() const { return FActivePage; }
  void SetActivePage(int Value) { SetOwn(FActivePage, Value); }
  int PageCount() const;
  TIWTabPage* Pages(int Index) const;

  TColor ActiveTabColor() const { return FActiveTabColor; }
  void SetActiveTabColor(TColor Value) { SetOwn(FActiveTabColor, Value); }
  TColor InactiveTabColor() const { return FInactiveTabColor; }
  void SetInactiveTabColor(TColor Value) { SetOwn(FInactiveTabColor, Value); }
  // Taking a font to change it counts as a change.
  TFont* ActiveTabFont() {
    Changed();
    return &FActiveTabFont;
  }
  TFont* InactiveTabFont() {
    Changed();
    return &FInactiveTabFont;
  }
  // Its tabs show its pages' titles and visibility, which move the page's layout stamp.
  bool TracksChanges() const override { return true; }

  bool IsInput() const override { return true; }
  void ApplyValue(const std::string& Value) override;
  void GetChildren(const std::function<void(TComponent*)>& Proc, const TComponent* Root) const override;
  // The tab strip.
  void RenderFrame(THtmlWriter& W) const override;

 protected:
  void RenderAttributes(THtmlWriter& W) const override;
  void RenderContent(THtmlWriter& W) const override;

 private:
  // The tab pages in their order, and the index among them of the one shown: the active one when
  // it is visible, else the first visible page (-1 for none).
  std::vector<TIWTabPage*> PageList() const;
  int ShownPage(const std::vector<TIWTabPage*>& List) const;
  int FActivePage = 0;
  TColor FActiveTabColor = clNone;
  TColor FInactiveTabColor = clNone;
  TFont FActiveTabFont;
  TFont FInactiveTabFont;
};
