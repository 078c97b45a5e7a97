// The text-stream parser and reader over every registered class: the run-time library's test
// components, the data components, the web controls and the package's pages. Any text either
// raises an Exception or reads; a tree that reads writes out a text that reads back and writes
// the same text again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "rtl/component.h"
#include "rtl/exception.h"
#include "rtl/stream.h"
#include "tests/rtl/test_components.h"

namespace {
std::string ReadAndWrite(const std::string& Text) {
  std::unique_ptr<TComponent> root(CreateComponentFromText(Text, nullptr));
  return WriteComponentText(*root);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TestLog().clear();  // the test components log their notifications
  std::string written;
  try {
    written = ReadAndWrite(std::string(reinterpret_cast<const char*>(Data), Size));
  } catch (const Exception&) {
    return 0;  // refused with the stream's (or a component's) error: fine
  }
  // From here on an exception is a finding: it escapes and aborts the run.
  if (ReadAndWrite(written) != written) std::abort();
  return 0;
}
