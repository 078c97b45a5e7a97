// The shell's open operation: the target travels as one argument, never through a shell.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "desktop/shell.h"

namespace {

TEST(Shell, OpenHandsTheTargetToXdgOpenAsOneArgument) {
  TShellRecorder recorder;
  const std::string url = "https://example.com/a b?x=1;echo $(id)";
  EXPECT_GT(ShellExecute("open", url, "", "", SW_SHOWNORMAL), 32);
  EXPECT_GT(ShellExecute("open", "mailto:support@example.com", "", "", SW_SHOWNORMAL), 32);
  ASSERT_EQ(recorder.Launched().size(), 2u);
  EXPECT_EQ(recorder.Launched()[0], (std::vector<std::string>{"xdg-open", url}));
  EXPECT_EQ(recorder.Launched()[1], (std::vector<std::string>{"xdg-open", "mailto:support@example.com"}));
}

TEST(Shell, WhatTheOpenerCannotTakeIsRefusedAndNothingIsLaunched) {
  TShellRecorder recorder;
  struct Case {
    const char* Operation;
    const char* File;
    const char* Parameters;
  };
  for (const Case& c : {Case{"edit", "https://example.com", ""}, Case{"open", "https://example.com", "--new-window"},
                        Case{"open", "", ""}, Case{"open", "--help", ""}, Case{"print", "a.txt", ""}})
    EXPECT_EQ(ShellExecute(c.Operation, c.File, c.Parameters, "", SW_SHOWNORMAL), SE_ERR_NOASSOC) << c.File;
  EXPECT_TRUE(recorder.Launched().empty());
}

// The real launcher, with an xdg-open of the test's own on PATH that writes down its arguments:
// shell syntax in the target stays text.
TEST(Shell, TheRealLauncherStartsTheOpenerWithoutAShell) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("kel_shell_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path out = dir / "args.txt";
  const fs::path marker = dir / "pwned";
  {
    std::ofstream script(dir / "xdg-open");
    script << "#!/bin/sh\nprintf '%s|' \"$@\" > '" << out.string() << ".tmp' && mv '" << out.string() << ".tmp' '"
           << out.string() << "'\n";
  }
  fs::permissions(dir / "xdg-open", fs::perms::owner_all);
  const std::string oldPath = std::getenv("PATH");
  ::setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
  const std::string target = "https://example.com/?q=$(touch " + marker.string() + ")&x=`touch " + marker.string() + "`";
  const int result = ShellExecute("open", target, "", dir.string(), SW_SHOWNORMAL);
  ::setenv("PATH", oldPath.c_str(), 1);
  EXPECT_GT(result, 32);
  for (int i = 0; i < 200 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(out);
  std::stringstream args;
  args << in.rdbuf();
  EXPECT_EQ(args.str(), target + "|");
  EXPECT_FALSE(fs::exists(marker));
  fs::remove_all(dir);
}

TEST(Shell, AnOpenerThatCannotBeStartedIsReported) {
  const std::string oldPath = std::getenv("PATH");
  ::setenv("PATH", "/nonexistent", 1);
  const int result = ShellExecute("open", "https://example.com", "", "", SW_SHOWNORMAL);
  ::setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(result, SE_ERR_FNF);
}

}  // namespace
