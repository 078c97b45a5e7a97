// ShowModal through a scripted runner: what the script does reaches the model and the caller.
#include <gtest/gtest.h>

#include "desktop/modal_runner.h"
#include "test_form.h"

namespace {

TEST(ModalRunner, TheScriptActsOnTheShownFormAndItsAnswerIsTheModalResult) {
  auto form = MakeForm<TDesktopTestForm>();
  TForm* shown = nullptr;
  bool showingWhileShown = false;
  TScopedModalRunner runner([&](TForm& f) {
    shown = &f;
    showingWhileShown = f.Showing();
    auto& t = static_cast<TDesktopTestForm&>(f);
    t.edName->SetText("Alice");
    t.rgKind->ClickItem(0);
    t.tvTree->SetSelected(t.tvTree->Items().Add(nullptr, "node"));
    t.lbLink->Click();
    t.btOK->Click();
    return f.ModalResult();
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_EQ(shown, form.get());
  EXPECT_TRUE(showingWhileShown);
  EXPECT_FALSE(form->Showing());
  EXPECT_EQ(form->ModalResult(), mrOk);
  EXPECT_EQ(form->Ran, (std::vector<std::string>{"edNameChange Alice", "rgKindClick 0", "tvTreeChange node", "lbLinkClick"}));
  EXPECT_EQ(form->tvTree->Selected()->Text(), "node");
}

TEST(ModalRunner, AScriptClicksButtonsByName) {
  auto form = MakeForm<TDesktopTestForm>();
  TScopedModalRunner runner([](TForm& f) {
    EXPECT_THROW(ClickButton(f, "btNone"), EComponentError);
    EXPECT_THROW(ClickButton(f, "edName"), EInvalidCast);
    EXPECT_THROW(ClickButton(f, "btRaise"), Exception);  // its handler ran
    ClickButton(f, "btok");  // names are matched as the host matches them, ignoring case
    return f.ModalResult();
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
}

TEST(ModalRunner, AButtonSetsTheModalResultBeforeItsHandlerRuns) {
  auto form = MakeForm<TDesktopTestForm>();
  TModalResult seen = -1;
  form->btOK->OnClick = [&](TObject*) {
    seen = form->ModalResult();
    form->SetModalResult(mrNone);  // a handler may keep the form open
  };
  form->btOK->Click();
  EXPECT_EQ(seen, mrOk);
  EXPECT_EQ(form->ModalResult(), mrNone);
}

TEST(ModalRunner, EachShowingStartsWithoutAResultAndCloseAnswersCancel) {
  auto form = MakeForm<TDesktopTestForm>();
  form->SetModalResult(mrOk);
  TModalResult atStart = -1;
  TScopedModalRunner runner([&](TForm& f) {
    atStart = f.ModalResult();
    f.Close();
    return f.ModalResult();
  });
  EXPECT_EQ(form->ShowModal(), mrCancel);
  EXPECT_EQ(atStart, mrNone);
}

TEST(ModalRunner, AHandlerThatRaisesReachesTheCallerAndLeavesTheFormToBeFreed) {
  TComponentRef<TForm> formRef;
  TComponentRef<TButton> buttonRef;
  int shows = 0;
  {
    auto form = MakeForm<TDesktopTestForm>();
    formRef = form.get();
    buttonRef = form->btRaise;
    TScopedModalRunner runner([&](TForm& f) {
      ++shows;
      static_cast<TDesktopTestForm&>(f).btRaise->Click();
      return mrOk;
    });
    try {
      form->ShowModal();
      FAIL() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "The handler failed");
    }
    EXPECT_FALSE(form->Showing());
    EXPECT_EQ(form->ModalResult(), mrNone);
    // The same form can be shown again.
    EXPECT_THROW(form->ShowModal(), Exception);
    EXPECT_EQ(shows, 2);
  }
  EXPECT_EQ(formRef.Get(), nullptr);
  EXPECT_EQ(buttonRef.Get(), nullptr);
}

TEST(ModalRunner, AShowingFormCannotBeShownAgainAndTheRunnerIsPutBack) {
  auto form = MakeForm<TDesktopTestForm>();
  bool nestedRefused = false;
  TModalRunner outer = [&](TForm& f) {
    try {
      f.ShowModal();
    } catch (const EComponentError&) {
      nestedRefused = true;
    }
    return mrCancel;
  };
  TModalRunner before = SetModalRunner(outer);
  EXPECT_EQ(form->ShowModal(), mrCancel);
  EXPECT_TRUE(nestedRefused);
  {
    TScopedModalRunner inner([](TForm&) { return mrYes; });
    EXPECT_EQ(form->ShowModal(), mrYes);
  }
  EXPECT_EQ(form->ShowModal(), mrCancel);  // the outer one is back
  SetModalRunner(before);
}

}  // namespace
