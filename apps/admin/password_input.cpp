#include "password_input.h"

#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <iostream>

#include "rtl/exception.h"

std::string ReadPasswordFile(const std::string& Path) {
  std::ifstream in(Path);
  std::string line;
  if (!in || !std::getline(in, line)) throw Exception("Cannot read a password from " + Path + ".");
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty()) throw Exception("The password file " + Path + " has an empty first line.");
  return line;
}

namespace {
// Reads one line from standard input with the terminal's echo off, restoring it however the
// read ends. Echo goes off before the prompt shows: what was typed before the prompt is dropped,
// and nothing typed after it is echoed or lost.
std::string ReadHidden(const std::string& Prompt) {
  termios saved{};
  tcgetattr(STDIN_FILENO, &saved);
  termios quiet = saved;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  quiet.c_lflag |= ECHONL;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  std::cerr << Prompt << std::flush;
  std::string line;
  const bool read = static_cast<bool>(std::getline(std::cin, line));
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  if (!read) throw Exception("No password was typed.");
  return line;
}
}  // namespace

std::string PromptPassword(const std::string& UserName) {
  if (isatty(STDIN_FILENO) == 0)
    throw Exception("There is no terminal to type the password at; give it with --password-file.");
  std::string first = ReadHidden("New password for " + UserName + ": ");
  std::string second = ReadHidden("Type it again: ");
  if (first != second) throw Exception("The two passwords differ; nothing was changed.");
  return first;
}
