// TkelIWManagerPageDlg: the base of the non-visual components that open one page on an
// application's security manager (the access review, the audit trail). It publishes the manager,
// the page's caption and its layout manager, and makes, fills and shows the page. Who may open it
// is the application's to decide.
#pragma once

#include <string>

#include "core_interface/security_manager.h"
#include "rtl/component.h"
#include "web/engine/form.h"

class TkelIWManagerPageDlg : public TComponent {
  KEL_CLASS
 public:
  TkelIWManagerPageDlg(TComponent* AOwner, std::string Caption) : TComponent(AOwner), FormCaption(std::move(Caption)) {}

  // Not owned; reads null once the manager is destroyed, whoever owns it.
  TkelSecurityManager* SecurityManager() const { return FSecurityManager; }
  void SetSecurityManager(TkelSecurityManager* Value) { FSecurityManager = Value; }
  // Not owned; handed to the page. Reads null once the layout manager is destroyed.
  TIWContainerLayout* LayoutMgr() const { return FLayoutMgr; }
  void SetLayoutMgr(TIWContainerLayout* Value) { FLayoutMgr = Value; }

  std::string FormCaption;

 protected:
  // Creates a TPage in the current web session with the caption, the manager and the layout
  // manager, lets Fill fill it and shows it. Raises "You must specify a Security Controller"
  // without a security manager, before any page exists; a page whose filling fails is discarded.
  template <class TPage, class TFill>
  void ShowPage(TFill Fill) {
    TkelSecurityManager& manager = RequireSecurityManager(FSecurityManager);
    auto* page = CreateForm<TPage>();
    try {
      page->Title = FormCaption;
      page->lbTitle->SetCaption(FormCaption);
      page->SetSecurityManager(&manager);
      page->SetLayoutMgr(FLayoutMgr);
      Fill(*page);
    } catch (...) {
      page->Release();
      throw;
    }
    page->Show();
  }

 private:
  TComponentRef<TkelSecurityManager> FSecurityManager;
  TComponentRef<TIWContainerLayout> FLayoutMgr;
};
