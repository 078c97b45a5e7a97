// What the demo was started with, fixed before the server starts and read by the pages.
#pragma once

#include <string>

struct TDemoSettings {
  std::string DatabasePath;
};

TDemoSettings& DemoSettings();
