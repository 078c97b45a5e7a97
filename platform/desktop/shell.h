// The desktop shell's open operation. ShellExecute with "open" hands the target (a web address, a
// "mailto:" address, a file) to the desktop's opener, xdg-open, as one argument of an argument
// vector: no shell ever reads it. Tests replace the launcher with a TShellRecorder, so nothing is
// launched.
#pragma once

#include <functional>
#include <string>
#include <vector>

inline constexpr int SW_SHOWNORMAL = 1;
// Results as the host's: above 32 is success.
inline constexpr int SE_ERR_FNF = 2;       // the opener could not be started
inline constexpr int SE_ERR_NOASSOC = 31;  // an operation, parameters or target it does not take
inline constexpr int SE_OK = 42;

// Operation "open" (or empty, which means open) with no Parameters; Directory, when given, is the
// opener's working directory. A target that is empty or starts with "-" (it would read as an
// option of the opener) is refused with SE_ERR_NOASSOC. The opener is not waited for.
int ShellExecute(const std::string& Operation, const std::string& File, const std::string& Parameters,
                 const std::string& Directory, int ShowCmd);

// Starts a program from an argument vector (Argv[0] is the program, looked up on PATH) in
// Directory (empty: the current one); answers whether it started.
using TShellLauncher = std::function<bool(const std::vector<std::string>& Argv, const std::string& Directory)>;
// Installs Launcher and answers the one it replaced; an empty Launcher puts back the real one.
TShellLauncher SetShellLauncher(TShellLauncher Launcher);

// Records the argument vectors instead of launching them, for the life of the object.
class TShellRecorder {
 public:
  TShellRecorder();
  ~TShellRecorder();
  TShellRecorder(const TShellRecorder&) = delete;
  TShellRecorder& operator=(const TShellRecorder&) = delete;
  const std::vector<std::vector<std::string>>& Launched() const { return FLaunched; }

 private:
  std::vector<std::vector<std::string>> FLaunched;
  TShellLauncher FPrevious;
};
