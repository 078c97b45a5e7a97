#include "data/constraint_message.h"

#include <sqlite3.h>

#include <cctype>
#include <vector>

namespace {
// An identifier as words: "UserName" and "user_name" give "user name".
std::string Words(const std::string& Identifier) {
  std::string words;
  for (std::size_t i = 0; i < Identifier.size(); ++i) {
    const char c = Identifier[i];
    if (c == '_' || c == ' ') {
      if (!words.empty() && words.back() != ' ') words += ' ';
      continue;
    }
    const bool upper = std::isupper(static_cast<unsigned char>(c)) != 0;
    if (upper && i > 0 && std::islower(static_cast<unsigned char>(Identifier[i - 1])) && words.back() != ' ') words += ' ';
    words += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return words;
}

// What one row of the table is called: "users" gives "user", "group_members" "group member".
std::string RowNoun(const std::string& Table) {
  std::string noun = Words(Table);
  if (noun.size() > 1 && noun.back() == 's' && noun[noun.size() - 2] != 's') noun.pop_back();
  return noun;
}

std::string WithArticle(const std::string& Noun) {
  // "an account", "a user": a leading u is mostly sounded "you".
  const bool vowel = !Noun.empty() && std::string("aeio").find(Noun[0]) != std::string::npos;
  return (vowel ? "An " : "A ") + Noun;
}

std::string Capitalised(std::string Text) {
  if (!Text.empty()) Text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(Text[0])));
  return Text;
}

// The columns the database's text names after "failed: " ("users.UserName, users.FullName").
std::vector<std::string> FailedColumns(const std::string& Text) {
  std::vector<std::string> columns;
  const std::size_t at = Text.find("failed: ");
  if (at == std::string::npos) return columns;
  std::string list = Text.substr(at + 8);
  std::size_t from = 0;
  while (from <= list.size()) {
    std::size_t comma = list.find(", ", from);
    std::string item = list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    const std::size_t dot = item.rfind('.');
    columns.push_back(dot == std::string::npos ? item : item.substr(dot + 1));
    if (comma == std::string::npos) break;
    from = comma + 2;
  }
  return columns;
}

// The column a CHECK failure names: SQLite names a column's own check by the column
// ("CHECK constraint failed: UserName"), and older versions give the expression ("UserName" <> '').
std::string CheckColumn(const std::string& Text) {
  const std::size_t at = Text.find("failed: ");
  if (at == std::string::npos) return "";
  std::string check = Text.substr(at + 8);
  check = check.substr(0, check.find_first_of("<>=!"));
  while (!check.empty() && (check.back() == ' ' || check.back() == '"')) check.pop_back();
  while (!check.empty() && (check.front() == ' ' || check.front() == '"')) check.erase(0, 1);
  return check.find_first_of(" ()'") == std::string::npos ? check : "";
}

std::string Quoted(const std::optional<std::string>& Value) { return "'" + Value.value_or("") + "'"; }
}  // namespace

std::optional<std::string> ConstraintMessage(int ExtendedCode, const std::string& DatabaseText, const std::string& Table,
                                             const TColumnValue& ValueOf) {
  const std::string row = RowNoun(Table);
  switch (ExtendedCode) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY: {
      std::vector<std::string> columns = FailedColumns(DatabaseText);
      if (columns.empty()) return WithArticle(row) + " with these values already exists.";
      if (columns.size() == 1 && (Words(columns[0]) == "name" || Words(columns[0]) == row + " name"))
        return WithArticle(row) + " named " + Quoted(ValueOf(columns[0])) + " already exists.";
      std::string with;
      for (std::size_t i = 0; i < columns.size(); ++i)
        with += (i == 0 ? "" : i + 1 == columns.size() ? " and " : ", ") + Words(columns[i]) + " " + Quoted(ValueOf(columns[i]));
      return WithArticle(row) + " with " + with + " already exists.";
    }
    case SQLITE_CONSTRAINT_NOTNULL: {
      std::vector<std::string> columns = FailedColumns(DatabaseText);
      if (columns.empty()) return "A value the " + row + " needs is missing.";
      return "The " + Words(columns[0]) + " must not be empty.";
    }
    case SQLITE_CONSTRAINT_CHECK: {
      const std::string column = CheckColumn(DatabaseText);
      if (column.empty()) return Capitalised("the " + row + "'s values are not allowed.");
      const std::optional<std::string> value = ValueOf(column);
      if (!value || value->empty()) return "The " + Words(column) + " must not be empty.";
      return "The " + Words(column) + " " + Quoted(value) + " is not allowed.";
    }
    case SQLITE_CONSTRAINT_FOREIGNKEY: return "The " + row + " refers to a record that does not exist.";
    default:
      if ((ExtendedCode & 0xFF) == SQLITE_CONSTRAINT) return "The " + row + " breaks a rule of the database.";
      return std::nullopt;
  }
}
