// The cursor model: states, navigation, editing, field lookup, Locate, the data source.
#include <gtest/gtest.h>

#include <functional>

#include "data_fixture.h"
#include "rtl/stream.h"

namespace {
const char* const Schema = R"(
  CREATE TABLE users (id INTEGER PRIMARY KEY, name TEXT NOT NULL, grp TEXT, enabled BOOLEAN NOT NULL DEFAULT 1,
                      created DATE DEFAULT '2000-01-02');
  INSERT INTO users (name, grp) VALUES ('ann', 'staff'), ('bob', 'admin'), ('Cid', 'staff'), ('bob', 'staff');
)";

class DataSetTest : public ::testing::Test {
 protected:
  TDatabase Db{":memory:", Schema};
  TSQLiteTable* T = Db.Table("users");

  std::string Names(TDataSet* ds) const {
    std::string out;
    for (ds->First(); !ds->Eof(); ds->Next()) out += ds->FieldByName("name")->AsString() + ' ';
    return out;
  }
  std::string Stored() const { return Db.Query("SELECT name FROM users ORDER BY rowid"); }
};
}  // namespace

TEST_F(DataSetTest, StatesFollowOpenEditAppendPostCancelClose) {
  TSQLiteTable* closed = Db.Table("users", false);
  EXPECT_EQ(closed->State(), dsInactive);
  EXPECT_THROW(closed->Edit(), EDatabaseError);
  EXPECT_THROW(closed->First(), EDatabaseError);

  EXPECT_EQ(T->State(), dsBrowse);
  T->Next();
  T->Open();  // already open: stays where it is
  EXPECT_EQ(T->RecNo(), 1);
  T->Edit();
  EXPECT_EQ(T->State(), dsEdit);
  T->FieldByName("name")->SetAsString("bert");
  T->Cancel();
  EXPECT_EQ(T->State(), dsBrowse);
  EXPECT_EQ(T->FieldByName("name")->AsString(), "bob");
  T->Append();
  EXPECT_EQ(T->State(), dsInsert);
  T->FieldByName("name")->SetAsString("dee");
  T->Post();
  EXPECT_EQ(T->State(), dsBrowse);
  EXPECT_EQ(T->RecNo(), 4);
  EXPECT_EQ(T->FieldByName("name")->AsString(), "dee");
  T->Close();
  EXPECT_EQ(T->State(), dsInactive);
  EXPECT_FALSE(T->Active());
}

TEST_F(DataSetTest, FieldSettersRaiseOutsideEditAndInsert) {
  TField* name = T->FieldByName("name");
  const std::function<void()> setters[] = {
      [&] { name->SetAsString("x"); },   [&] { name->SetAsInteger(1); }, [&] { name->SetAsBoolean(true); },
      [&] { name->SetAsFloat(1.5); },    [&] { name->SetAsDateTime(1.0); }, [&] { name->SetValue("x"); },
      [&] { name->Clear(); },
  };
  for (const auto& set : setters) {
    EXPECT_THROW(set(), EDatabaseError);
  }
  EXPECT_EQ(name->AsString(), "ann");
  EXPECT_EQ(Stored(), "ann\nbob\nCid\nbob\n");
}

TEST_F(DataSetTest, CursorWalksInRowOrderWithEofAndBof) {
  EXPECT_TRUE(T->Bof());
  EXPECT_FALSE(T->Eof());
  EXPECT_EQ(Names(T), "ann bob Cid bob ");
  EXPECT_TRUE(T->Eof());
  EXPECT_EQ(T->RecNo(), 3);  // Next past the last record stays on it
  T->Last();
  EXPECT_TRUE(T->Eof());
  T->Prior();
  EXPECT_EQ(T->FieldByName("name")->AsString(), "Cid");
  T->SetRecNo(0);
  T->Prior();
  EXPECT_TRUE(T->Bof());
  EXPECT_THROW(T->SetRecNo(4), EDatabaseError);

  Db.Connection->ExecuteScript("CREATE TABLE empty (x TEXT)");
  TSQLiteTable* empty = Db.Table("empty");
  EXPECT_TRUE(empty->Eof() && empty->Bof() && empty->IsEmpty());
  EXPECT_EQ(empty->RecNo(), -1);
  EXPECT_TRUE(empty->FieldByName("x")->IsNull());
  EXPECT_THROW(empty->Edit(), EDatabaseError);
  EXPECT_THROW(empty->Delete(), EDatabaseError);
}

TEST_F(DataSetTest, InsertReadsBackTheStoredRowWithRowIdAndDefaults) {
  T->Append();
  T->FieldByName("name")->SetAsString("dee");
  EXPECT_TRUE(T->FieldByName("enabled")->IsNull());
  T->Post();
  EXPECT_EQ(T->FieldByName("id")->AsInteger(), 5);
  EXPECT_EQ(T->FieldByName("enabled")->AsString(), "True");
  EXPECT_EQ(T->FieldByName("created")->AsString(), "2000-01-02");
}

