// Field typing: types from declared column types, conversions in and out, what storage keeps.
#include <gtest/gtest.h>

#include <cmath>

#include "data_fixture.h"

namespace {
const char* const Schema = R"(
  CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, n INT, big BIGINT, flag BOOLEAN, f REAL,
                  dbl DOUBLE PRECISION, d DATE, tm TIME, dt DATETIME, code VARCHAR(8), amount NUMERIC);
)";

class FieldTest : public ::testing::Test {
 protected:
  TDatabase Db{":memory:", Schema};
  TSQLiteTable* T = Db.Table("t");

  TField* F(const char* name) const { return T->FieldByName(name); }
  // The stored storage class and text of a column of the current record, straight from SQLite.
  std::string Raw(const std::string& column) const {
    return Db.Query("SELECT typeof(\"" + column + "\"), \"" + column + "\" FROM t WHERE rowid = " +
                    F("id")->AsString());
  }
};
}  // namespace

TEST_F(FieldTest, TypesFollowTheDeclaredColumnTypes) {
  struct Case {
    const char* Column;
    TFieldType Type;
  };
  for (const Case& c : {Case{"id", ftInteger}, Case{"name", ftString}, Case{"n", ftInteger}, Case{"big", ftInteger},
                        Case{"flag", ftBoolean}, Case{"f", ftFloat}, Case{"dbl", ftFloat}, Case{"d", ftDate},
                        Case{"tm", ftTime}, Case{"dt", ftDateTime}, Case{"code", ftString},
                        Case{"amount", ftString}})
    EXPECT_EQ(F(c.Column)->DataType(), c.Type) << c.Column;
}

TEST_F(FieldTest, TextIsTakenInTheFieldsTypeAndStoredInItsForm) {
  struct Case {
    const char* Column;
    const char* Input;
    const char* AsString;
    const char* Stored;  // typeof|value in SQLite
  };
  const Case cases[] = {
      {"flag", "TRUE", "True", "integer|1\n"},
      {"flag", "false", "False", "integer|0\n"},
      {"n", "true", "1", "integer|1\n"},
      {"n", "False", "0", "integer|0\n"},
      {"big", "-9007199254740993", "-9007199254740993", "integer|-9007199254740993\n"},
      {"f", "2.5", "2.5", "real|2.5\n"},
      {"d", "2024-03-05 10:11:12", "2024-03-05", "text|2024-03-05\n"},
      {"tm", "2024-03-05 10:11:12", "10:11:12", "text|10:11:12\n"},
      {"dt", "2024-03-05T10:11:12.7", "2024-03-05 10:11:12", "text|2024-03-05 10:11:12\n"},
      {"name", "O'Brien \"x\"", "O'Brien \"x\"", "text|O'Brien \"x\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Column) + " <- " + c.Input);
    T->Append();
    F(c.Column)->SetAsString(c.Input);
    EXPECT_EQ(F(c.Column)->AsString(), c.AsString);
    T->Post();
    EXPECT_EQ(F(c.Column)->AsString(), c.AsString);
    EXPECT_EQ(Raw(c.Column), c.Stored);
  }
  // A second data set reads back what the first one stored.
  TSQLiteTable* again = Db.Table("t");
  for (const Case& c : cases) {
    EXPECT_EQ(again->FieldByName(c.Column)->AsString(), c.AsString) << c.Column;
    again->Next();
  }
}

TEST_F(FieldTest, DateTimeFieldsHoldOnlyWhatTheirTypeSays) {
  const TDateTime day = EncodeDate(2024, 3, 5), time = EncodeTime(10, 11, 12, 700);
  T->Append();
  for (const char* column : {"d", "tm", "dt", "name"}) F(column)->SetAsDateTime(day + time);
  T->Post();
  TSQLiteTable* again = Db.Table("t");
  for (TSQLiteTable* table : {T, again}) {
    EXPECT_EQ(table->FieldByName("d")->AsDateTime(), day);
    EXPECT_DOUBLE_EQ(table->FieldByName("tm")->AsDateTime(), EncodeTime(10, 11, 12));
    EXPECT_DOUBLE_EQ(table->FieldByName("dt")->AsDateTime(), day + EncodeTime(10, 11, 12));
    // A string field keeps the ISO text and reads it back as a date-time.
    EXPECT_EQ(table->FieldByName("name")->AsString(), "2024-03-05 10:11:12");
    EXPECT_DOUBLE_EQ(table->FieldByName("name")->AsDateTime(), day + EncodeTime(10, 11, 12));
  }
}

TEST_F(FieldTest, AValueTheFieldCannotHoldRaisesConvertErrorAndChangesNothing) {
  T->Append();
  F("n")->SetAsInteger(7);
  struct Case {
    const char* Column;
    const char* Input;
  };
  for (const Case& c : {Case{"n", "abc"}, Case{"n", "1.5x"}, Case{"flag", "yes"}, Case{"f", "x"},
                        Case{"d", "2024-13-01"}, Case{"tm", "25:00"}, Case{"dt", "yesterday"}}) {
    EXPECT_THROW(F(c.Column)->SetAsString(c.Input), EConvertError) << c.Column << " <- " << c.Input;
  }
  EXPECT_EQ(T->State(), dsInsert);
  EXPECT_EQ(F("n")->AsInteger(), 7);
  EXPECT_TRUE(F("flag")->IsNull());
  EXPECT_TRUE(F("d")->IsNull());
}

TEST_F(FieldTest, NullReadsAsEmptyAndEmptyTextIsNullButForStrings) {
  T->Append();
  F("n")->SetAsInteger(3);
  F("n")->SetAsString("");
  F("name")->SetAsString("");
  F("f")->SetAsFloat(1.0);
  F("f")->Clear();
  EXPECT_TRUE(F("n")->IsNull());
  EXPECT_FALSE(F("name")->IsNull());
  EXPECT_EQ(F("f")->AsString(), "");
  EXPECT_EQ(F("f")->AsFloat(), 0.0);
  EXPECT_EQ(F("n")->AsInteger(), 0);
  EXPECT_FALSE(F("flag")->AsBoolean());
  T->Post();
  EXPECT_EQ(Raw("n"), "null|NULL\n");
  EXPECT_EQ(Raw("name"), "text|\n");
}

TEST_F(FieldTest, ValuesStoredByOtherWritersAreReadInTheFieldsType) {
  Db.Connection->ExecuteScript(
      "INSERT INTO t (flag, n, d, dt, f) VALUES ('true', '12', '2024-01-02 03:04:05', '2024-01-02', 3);"
      "INSERT INTO t (flag, n) VALUES ('False', 0);");
  TSQLiteTable* fresh = Db.Table("t");
  EXPECT_TRUE(fresh->FieldByName("flag")->AsBoolean());
  EXPECT_EQ(fresh->FieldByName("n")->Value(), Variant(12));
  EXPECT_EQ(fresh->FieldByName("d")->AsString(), "2024-01-02");
  EXPECT_EQ(fresh->FieldByName("dt")->AsString(), "2024-01-02 00:00:00");
  EXPECT_EQ(fresh->FieldByName("f")->Value(), Variant(3.0));
  fresh->Next();
  EXPECT_EQ(fresh->FieldByName("flag")->AsString(), "False");
}

TEST_F(FieldTest, AStoredValueTheColumnsTypeCannotHoldFailsTheOpenNamingTheColumn) {
  Db.Connection->ExecuteScript("INSERT INTO t (n) VALUES ('abc')");
  TSQLiteTable* fresh = Db.Table("t", false);
  try {
    fresh->Open();
    FAIL() << "opened";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message().find("Column 'n' of table 't'"), std::string::npos) << e.Message();
  }
  EXPECT_FALSE(fresh->Active());
}

