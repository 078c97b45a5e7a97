#include "test_pages.h"

#include <sodium.h>

#include <thread>

#include "web/engine/application.h"
#include "rtl/typinfo.h"

const TClassInfo& TTestPage::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TTestPage>("TTestPage", &TIWAppForm::StaticClassInfo())
                                     .Field("btCount", &TTestPage::btCount)
                                     .Field("btNeedsName", &TTestPage::btNeedsName)
                                     .Field("btItem0", &TTestPage::btItem0)
                                     .Field("edName", &TTestPage::edName)
                                     .Field("lbCount", &TTestPage::lbCount)
                                     .Field("tvItems", &TTestPage::tvItems)
                                     .Method("IWAppFormCreate", &TTestPage::IWAppFormCreate)
                                     .Method("IWAppFormRender", &TTestPage::IWAppFormRender)
                                     .Method("btCountClick", &TTestPage::btCountClick)
                                     .Method("btFailClick", &TTestPage::btFailClick)
                                     .Method("btNextClick", &TTestPage::btNextClick)
                                     .Method("btRenewClick", &TTestPage::btRenewClick)
                                     .Method("btSlowClick", &TTestPage::btSlowClick)
                                     .Method("btHashClick", &TTestPage::btHashClick)
                                     .Method("btEndClick", &TTestPage::btEndClick)
                                     .Method("btSignInLaterClick", &TTestPage::btSignInLaterClick)
                                     .Method("edNameAsyncKeyUp", &TTestPage::edNameAsyncKeyUp)
                                     .Method("tvItemsTreeItemClick", &TTestPage::tvItemsTreeItemClick)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TTestPage)

void TTestPage::IWAppFormCreate(TObject*) {
  for (int i = 0; i < 3; ++i) {
    TIWTreeViewItem* item = tvItems->Items().Add(nullptr);
    item->SetCaption("Item " + std::to_string(i));
    item->SetName("tvItems" + std::to_string(i));
  }
}

void TTestPage::IWAppFormRender(TObject*) {
  if (RenderThrowsAnything) throw 42;
  ++Renders;
  lbCount->SetCaption("Clicks: " + std::to_string(Clicks));
  btItem0->SetEnabled(Selected == 0);
}

void TTestPage::btCountClick(TObject*) {
  ++Clicks;
  ++TotalClicks;
}

void TTestPage::btFailClick(TObject*) {
  if (FailWith) FailWith();
  throw Exception(FailMessage);
}

void TTestPage::btNextClick(TObject*) { CreateForm<TNextPage>()->Show(); }

void TNotingGuard::Ended(TIWApplication& App, TIWSessionEnd Why) {
  const std::lock_guard Lock(FLock);
  FEnds.push_back((Why == TIWSessionEnd::Expired ? "expired " : "user cap ") + App.ClientAddress());
}

std::vector<std::string> TNotingGuard::Ends() {
  const std::lock_guard Lock(FLock);
  return FEnds;
}

void TTestPage::btRenewClick(TObject*) {
  WebApplication().SetGuard(std::make_unique<TNotingGuard>());
  WebApplication().RenewSessionId();
}

void TTestPage::btSlowClick(TObject*) {
  ++SlowRunning;
  std::this_thread::sleep_for(SlowFor);
  --SlowRunning;
}

// About as much work as checking a sign-in's password (Argon2id over 64 MiB, twice), done as
// 8192 passes over 64 KiB: the same processor time without mapping and unmapping 64 MiB on every
// call, which under the sanitizers' allocators stalls the whole process and would measure that
// rather than how requests are scheduled.
void TTestPage::btHashClick(TObject*) {
  static const char Salt[crypto_pwhash_SALTBYTES] = {};
  unsigned char Key[32];
  if (sodium_init() < 0 || crypto_pwhash(Key, sizeof Key, "password", 8, reinterpret_cast<const unsigned char*>(Salt),
                                         8192, 64 * 1024, crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw Exception("The password could not be hashed");
}

void TTestPage::btEndClick(TObject*) { WebApplication().Terminate(); }

void TTestPage::btSignInLaterClick(TObject*) {
  WebApplication().DeferEvent([](TIWResume resume) {
    std::thread([resume = std::move(resume)] {
      ++SignInsWaiting;
      SignInsWaiting.notify_all();
      SignInMayEnd.wait(false);
      --SignInsWaiting;
      resume([] { ::WebApplication()->RenewSessionId(); });
    }).detach();
  });
}

void TTestPage::edNameAsyncKeyUp(TObject*, TStringList*) { btNeedsName->SetEnabled(!edName->Text.empty()); }

void TTestPage::tvItemsTreeItemClick(TObject*, TIWTreeViewItem* Item) {
  if (Selected >= 0 && Selected < tvItems->Items().Count())
    tvItems->Items().Item(Selected)->SetCaption("Item " + std::to_string(Selected));
  Selected = Item->Index();
  tvItems->SetSelected(Item);
  Item->SetCaption("<span style=\"background-color:blue\">Item " + std::to_string(Selected) + "</span>");
}

const TClassInfo& TNextPage::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TNextPage>("TNextPage", &TIWAppForm::StaticClassInfo())
                                     .Method("btBackClick", &TNextPage::btBackClick)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TNextPage)

void TNextPage::btBackClick(TObject*) { Release(); }
