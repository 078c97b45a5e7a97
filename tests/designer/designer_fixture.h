// The demo's files as a developer designs them: a temporary folder with the demo's database
// (administrator "admin" with the password "Adm1n-design-pw", and the sample data) and copies of its
// data module and main page layouts.
#pragma once

#include <string>

#include "temp_database.h"

class TDemoFiles {
 public:
  TDemoFiles();
  std::string Database() const { return FDatabase.Path(); }
  // A file of the folder (the layouts are TSecurityData.dfm and TMainForm.dfm).
  std::string Path(const std::string& Name) const;
  void Write(const std::string& Name, const std::string& Text) const;
  std::string Read(const std::string& Name) const;

 private:
  TTempDatabase FDatabase;
};
