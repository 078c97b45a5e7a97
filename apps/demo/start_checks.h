// What the demo checks before it creates anything (a database, its administrator): that it can
// listen where it was asked to, and that the layouts of a --layouts folder all read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Raises when Address:Port cannot be bound now (taken, or not an address of this machine). Port 0
// picks a free port and always passes.
void CheckCanListen(const std::string& Address, std::uint16_t Port);

// Registers the layouts of Folder in place of the built-in ones and reads each into a new object of
// the class it is named after, so that a broken layout stops the start with its file name and line
// instead of failing every page later. The classes must be registered (the package's units
// loaded). Answers the names of the layouts.
std::vector<std::string> LoadLayouts(const std::string& Folder);
