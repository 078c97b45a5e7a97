#include "designer_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/sqlite_table.h"
#include "first_run.h"

TDemoFiles::TDemoFiles() {
  TSQLiteConnection connection(nullptr);
  connection.SetDatabaseName(Database());
  connection.Open();
  PrepareDatabase(connection, "Adm1n-design-pw");
  AddSampleData(connection, [] { return std::string("Sample-str0ng-pw"); });
  connection.Close();
  for (const char* layout : {"TSecurityData.dfm", "TMainForm.dfm"})
    std::filesystem::copy_file(std::filesystem::path(KELSEC_DEMO_LAYOUTS) / layout, Path(layout));
}

std::string TDemoFiles::Path(const std::string& Name) const {
  return (std::filesystem::path(Database()).parent_path() / Name).string();
}

void TDemoFiles::Write(const std::string& Name, const std::string& Text) const {
  std::ofstream(Path(Name), std::ios::binary) << Text;
}

std::string TDemoFiles::Read(const std::string& Name) const {
  std::ifstream in(Path(Name), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
