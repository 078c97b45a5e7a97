// Helpers of the data-layer tests: scratch database files and a connection with a schema.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/sqlite_table.h"

// A directory of its own under the system's temp directory, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kel-data-XXXXXX").string();
    FPath = mkdtemp(pattern.data());
  }
  ~TempDir() { std::filesystem::remove_all(FPath); }
  std::string File(const std::string& Name) const { return (FPath / Name).string(); }

 private:
  std::filesystem::path FPath;
};

// An owner holding one connection to DatabaseName with Script run on it, and its tables.
struct TDatabase {
  explicit TDatabase(const std::string& DatabaseName, const std::string& Script = "") {
    Connection = new TSQLiteConnection(Owner.get());
    Connection->SetDatabaseName(DatabaseName);
    if (!Script.empty()) Connection->ExecuteScript(Script);
  }
  TSQLiteTable* Table(const std::string& Name, bool Open = true) const {
    auto* table = new TSQLiteTable(Owner.get());
    table->SetConnection(Connection);
    table->SetTableName(Name);
    if (Open) table->Open();
    return table;
  }
  // The rows of a query, one "a|b|c" line each, read straight from SQLite.
  std::string Query(const std::string& Sql) const {
    std::string out;
    char* error = nullptr;
    sqlite3_exec(
        Connection->Handle(), Sql.c_str(),
        [](void* text, int n, char** values, char**) {
          auto& s = *static_cast<std::string*>(text);
          for (int i = 0; i < n; ++i) s += (i ? "|" : "") + std::string(values[i] ? values[i] : "NULL");
          s += '\n';
          return 0;
        },
        &out, &error);
    if (error != nullptr) {
      out = std::string("error: ") + error;
      sqlite3_free(error);
    }
    return out;
  }

  std::unique_ptr<TComponent> Owner = std::make_unique<TComponent>(nullptr);
  TSQLiteConnection* Connection;
};