TEST_F(DataSetTest, MovingWithAPendingChangePostsItAndDropsAnUntouchedInsert) {
  T->Edit();
  T->FieldByName("name")->SetAsString("anne");
  T->Next();
  EXPECT_EQ(T->State(), dsBrowse);
  T->Append();
  T->First();
  EXPECT_EQ(Stored(), "anne\nbob\nCid\nbob\n");
  EXPECT_EQ(T->RecordCount(), 4);
}

TEST_F(DataSetTest, DeleteDropsAnEditThenDeletesTheCurrentRecord) {
  T->SetRecNo(1);
  T->Edit();
  T->FieldByName("name")->SetAsString("changed");
  T->Delete();
  EXPECT_EQ(T->State(), dsBrowse);
  EXPECT_EQ(Stored(), "ann\nCid\nbob\n");
  EXPECT_EQ(T->FieldByName("name")->AsString(), "Cid");  // the next record takes its place
  // Deleting the last record leaves the cursor at Eof, so a delete loop ends.
  T->Last();
  T->Delete();
  EXPECT_TRUE(T->Eof());
  EXPECT_EQ(T->FieldByName("name")->AsString(), "Cid");
  // In insert state the new record is all there is to drop.
  T->Append();
  T->Delete();
  EXPECT_EQ(T->State(), dsBrowse);
  EXPECT_EQ(Stored(), "ann\nCid\n");
}

// The subscribers run in the order they subscribed; one that unsubscribed runs no more.
TEST_F(DataSetTest, BeforePostRunsBeforeTheWriteAndMayChangeOrRefuse) {
  T->SubscribeBeforePost([](TDataSet* ds) {
    TField* name = ds->FieldByName("name");
    if (name->AsString() == "refused") throw EDatabaseError("Name refused");
    name->SetAsString(name->AsString() + "!");
  });
  const int question = T->SubscribeBeforePost([](TDataSet* ds) {
    TField* name = ds->FieldByName("name");
    name->SetAsString(name->AsString() + "?");
  });
  T->Append();
  T->FieldByName("name")->SetAsString("dee");
  T->Post();
  EXPECT_EQ(T->FieldByName("name")->AsString(), "dee!?");
  T->UnsubscribeBeforePost(question);
  T->Edit();
  T->FieldByName("name")->SetAsString("refused");
  EXPECT_THROW(T->Post(), EDatabaseError);
  EXPECT_EQ(T->State(), dsEdit);
  EXPECT_EQ(Stored(), "ann\nbob\nCid\nbob\ndee!?\n");
}

TEST_F(DataSetTest, UnknownFieldRaisesFieldNotFound) {
  try {
    T->FieldByName("nope");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Field 'nope' not found");
  }
  EXPECT_EQ(T->FindField("nope"), nullptr);
  EXPECT_EQ(T->FindField("NAME"), T->FieldByName("name"));
  EXPECT_THROW(T->Locate("name;nope", Variant::Of({"ann", 1})), EDatabaseError);
  EXPECT_THROW(T->Fields(5), EListError);
}

TEST_F(DataSetTest, GetFieldNamesAnswersInFieldOrderReplacingTheList) {
  TStringList names{"stale"};
  T->GetFieldNames(names);
  EXPECT_EQ(names.Join(","), "id,name,grp,enabled,created");
  EXPECT_EQ(T->Fields(2)->FieldName(), "grp");
}

TEST_F(DataSetTest, LocateFindsTheFirstMatchInRowOrder) {
  struct Case {
    const char* Fields;
    Variant Values;
    TLocateOptions Options;
    int RecNo;  // -1: not found
  };
  const Case cases[] = {
      {"name", "bob", {}, 1},
      {"name", Variant::Of({"bob"}), {}, 1},
      {"name;grp", Variant::Of({"bob", "staff"}), {}, 3},
      {"grp ; name", Variant::Of({"staff", "cid"}), {true}, 2},
      {"name", "cid", {}, -1},
      {"name", "CID", {true}, 2},
      {"id", "3", {}, 2},
      {"id", 4, {}, 3},
      {"id", "x", {}, -1},
      {"enabled", true, {}, 0},
      {"enabled", "false", {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Fields);
    T->SetRecNo(1);
    EXPECT_EQ(T->Locate(c.Fields, c.Values, c.Options), c.RecNo >= 0);
    EXPECT_EQ(T->RecNo(), c.RecNo >= 0 ? c.RecNo : 1);  // a miss stays put
  }
  EXPECT_THROW(T->Locate("name;grp", "bob"), EDatabaseError);
}

TEST(DataSetIndex, EveryRecordOfALargerTableIsFoundAtItsFirstOccurrence) {
  // Enough distinct texts to fill long probe runs, each stored three times.
  TDatabase db(":memory:", R"(
    CREATE TABLE t (name TEXT);
    WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2999)
    INSERT INTO t SELECT 'k' || (i % 1000) FROM n;)");
  TSQLiteTable* t = db.Table("t");
  for (int k = 0; k < 1000; ++k) {
    std::string key = "k" + std::to_string(k);
    ASSERT_TRUE(t->Locate("name", key)) << key;
    EXPECT_EQ(t->RecNo(), k);
    EXPECT_EQ(t->RecordsWithValue("name", key), (std::vector<int>{k, k + 1000, k + 2000}));
  }
  EXPECT_FALSE(t->Locate("name", "k1000"));
  EXPECT_FALSE(t->Locate("name", ""));
}

