// The owner tree: what an owner destroys, who is told before a component goes and in which order,
// names, and component state. Run under AddressSanitizer, these tests also show that no component
// is deleted twice or told anything after it is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "test_components.h"

namespace {

// Counts live instances and logs its own destruction, so a test sees each component go once.
class TTracked : public TComponent {
 public:
  TTracked(TComponent* AOwner, const std::string& AName) : TComponent(AOwner) {
    SetName(AName);
    ++Live;
  }
  ~TTracked() override {
    --Live;
    TestLog().push_back("destroy " + Name());
  }
  static inline int Live = 0;
};

// Hands every notification it receives to a test's callback.
class TProbe : public TComponent {
 public:
  TProbe(TComponent* AOwner, const std::string& AName) : TComponent(AOwner) { SetName(AName); }
  std::function<void(TComponent*, TOperation)> OnNotify;
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (OnNotify) OnNotify(AComponent, Operation);
  }
};

std::string Op(TOperation o) { return o == opInsert ? "opInsert" : "opRemove"; }

class ComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestLog().clear();
    TTracked::Live = 0;
  }
};

TEST_F(ComponentTest, OwnerDestroysWhatItOwnsLastCreatedFirstAndDepthFirst) {
  auto* root = new TTracked(nullptr, "root");
  auto* a = new TTracked(root, "a");
  new TTracked(a, "a1");
  new TTracked(root, "b");
  new TTracked(root, "c");
  ASSERT_EQ(TTracked::Live, 5);
  TestLog().clear();

  delete root;

  EXPECT_EQ(TestLog(), (std::vector<std::string>{"destroy root", "destroy c", "destroy b", "destroy a", "destroy a1"}));
  EXPECT_EQ(TTracked::Live, 0);
}

