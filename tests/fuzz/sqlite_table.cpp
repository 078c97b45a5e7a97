// The SQLite table data set over odd tables: any column name, any declared type, values written
// by another program in any storage class, then edits and appends through the data set.
//
// Input: table name, column name, declared type, a value stored by another program, and a value
// posted through the data set, separated by 0x1F; the last byte picks what runs (1: read every
// field in every form, 2: edit the first of two equal rows, 4: append a record). The stored value
// is bound as a double when it is 8 bytes that are not all printable, as text otherwise.
//
// Whatever posts must read back, through a fresh data set, as the value the field held when it
// was posted; an edit of one row leaves the other row as it was.
#include <sqlite3.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/sqlite_table.h"
#include "rtl/exception.h"

namespace {
void Require(bool Condition) {
  if (!Condition) std::abort();
}

std::vector<std::string> Split(const std::string& Text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t end; (end = Text.find('\x1f', start)) != std::string::npos; start = end + 1)
    parts.push_back(Text.substr(start, end - start));
  parts.push_back(Text.substr(start));
  return parts;
}

std::string Quote(const std::string& Identifier) {
  std::string out = "\"";
  for (char c : Identifier) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + '"';
}

// Declared types stay words, digits and brackets, so the schema holds one column of that type.
bool PlainType(const std::string& Type) {
  for (char c : Type)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '(' || c == ')' || c == '_')) return false;
  return true;
}

bool Printable(const std::string& Text) {
  for (char c : Text)
    if (c < 32 || c > 126) return false;
  return true;
}

struct TFixture {
  std::unique_ptr<TComponent> Owner = std::make_unique<TComponent>(nullptr);
  TSQLiteConnection* Connection = new TSQLiteConnection(Owner.get());
  std::string Table;

  TSQLiteTable* Open() const {
    auto* table = new TSQLiteTable(Owner.get());
    table->SetConnection(Connection);
    table->SetTableName(Table);
    table->Open();
    return table;
  }
};

void ReadEveryForm(TSQLiteTable& Table) {
  for (Table.First(); !Table.Eof(); Table.Next())
    for (int i = 0; i < Table.FieldCount(); ++i) {
      TField* f = Table.Fields(i);
      try {
        (void)f->AsString();
        (void)f->AsInteger();
        (void)f->AsFloat();
        (void)f->AsBoolean();
        (void)f->AsDateTime();
      } catch (const EConvertError&) {
      }
    }
}
// Sets the field in the edit or insert begun and posts: the field's text as posted, or nothing
// when the value or the write was refused (the data set then cancels).
std::optional<std::string> SetAndPost(TSQLiteTable& Table, const std::string& Value) {
  try {
    Table.Fields(0)->SetAsString(Value);
    std::string held = Table.Fields(0)->AsString();
    Table.Post();
    return held;
  } catch (const Exception&) {
    Table.Cancel();
    return std::nullopt;
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 2) return 0;
  std::uint8_t run = Data[Size - 1];
  std::vector<std::string> parts = Split(std::string(reinterpret_cast<const char*>(Data), Size - 1));
  if (parts.size() < 5 || parts[0].empty() || parts[1].empty() || !PlainType(parts[2])) return 0;
  const std::string &column = parts[1], &stored = parts[3], &posted = parts[4];

  TFixture db;
  db.Table = parts[0];
  db.Connection->SetDatabaseName(":memory:");
  sqlite3* handle = db.Connection->Handle();
  try {
    db.Connection->ExecuteScript("CREATE TABLE " + Quote(db.Table) + " (" + Quote(column) + " " + parts[2] + ")");
  } catch (const EDatabaseError&) {
    return 0;  // a name or type SQLite refuses
  }
  {
    // Two equal rows, as another program would write them.
    sqlite3_stmt* insert = nullptr;
    std::string sql = "INSERT INTO " + Quote(db.Table) + " VALUES (?1), (?1)";
    Require(sqlite3_prepare_v2(handle, sql.c_str(), -1, &insert, nullptr) == SQLITE_OK);
    if (stored.size() == sizeof(double) && !Printable(stored)) {
      double d;
      std::memcpy(&d, stored.data(), sizeof d);
      sqlite3_bind_double(insert, 1, d);
    } else {
      sqlite3_bind_text(insert, 1, stored.data(), static_cast<int>(stored.size()), SQLITE_TRANSIENT);
    }
    int rc = sqlite3_step(insert);
    sqlite3_finalize(insert);
    if (rc != SQLITE_DONE) return 0;
  }
  TSQLiteTable* table = nullptr;
  try {
    table = db.Open();
  } catch (const EDatabaseError&) {
    return 0;  // a stored value the column's field type cannot hold, or a table it cannot address
  }
  if (run & 1) ReadEveryForm(*table);
  if (run & 2) {
    TSQLiteTable* other = db.Open();
    other->Last();
    std::string untouched = other->Fields(0)->AsString();
    table->First();
    table->Edit();
    if (auto wanted = SetAndPost(*table, posted)) {
      TSQLiteTable* fresh = db.Open();
      Require(fresh->RecordCount() == 2 && fresh->Fields(0)->AsString() == *wanted);
      fresh->Last();
      Require(fresh->Fields(0)->AsString() == untouched);
    }
  }
  if (run & 4) {
    table->Append();
    if (auto wanted = SetAndPost(*table, posted)) {
      TSQLiteTable* fresh = db.Open();
      fresh->Last();
      Require(fresh->Fields(0)->AsString() == *wanted);
    }
  }
  return 0;
}