TEST_F(DataSetTest, LookupsAnswerFromTheRecordsAsTheyAreAfterAChange) {
  EXPECT_EQ(T->RecordsWithValue("name", "bob"), (std::vector<int>{1, 3}));
  EXPECT_TRUE(T->RecordsWithValue("name", "dee").empty());
  ASSERT_TRUE(T->Locate("name", "ann"));
  T->Edit();
  T->FieldByName("name")->SetAsString("bob");
  T->Post();
  EXPECT_EQ(T->RecordsWithValue("name", "bob"), (std::vector<int>{0, 1, 3}));
  EXPECT_FALSE(T->Locate("name", "ann"));
  T->SetRecNo(1);
  T->Delete();
  EXPECT_EQ(T->RecordsWithValue("name", "bob"), (std::vector<int>{0, 2}));
  ASSERT_TRUE(T->Locate("name", "Cid"));
  EXPECT_EQ(T->RecNo(), 1);
  // A change by another writer shows once First has read it.
  Db.Connection->ExecuteScript("INSERT INTO users (name) VALUES ('bob')");
  T->First();
  EXPECT_EQ(T->RecordsWithValue("name", "bob"), (std::vector<int>{0, 2, 3}));
}

// The list is the caller's: it stays as it was while the cursor moves and the records change.
TEST_F(DataSetTest, RecordsWithValueMayBeKeptWhileTheRecordsChange) {
  const auto& bobs = T->RecordsWithValue("name", "bob");
  for (int record : bobs) {
    T->SetRecNo(record);
    T->Edit();
    T->FieldByName("name")->SetAsString("rob");
    T->Post();
    EXPECT_TRUE(T->Locate("name", "ann"));  // builds the indexes again
  }
  EXPECT_EQ(bobs, (std::vector<int>{1, 3}));
  EXPECT_EQ(Names(T), "ann rob Cid rob ");
}

TEST_F(DataSetTest, DataSourceForgetsItsDataSetWhenItGoes) {
  TComponent other(nullptr);  // owned elsewhere, so only FreeNotification tells the source
  auto* source = new TDataSource(&other);
  source->SetDataSet(T);
  EXPECT_EQ(source->DataSet(), T);
  delete T;
  EXPECT_EQ(source->DataSet(), nullptr);
}

TEST_F(DataSetTest, TableAndConnectionForgetEachOtherWhicheverGoesFirst) {
  auto* table = new TSQLiteTable(nullptr);
  table->SetConnection(Db.Connection);
  table->SetTableName("users");
  table->Open();
  delete Db.Connection;  // closes the table, which stays usable as an object
  EXPECT_FALSE(table->Active());
  EXPECT_EQ(table->Connection(), nullptr);
  EXPECT_FALSE(T->Active());
  EXPECT_THROW(table->Open(), EDatabaseError);
  delete table;
}

TEST_F(DataSetTest, ComponentsStreamWithTheirReferences) {
  const std::string text =
      "object Root: TComponent\n"
      "  object Conn: TSQLiteConnection\n"
      "    DatabaseName = ':memory:'\n"
      "  end\n"
      "  object Users: TSQLiteTable\n"
      "    Connection = Conn\n"
      "    TableName = 'users'\n"
      "  end\n"
      "  object Source: TDataSource\n"
      "    DataSet = Users\n"
      "  end\n"
      "end\n";
  std::unique_ptr<TComponent> root(CreateComponentFromText(text, nullptr));
  auto* conn = dynamic_cast<TSQLiteConnection*>(root->FindComponent("Conn"));
  auto* users = dynamic_cast<TSQLiteTable*>(root->FindComponent("Users"));
  auto* source = dynamic_cast<TDataSource*>(root->FindComponent("Source"));
  ASSERT_TRUE(conn && users && source);
  EXPECT_EQ(conn->DatabaseName(), ":memory:");
  EXPECT_EQ(users->Connection(), conn);
  EXPECT_EQ(users->TableName(), "users");
  EXPECT_EQ(source->DataSet(), users);
  EXPECT_EQ(WriteComponentText(*root), text);
}
