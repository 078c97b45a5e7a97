// Small component classes for the run-time library's tests, registered as the platform's own
// classes are: a button with a font, an enum, a colour and an OnClick event; a dialog holding a
// plain reference to a button; a panel that places buttons inside itself; and a form root with
// published fields, methods, a string list and a collection whose items refer to components.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rtl/collection.h"
#include "rtl/component.h"
#include "rtl/graphics.h"
#include "rtl/string_list.h"
#include "rtl/typinfo.h"

using TTestNotifyEvent = std::function<void(TObject* Sender)>;

// What the fakes saw, in order ("Loaded btOK", "dlgMain opRemove btOK"); tests clear it first.
std::vector<std::string>& TestLog();

enum class TFakeButtonKind { bkNormal, bkDefault, bkCancel };
using enum TFakeButtonKind;
KEL_ENUM_NAMES(TFakeButtonKind, "bkNormal", "bkDefault", "bkCancel")

class TFakePanel;

class TFakeButton : public TComponent {
  KEL_CLASS
 public:
  explicit TFakeButton(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>()) {}

  std::string Caption;
  bool Enabled = true;  // published with default True
  int Width = 75;       // published with default 75
  double Opacity = 1.0;
  TColor Color = clNone;
  TFakeButtonKind Kind = bkNormal;
  bool ShowHint = false;
  std::string Hint;     // stored only while ShowHint is on
  bool FailOnLoaded = false;
  TTestNotifyEvent OnClick;

  TFont* Font() { return FFont.get(); }
  void SetCaption(const std::string& Value);
  bool CaptionSetWhileLoading = false;
  int LoadedCalls = 0;

  void Loaded() override;
  void SetParentComponent(TComponent* Parent) override;
  TComponent* GetParentComponent() const override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  std::unique_ptr<TFont> FFont;
  TFakePanel* FParent = nullptr;
};

// Places the buttons read inside it; writes them inside itself.
class TFakePanel : public TComponent {
  KEL_CLASS
 public:
  using TComponent::TComponent;
  void GetChildren(const std::function<void(TComponent*)>& Proc, const TComponent* Root) const override;
};

// A dialog-like component: Button is a plain pointer it clears when the button goes.
class TFakeDialog : public TComponent {
  KEL_CLASS
 public:
  using TComponent::TComponent;
  std::string Title;
  TFakeButton* Button() const { return FButton; }
  void SetButton(TFakeButton* Value);
  TFakeButton* ButtonAtLoaded = nullptr;

  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TFakeButton* FButton = nullptr;
};

// A collection item naming a component; its form clears the reference when the component goes.
class TFakeBindingItem : public TCollectionItem {
  KEL_CLASS
 public:
  using TCollectionItem::TCollectionItem;
  std::string Caption;
  TComponent* Component = nullptr;
  void Assign(const TPersistent& Source) override;
  std::string GetDisplayName() const override;
};

class TFakeForm : public TComponent {
  KEL_CLASS
 public:
  explicit TFakeForm(TComponent* AOwner);

  std::string Caption;
  std::unique_ptr<TStringList> Lines = std::make_unique<TStringList>();
  std::unique_ptr<TCollection> Bindings;
  // Published fields, bound to the components of the same name when a layout is read.
  TFakeButton* btOK = nullptr;
  TFakeDialog* dlgMain = nullptr;

  // Published methods: a handler that fits OnClick and one that fits no TTestNotifyEvent.
  void btOKClick(TObject* Sender);
  void FormResize(int Width, int Height);
  int Clicks = 0;
  TObject* LastSender = nullptr;
  bool FieldsBoundAtLoaded = false;

  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
};

// A form with its two fields' components, as a layout read would leave it.
struct TFakeFormFixture {
  TFakeForm Form{nullptr};
  TFakeButton* OK;
  TFakeDialog* Dialog;
  TFakeFormFixture();
};
