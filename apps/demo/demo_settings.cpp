#include "demo_settings.h"

TDemoSettings& DemoSettings() {
  static TDemoSettings settings;
  return settings;
}
