// kelsec-designer: the form designer that hosts the package at design time. It loads libkelsec_design.so
// with the unit loader, calls its Register, and edits layout files in a window, or runs a script
// of the same operations with no window (--batch).
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>

#include "batch.h"
#include "core_interface/version.h"
#include "design_host.h"
#include "main_window.h"

namespace {
// The package beside the designer: lib/ next to its bin/.
std::string DefaultPackage() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "libkelsec_design.so";
  return (self.parent_path().parent_path() / "lib" / "libkelsec_design.so").string();
}
}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Quelvo Security designer: the package's palette, editors and dialogs on layout files"};
  std::vector<std::string> files;
  std::string db;
  std::string script;
  std::string package = DefaultPackage();
  cli.add_option("FORMFILE", files, "Layout files to open");
  cli.add_option("--db", db, "SQLite database file the forms' connections use while designing");
  cli.add_option("--batch", script, "Run the commands of a script with no window");
  cli.add_option("--package", package, "The package library to load")->capture_default_str();
  cli.set_version_flag("--version", std::string("kelsec-designer ") + kelSecurityVersion);
  CLI11_PARSE(cli, argc, argv);

  try {
    TDesignHost host(package);
    host.SetDatabase(db);
    if (!script.empty()) {
      for (const std::string& file : files) host.Open(file);
      return RunBatch(host, script, std::cout, std::cerr);
    }
    return RunDesignerWindow(host, files, argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "kelsec-designer: " << e.what() << std::endl;
    return 1;
  }
}
