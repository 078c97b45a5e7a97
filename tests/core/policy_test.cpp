// Form policies: rows of the permission table keyed by policy name and form name.
#include <gtest/gtest.h>

#include "core_interface/form_policy.h"
#include "security_fixture.h"
#include "rtl/stream.h"

namespace {

TSecurityRows StoredPolicies() {
  return {.Permissions = {{.Permission = "Edit"},
                          {"p1", "btSave,edName", "frmMain", 1},
                          {"p2", "", "frmOther", 0},
                          {"p3", "grid", "frmMain", 3}}};
}

struct TPolicyFixture {
  TSecurityFixture Db{StoredPolicies()};
  TkelFormPolicy* FormPolicy = [this] {
    auto* formPolicy = new TkelFormPolicy(Db.Root.get());
    formPolicy->SetSecurityManager(Db.Manager);
    return formPolicy;
  }();
  std::vector<TTextRow> Rows() const {
    return Db.Query("SELECT \"Permission\", \"Items\", \"FormName\", \"Action\" FROM \"permissions\" ORDER BY rowid");
  }
};

std::vector<std::string> Names(const TStringList& List) { return List.Items(); }

TEST(FormPolicy, LoadsOneFormsPoliciesInRowOrderIntoTheSameCollection) {
  TPolicyFixture f;
  TkelPolicy* policies = f.FormPolicy->Policies();
  policies->Add()->SetPolicyName("stale");
  f.FormPolicy->LoadPolicies("frmMain");
  ASSERT_EQ(f.FormPolicy->Policies(), policies);
  ASSERT_EQ(policies->Count(), 2);
  EXPECT_EQ(policies->Items(0)->PolicyName(), "p1");
  EXPECT_EQ(policies->Items(0)->PolicyType(), 1);
  EXPECT_EQ(Names(*policies->Items(0)->Components()), (std::vector<std::string>{"btSave", "edName"}));
  EXPECT_EQ(policies->Items(1)->PolicyName(), "p3");
  EXPECT_EQ(policies->Items(1)->PolicyType(), static_cast<std::uint8_t>(ptReadOnly));

  f.FormPolicy->LoadPolicies("frmOther");
  ASSERT_EQ(policies->Count(), 1);
  EXPECT_EQ(policies->Items(0)->Components()->Count(), 0) << "an empty list names no component";
  f.FormPolicy->LoadPolicies("frmNone");
  EXPECT_EQ(policies->Count(), 0);
}

TEST(StorePolicy, ReplacesTheRowOfTheSameNameAndFormAndAddsOtherwise) {
  TPolicyFixture f;
  TkelPermissionBindary* permissions = f.Db.Manager->PermissionBindary();
  EXPECT_FALSE(permissions->StorePolicy("p1", "a,b,a", "frmMain", 2));
  EXPECT_TRUE(permissions->StorePolicy("p1", "x", "frmOther", 0));
  EXPECT_TRUE(permissions->StorePolicy("Edit", "", "frmMain", 255)) << "a plain permission of that name is no policy";
  EXPECT_EQ(f.Rows(), (std::vector<TTextRow>{{"Edit", "", "", "0"},
                                             {"p1", "a,b,a", "frmMain", "2"},
                                             {"p2", "", "frmOther", "0"},
                                             {"p3", "grid", "frmMain", "3"},
                                             {"p1", "x", "frmOther", "0"},
                                             {"Edit", "", "frmMain", "255"}}));

  f.FormPolicy->LoadPolicies("frmMain");
  TkelPolicy& loaded = *f.FormPolicy->Policies();
  ASSERT_EQ(loaded.Count(), 3);
  EXPECT_EQ(Names(*loaded.Items(0)->Components()), (std::vector<std::string>{"a", "b", "a"}));
  EXPECT_EQ(loaded.Items(2)->PolicyType(), 255);
}

TEST(DeletePolicy, DeletesOnlyThatFormsRow) {
  TPolicyFixture f;
  f.Db.Insert({.Permissions = {{"p1", "", "frmOther", 0}}});
  EXPECT_TRUE(f.FormPolicy->DeletePolicy("frmMain", "p1"));
  EXPECT_FALSE(f.FormPolicy->DeletePolicy("frmMain", "p1"));
  EXPECT_FALSE(f.FormPolicy->DeletePolicy("frmMain", "Edit"));
  EXPECT_EQ(f.Rows(), (std::vector<TTextRow>{{"Edit", "", "", "0"},
                                             {"p2", "", "frmOther", "0"},
                                             {"p3", "grid", "frmMain", "3"},
                                             {"p1", "", "frmOther", "0"}}));
}

TEST(FormPolicy, OwnsItsPoliciesAndDropsAManagerThatGoes) {
  TPolicyFixture f;
  EXPECT_EQ(f.FormPolicy->Policies()->GetOwner(), f.FormPolicy);
  EXPECT_EQ(f.FormPolicy->GetSecurityManager(), f.Db.Manager);
  EXPECT_EQ(f.FormPolicy->Version(), "2.4.0.0");
  delete f.Db.Manager;
  EXPECT_EQ(f.FormPolicy->GetSecurityManager(), nullptr);
  EXPECT_THROW(f.FormPolicy->LoadPolicies("frmMain"), Exception);
}

// The policies live in the permission table: a layout does not hold them, and one written before
// that still reads, its policies taken in.
TEST(FormPolicy, ALayoutHoldsNoPoliciesAndAnOlderOneWithPoliciesStillReads) {
  TComponent form(nullptr);
  form.SetName("frmMain");
  auto* formPolicy = new TkelFormPolicy(&form);
  formPolicy->SetName("FormPolicy1");
  TkelPolicyItem* item = formPolicy->Policies()->Add();
  item->SetPolicyName("hide it");
  item->SetPolicyType(static_cast<std::uint8_t>(ptShowHide));
  item->Components()->Add("btSave");
  EXPECT_EQ(WriteComponentText(form).find("Policies"), std::string::npos);

  TComponent copy(nullptr);
  ReadComponentText("object frmMain: TComponent\n  object FormPolicy1: TkelFormPolicy\n    Policies = <\n      item\n"
                    "        PolicyName = 'hide it'\n        PolicyType = 1\n        Components = (\n          'btSave'\n"
                    "          'edName')\n      end>\n  end\nend\n",
                    copy);
  auto* read = As<TkelFormPolicy>(copy.FindComponent("FormPolicy1"));
  ASSERT_EQ(read->Policies()->Count(), 1);
  EXPECT_EQ(read->Policies()->Items(0)->PolicyName(), "hide it");
  EXPECT_EQ(read->Policies()->Items(0)->PolicyType(), 1);
  EXPECT_EQ(Names(*read->Policies()->Items(0)->Components()), (std::vector<std::string>{"btSave", "edName"}));
}

}  // namespace