// Whatever order owners and owned go in, each component is destroyed exactly once (ASan reports a
// second delete or a use after free; the live count shows a leak or a missing destroy).
TEST_F(ComponentTest, NoComponentIsDeletedTwiceWhateverOrderOwnersAndOwnedGo) {
  struct Tree {
    TTracked* Root = new TTracked(nullptr, "root");
    TTracked* A = new TTracked(Root, "a");
    TTracked* A1 = new TTracked(A, "a1");
    TTracked* B = new TTracked(Root, "b");
    TTracked* Other = new TTracked(nullptr, "other");
  };
  struct Case {
    const char* Name;
    std::function<void(Tree&)> Run;
  };
  const std::vector<Case> cases = {
      {"owners first", [](Tree& t) { delete t.Root; delete t.Other; }},
      {"deepest first", [](Tree& t) { delete t.A1; delete t.A; delete t.B; delete t.Root; delete t.Other; }},
      {"middle then owner",
       [](Tree& t) {
         delete t.A;  // takes a1 with it
         EXPECT_EQ(t.Root->ComponentCount(), 1);
         EXPECT_EQ(t.Root->FindComponent("a"), nullptr);
         delete t.Root;
         delete t.Other;
       }},
      {"moved to another owner, old owner first",
       [](Tree& t) {
         t.Other->InsertComponent(t.A);
         EXPECT_EQ(t.A->Owner(), t.Other);
         delete t.Root;
         EXPECT_EQ(t.A->ComponentCount(), 1);  // a and a1 still live, owned by other
         delete t.Other;
       }},
      {"removed from its owner, then freed by hand",
       [](Tree& t) {
         t.Root->RemoveComponent(t.B);
         EXPECT_EQ(t.B->Owner(), nullptr);
         delete t.Root;
         delete t.B;
         delete t.Other;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TTracked::Live = 0;
    Tree tree;
    c.Run(tree);
    EXPECT_EQ(TTracked::Live, 0);
  }
}

// The written-down order: opRemove to the owner and the subscribers while the going component is
// still whole (in its owner's list, owning its components), then its owned components go, then it
// leaves its owner.
TEST_F(ComponentTest, RemovalIsAnnouncedBeforeTheOwnedComponentsGoAndBeforeItLeavesItsOwner) {
  std::vector<std::string> seen;  // outlives the components that write to it
  TProbe root(nullptr, "root");
  auto* watch = new TProbe(&root, "watch");
  auto* panel = new TComponent(&root);
  panel->SetName("panel");
  auto* child = new TComponent(panel);
  child->SetName("child");
  watch->FreeNotification(child);

  auto record = [&](const std::string& who) {
    return [&, who](TComponent* c, TOperation o) {
      seen.push_back(who + " " + Op(o) + " " + c->Name() + " root=" + std::to_string(root.ComponentCount()) +
                     " panel=" + std::to_string(panel->ComponentCount()) +
                     (c->InState(csDestroying) ? " destroying" : ""));
    };
  };
  root.OnNotify = record("root");
  watch->OnNotify = record("watch");

  delete panel;

  EXPECT_EQ(seen, (std::vector<std::string>{
                      "root opRemove panel root=2 panel=1 destroying",
                      "watch opRemove panel root=2 panel=1 destroying",
                      "watch opRemove child root=2 panel=1 destroying",
                  }));
  EXPECT_EQ(root.ComponentCount(), 1);
  EXPECT_EQ(root.Components(0), watch);
}

TEST_F(ComponentTest, InsertionIsAnnouncedToTheOwnerAndTheSiblingsButNotToTheNewcomer) {
  std::vector<std::string> seen;
  TProbe root(nullptr, "root");
  auto* first = new TProbe(&root, "first");
  root.OnNotify = [&](TComponent* c, TOperation o) { seen.push_back("root " + Op(o) + " " + c->Name()); };
  first->OnNotify = [&](TComponent* c, TOperation o) { seen.push_back("first " + Op(o) + " " + c->Name()); };

  auto* second = new TProbe(nullptr, "second");
  second->OnNotify = [&](TComponent* c, TOperation o) { seen.push_back("second " + Op(o) + " " + c->Name()); };
  root.InsertComponent(second);

  EXPECT_EQ(seen, (std::vector<std::string>{"root opInsert second", "first opInsert second"}));
  seen.clear();
}

TEST_F(ComponentTest, MovingToAnotherOwnerIsARemovalForTheOldSiblingsAndAnInsertionForTheNew) {
  std::vector<std::string> seen;
  TProbe from(nullptr, "from");
  TProbe to(nullptr, "to");
  auto* oldSibling = new TProbe(&from, "oldSibling");
  auto* newSibling = new TProbe(&to, "newSibling");
  auto* moving = new TProbe(&from, "moving");
  oldSibling->OnNotify = [&](TComponent* c, TOperation o) { seen.push_back("old " + Op(o) + " " + c->Name()); };
  newSibling->OnNotify = [&](TComponent* c, TOperation o) { seen.push_back("new " + Op(o) + " " + c->Name()); };

  to.InsertComponent(moving);

  EXPECT_EQ(seen, (std::vector<std::string>{"old opRemove moving", "new opInsert moving"}));
  EXPECT_EQ(from.FindComponent("moving"), nullptr);
  EXPECT_EQ(to.FindComponent("moving"), moving);
  EXPECT_EQ(moving->ComponentIndex(), 1);
}

TEST_F(ComponentTest, DialogLosesItsReferenceWhenTheSiblingButtonIsDestroyed) {
  // Both creation orders: the dialog hears of the button as a sibling and as a subscriber.
  for (bool dialogFirst : {true, false}) {
    SCOPED_TRACE(dialogFirst ? "dialog created first" : "button created first");
    TFakeForm form(nullptr);
    TFakeDialog* dialog = dialogFirst ? Make<TFakeDialog>(&form) : nullptr;
    auto* button = Make<TFakeButton>(&form);
    if (dialog == nullptr) dialog = Make<TFakeDialog>(&form);
    dialog->SetButton(button);

    delete button;

    EXPECT_EQ(dialog->Button(), nullptr);
    EXPECT_EQ(form.ComponentCount(), 1);
  }
}

// The dialog lives on one form, the button on another: only FreeNotification tells the dialog.
TEST_F(ComponentTest, FreeNotificationSubscriberOwnedElsewhereLosesItsReferenceWhicheverGoesFirst) {
  struct Case {
    const char* Name;
    std::function<void(TFakeForm*& dialogForm, TFakeForm*& buttonForm, TFakeButton* button, TFakeDialog* dialog)> Run;
  };
  const std::vector<Case> cases = {
      {"button freed alone",
       [](TFakeForm*&, TFakeForm*&, TFakeButton* button, TFakeDialog* dialog) {
         delete button;
         EXPECT_EQ(dialog->Button(), nullptr);
       }},
      {"button's form freed",
       [](TFakeForm*&, TFakeForm*& buttonForm, TFakeButton*, TFakeDialog* dialog) {
         delete buttonForm;
         buttonForm = nullptr;
         EXPECT_EQ(dialog->Button(), nullptr);
       }},
      // The dialog goes first: the button must not tell it anything when the button goes later.
      {"dialog's form freed first",
       [](TFakeForm*& dialogForm, TFakeForm*& buttonForm, TFakeButton*, TFakeDialog*) {
         delete dialogForm;
         dialogForm = nullptr;
         delete buttonForm;
         buttonForm = nullptr;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* dialogForm = new TFakeForm(nullptr);
    auto* buttonForm = new TFakeForm(nullptr);
    auto* dialog = Make<TFakeDialog>(dialogForm);
    dialog->SetName("dialog");
    auto* button = Make<TFakeButton>(buttonForm);
    button->SetName("button");
    dialog->SetButton(button);
    TestLog().clear();

    c.Run(dialogForm, buttonForm, button, dialog);

    delete dialogForm;
    delete buttonForm;
  }
}

TEST_F(ComponentTest, ReplacedOrRemovedSubscriptionIsNoLongerNotified) {
  TFakeForm dialogForm(nullptr);
  TFakeForm buttonForm(nullptr);
  auto* dialog = Make<TFakeDialog>(&dialogForm);
  dialog->SetName("dialog");
  auto* first = Make<TFakeButton>(&buttonForm);
  first->SetName("first");
  auto* second = Make<TFakeButton>(&buttonForm);
  second->SetName("second");
  dialog->SetButton(first);
  dialog->SetButton(second);
  TestLog().clear();

  delete first;
  EXPECT_EQ(TestLog(), std::vector<std::string>{});
  EXPECT_EQ(dialog->Button(), second);

  dialog->RemoveFreeNotification(second);
  delete second;
  EXPECT_EQ(TestLog(), std::vector<std::string>{});
}

// A receiver may free other components while it is being told of a removal (a form freeing its
// helpers when their partner goes). Whichever way the round runs, it must not touch a freed
// component, and it must still reach everyone who is left.
TEST_F(ComponentTest, ReceiverFreeingSiblingsDuringRemovalRoundNeitherTouchesThemNorSkipsOthers) {
  std::vector<std::string> heard;
  TTracked root(nullptr, "root");
  auto* early = new TProbe(&root, "early");
  auto* victimA = new TTracked(&root, "victimA");
  auto* killer = new TProbe(&root, "killer");
  auto* victimB = new TTracked(&root, "victimB");
  auto* late = new TProbe(&root, "late");
  auto* going = new TTracked(&root, "going");
  for (TProbe* p : {early, late})
    p->OnNotify = [&heard, p, going](TComponent* c, TOperation o) {
      if (c == going && o == opRemove) heard.push_back(p->Name());
    };
  // Clears what it frees, as every receiver must: it may hear of the same removal twice.
  killer->OnNotify = [&](TComponent* c, TOperation o) {
    if (c != going || o != opRemove) return;
    delete std::exchange(victimA, nullptr);
    delete std::exchange(victimB, nullptr);
  };

  delete going;

  std::sort(heard.begin(), heard.end());
  heard.erase(std::unique(heard.begin(), heard.end()), heard.end());
  EXPECT_EQ(heard, (std::vector<std::string>{"early", "late"}));
  EXPECT_EQ(root.ComponentCount(), 3);
  EXPECT_EQ(TTracked::Live, 1);  // root only
  // The handlers refer to this scope's pointers, which go before root tells its last removals.
  for (TProbe* p : {early, killer, late}) p->OnNotify = nullptr;
}

TEST_F(ComponentTest, SubscriberFreeingAnotherSubscriberDuringRemovalRoundDoesNotTouchIt) {
  TComponent subscribers(nullptr);
  auto* going = new TComponent(nullptr);
  auto* killer = new TProbe(&subscribers, "killer");
  auto* victim = new TProbe(&subscribers, "victim");
  killer->FreeNotification(going);
  victim->FreeNotification(going);
  int victimHeard = 0;
  victim->OnNotify = [&](TComponent* c, TOperation) { victimHeard += c == going; };
  killer->OnNotify = [&](TComponent* c, TOperation o) {
    if (c == going && o == opRemove) delete victim;
  };

  delete going;

  EXPECT_EQ(victimHeard, 0);
  EXPECT_EQ(subscribers.ComponentCount(), 1);
}

// Guarded references: null once the target goes, whoever owns it; a retargeted, copied or
// destroyed reference leaves no subscription behind (ASan reports a stale one).
TEST_F(ComponentTest, GuardedReferenceReadsNullOnceItsTargetIsDestroyed) {
  auto* owner = new TFakeForm(nullptr);
  auto* first = Make<TTracked>(owner, "first");
  auto* second = Make<TTracked>(nullptr, "second");
  TComponentRef<TTracked> ref = first;
  TComponentRef<TTracked> copy = ref;
  EXPECT_EQ(copy.Get(), first);

  ref = second;
  {
    TComponentRef<TTracked> shortLived = first;
  }
  delete owner;  // takes first with it
  EXPECT_EQ(copy.Get(), nullptr);
  EXPECT_FALSE(copy);
  EXPECT_EQ(ref.Get(), second);
  EXPECT_EQ(ref->Name(), "second");

  delete second;
  EXPECT_EQ(ref.Get(), nullptr);
}

TEST_F(ComponentTest, GuardedReferenceIsNullWhileItsTargetIsTold) {
  // A sibling told of the removal cannot reach the half-destroyed component through a reference.
  TFakeForm form(nullptr);
  auto* probe = Make<TProbe>(&form, "probe");
  auto* target = Make<TTracked>(&form, "target");
  TComponentRef<TTracked> ref = target;
  bool seenNull = false;
  probe->OnNotify = [&](TComponent* c, TOperation op) {
    if (c == target && op == opRemove) seenNull = ref.Get() == nullptr;
  };
  delete target;
  EXPECT_TRUE(seenNull);
}

TEST_F(ComponentTest, NamesMustBeIdentifiersAndUniqueAmongSiblingsIgnoringCase) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  a->SetName("Button1");
  auto* b = new TComponent(&owner);
  for (const char* bad : {"1st", "with space", "dotted.name", "dash-name", "BUTTON1", "button1"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(b->SetName(bad), EComponentError);
    EXPECT_EQ(b->Name(), "");
  }
  b->SetName("_Button_2");
  a->SetName("button1");  // its own name in another case is no clash
  EXPECT_EQ(owner.FindComponent("BUTTON1"), a);
  EXPECT_EQ(owner.FindComponent("_button_2"), b);
  EXPECT_EQ(owner.FindComponent(""), nullptr);

  // Unnamed components never clash; the same name under another owner is fine.
  new TComponent(&owner);
  new TComponent(&owner);
  TComponent other(nullptr);
  auto* elsewhere = new TComponent(&other);
  elsewhere->SetName("Button1");

  // Moving a component into an owner that has its name fails and leaves it where it was.
  EXPECT_THROW(owner.InsertComponent(elsewhere), EComponentError);
  EXPECT_EQ(elsewhere->Owner(), &other);
  EXPECT_EQ(owner.ComponentCount(), 4);

  // A name given up by renaming, unnaming, leaving or going is free, and finds nothing.
  a->SetName("Renamed");
  EXPECT_EQ(owner.FindComponent("button1"), nullptr);
  EXPECT_EQ(owner.FindComponent("RENAMED"), a);
  b->SetName("");
  EXPECT_EQ(owner.FindComponent("_Button_2"), nullptr);
  other.InsertComponent(a);
  EXPECT_EQ(owner.FindComponent("Renamed"), nullptr);
  EXPECT_EQ(other.FindComponent("renamed"), a);
  delete a;
  EXPECT_EQ(other.FindComponent("Renamed"), nullptr);
  auto* again = new TComponent(&other);
  again->SetName("Renamed");
  EXPECT_EQ(other.FindComponent("renamed"), again);
}

TEST_F(ComponentTest, ComponentsIndexOutsideTheListRaisesListError) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  auto* b = new TComponent(&owner);
  EXPECT_EQ(owner.Components(0), a);
  EXPECT_EQ(owner.Components(1), b);
  EXPECT_EQ(b->ComponentIndex(), 1);
  EXPECT_EQ(owner.ComponentIndex(), -1);
  EXPECT_THROW(owner.Components(2), EListError);
  EXPECT_THROW(owner.Components(-1), EListError);
  EXPECT_EQ(a->GetOwner(), &owner);
}

TEST_F(ComponentTest, DesigningReachesOwnedComponentsIncludingOnesAddedLater) {
  TComponent root(nullptr);
  auto* before = new TComponent(&root);
  auto* nested = new TComponent(before);
  root.SetDesigning(true);
  EXPECT_TRUE(before->InState(csDesigning));
  EXPECT_TRUE(nested->InState(csDesigning));

  // A component the designer drops on the form, or the reader creates on it, is designing too.
  auto* later = new TComponent(&root);
  EXPECT_TRUE(later->InState(csDesigning));

  root.SetDesigning(false);
  EXPECT_FALSE(later->InState(csDesigning));
  EXPECT_FALSE(nested->InState(csDesigning));
}

TEST_F(ComponentTest, LoadedEndsTheLoadingState) {
  TComponent c(nullptr);
  EXPECT_TRUE(c.ComponentState().Empty());
  c.BeginLoading();
  EXPECT_TRUE(c.InState(csLoading));
  c.Loaded();
  EXPECT_FALSE(c.InState(csLoading));
}

}  // namespace
