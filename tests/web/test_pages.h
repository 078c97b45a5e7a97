// Pages the web framework's tests drive: a click counter, disabled and hidden buttons, a button
// with a confirmation, one that raises, one that opens a second page, an async key-up that
// enables a button, a tree whose clicks highlight the item and a button that the render rule
// enables only while the first item is selected; for the scheduling tests a slow handler, a
// password hash as costly as a sign-in's, a sign-in answered later (as a password check on a
// thread of its own) and a sign-out. Signing in installs a guard that lets every request through
// and notes each session that the server ends on its own.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <atomic>
#include <chrono>

#include "web/controls/button.h"
#include "web/engine/application.h"
#include "web/controls/edit.h"
#include "web/engine/form.h"
#include "web/controls/label.h"
#include "web/controls/tree_view.h"

class TNotingGuard : public TIWSessionGuard {
 public:
  bool BeforeRequest(TIWApplication&) override { return true; }
  void Ended(TIWApplication& App, TIWSessionEnd Why) override;
  // Over all sessions, one line per end: "expired 127.0.0.1" or "user cap 127.0.0.1".
  static std::vector<std::string> Ends();

 private:
  static inline std::mutex FLock;
  static inline std::vector<std::string> FEnds;
};

class TTestPage : public TIWAppForm {
  KEL_CLASS
 public:
  explicit TTestPage(TComponent* AOwner) : TIWAppForm(AOwner) {}
  TIWButton* btCount = nullptr;
  TIWButton* btNeedsName = nullptr;
  TIWButton* btItem0 = nullptr;
  TIWEdit* edName = nullptr;
  TIWLabel* lbCount = nullptr;
  TIWTreeView* tvItems = nullptr;
  int Clicks = 0;
  int Renders = 0;
  int Selected = -1;
  static inline std::string FailMessage = "Bad <b>input</b> & more";
  // Set: the render handler throws what no handler should (not a std::exception), which only the
  // server's last resort catches.
  static inline bool RenderThrowsAnything = false;
  // What btFail raises instead of an Exception of FailMessage, when set.
  static inline std::function<void()> FailWith;
  // Over all sessions: handlers of btCount and btItem0 that ran, and slow handlers running now.
  static inline std::atomic<int> TotalClicks{0};
  static inline std::atomic<int> SlowRunning{0};
  static inline std::chrono::milliseconds SlowFor{1000};
  // Sign-ins of btSignInLater waiting on their thread, which go on once SignInMayEnd is set.
  static inline std::atomic<int> SignInsWaiting{0};
  static inline std::atomic<bool> SignInMayEnd{false};

  void IWAppFormCreate(TObject* Sender);
  void IWAppFormRender(TObject* Sender);
  void btCountClick(TObject* Sender);
  void btFailClick(TObject* Sender);
  void btNextClick(TObject* Sender);
  void btRenewClick(TObject* Sender);
  void btSlowClick(TObject* Sender);
  void btHashClick(TObject* Sender);
  void btEndClick(TObject* Sender);
  void btSignInLaterClick(TObject* Sender);
  void edNameAsyncKeyUp(TObject* Sender, TStringList* Params);
  void tvItemsTreeItemClick(TObject* Sender, TIWTreeViewItem* Item);
};

class TNextPage : public TIWAppForm {
  KEL_CLASS
 public:
  explicit TNextPage(TComponent* AOwner) : TIWAppForm(AOwner) {}
  void btBackClick(TObject* Sender);
};