TEST_F(FieldTest, OldValueIsTheStoredValueWhateverTheEdit) {
  T->Append();
  F("name")->SetAsString("ann");
  EXPECT_TRUE(F("name")->OldValue().IsNull());
  T->Post();
  T->Edit();
  F("name")->SetAsString("bob");
  EXPECT_EQ(F("name")->OldValue(), Variant("ann"));
  EXPECT_EQ(F("name")->Value(), Variant("bob"));
  T->Cancel();
  EXPECT_EQ(F("name")->AsString(), "ann");
}

// A date-time out of range, from a numeric field or stored by another program in a date column,
// raises a conversion error rather than reading as some date.
TEST_F(FieldTest, DateTimesOutOfRangeRaiseConvertError) {
  Db.Connection->ExecuteScript("INSERT INTO t (f, n, name) VALUES (5e106, -9223372036854775808, '1e19')");
  TSQLiteTable* fresh = Db.Table("t");
  for (const char* column : {"f", "n", "name"}) EXPECT_THROW(fresh->FieldByName(column)->AsDateTime(), EConvertError) << column;
  fresh->Append();
  EXPECT_THROW(fresh->FieldByName("dt")->SetAsFloat(1e300), EConvertError);
  EXPECT_THROW(fresh->FieldByName("d")->SetAsFloat(std::nan("")), EConvertError);
  fresh->Cancel();

  for (const char* stored : {"5e106", "-1e300", "9e15"}) {
    SCOPED_TRACE(stored);
    TDatabase db(":memory:", std::string("CREATE TABLE t (d DATE); INSERT INTO t VALUES ('") + stored + "')");
    TSQLiteTable* table = db.Table("t", false);
    try {
      table->Open();
      FAIL() << "opened";
    } catch (const EDatabaseError& e) {
      EXPECT_NE(e.Message().find("Column 'd' of table 't' holds an invalid value"), std::string::npos) << e.Message();
    }
  }
}

// A float field holds finite numbers only (NaN has no stored form: SQLite keeps it as null), and
// zero as +0, which is what a REAL column gives back for -0.
TEST_F(FieldTest, FloatFieldsRefuseNonFiniteNumbersAndHoldZeroUnsigned) {
  T->Append();
  for (const char* text : {"1e999", "-1e999", "inf", "nan"}) EXPECT_THROW(F("f")->SetAsString(text), EConvertError) << text;
  EXPECT_THROW(F("dbl")->SetAsFloat(HUGE_VAL), EConvertError);
  F("f")->SetAsString("-0");
  EXPECT_EQ(F("f")->AsString(), "0");
  T->Post();
  EXPECT_EQ(Db.Table("t")->FieldByName("f")->AsString(), "0");
}
