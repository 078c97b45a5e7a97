// Data-aware controls on a real SQLite table: what they show, and that values reach the field only
// while the data set is being edited.
#include <gtest/gtest.h>

#include "web/controls/db_controls.h"
#include "data/sqlite_table.h"

namespace {

class DbControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Connection->SetDatabaseName(":memory:");
    Connection->ExecuteScript(
        "CREATE TABLE t (Name TEXT, Secret TEXT, Flag BOOLEAN, Count INTEGER);"
        "INSERT INTO t VALUES ('ann', 'hash-value', 1, 0);");
    Table->SetConnection(Connection);
    Table->SetTableName("t");
    Source->SetDataSet(Table);
    Table->Open();
  }

  template <class T>
  T* Bound(const std::string& field) {
    auto* c = Make<T>(&Owner);
    c->SetDataSource(Source);
    c->SetDataField(field);
    return c;
  }

  static std::string Html(const TIWControl& c) {
    THtmlWriter w;
    c.Render(w);
    return w.Take();
  }

  TComponent Owner{nullptr};
  TSQLiteConnection* Connection = Make<TSQLiteConnection>(&Owner);
  TSQLiteTable* Table = Make<TSQLiteTable>(&Owner);
  TDataSource* Source = Make<TDataSource>(&Owner);
};

TEST_F(DbControlsTest, EditWritesItsFieldOnlyWhileEditing) {
  auto* edit = Bound<TIWDBEdit>("Name");
  EXPECT_NE(Html(*edit).find("value=\"ann\""), std::string::npos);
  edit->ApplyValue("forged");
  EXPECT_EQ(Table->FieldByName("Name")->AsString(), "ann");
  Table->Edit();
  edit->ApplyValue("bea");
  Table->Post();
  EXPECT_EQ(Table->FieldByName("Name")->AsString(), "bea");
}

TEST_F(DbControlsTest, MaskedEditNeverRendersTheStoredValue) {
  auto* edit = Bound<TIWDBEdit>("Secret");
  edit->PasswordPrompt = true;
  EXPECT_EQ(Html(*edit).find("hash-value"), std::string::npos);
}

TEST_F(DbControlsTest, CheckBoxWritesItsValuesToBooleanAndIntegerFields) {
  for (const char* field : {"Flag", "Count"}) {
    auto* box = Bound<TIWDBCheckBox>(field);
    Table->Edit();
    box->ApplyValue("1");
    Table->Post();
    EXPECT_TRUE(Table->FieldByName(field)->AsBoolean()) << field;
    EXPECT_TRUE(box->Checked()) << field;
    Table->Edit();
    box->ApplyValue("0");
    Table->Post();
    EXPECT_FALSE(Table->FieldByName(field)->AsBoolean()) << field;
    EXPECT_EQ(Html(*box).find(" checked"), std::string::npos) << field;
  }
}

TEST_F(DbControlsTest, LabelShowsTheFieldEscapedAndForgetsAGoneDataSource) {
  Table->Edit();
  Table->FieldByName("Name")->SetAsString("<b>&");
  Table->Post();
  auto* label = Bound<TIWDBLabel>("Name");
  EXPECT_NE(Html(*label).find("&lt;b&gt;&amp;"), std::string::npos);
  delete Source;
  EXPECT_EQ(label->DataSource(), nullptr);
  EXPECT_NE(Html(*label).find("></span>"), std::string::npos);
}

}  // namespace
