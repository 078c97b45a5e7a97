// A new password for `user add` and `user passwd`: typed twice at a prompt that does not echo,
// or the first line of a file. Never from an argument, which other users see in the process list.
#pragma once

#include <string>

// The first line of the file, without its line end; an unreadable file or an empty first line
// raises.
std::string ReadPasswordFile(const std::string& Path);
// Prompts on the terminal for UserName's new password twice, with echo off; raises when standard
// input is no terminal or the two differ.
std::string PromptPassword(const std::string& UserName);
