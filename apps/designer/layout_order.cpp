#include "layout_order.h"

#include <algorithm>
#include <sstream>
#include <string_view>
#include <tuple>
#include <vector>

#include "rtl/exception.h"
#include "rtl/stream_format.h"

namespace {
// One object of the written text: its lines, with each property's lines (a string list or a
// collection goes on over the deeper-indented lines after it) and its child objects.
struct TWrittenObject {
  std::string Header, End;
  std::string Name;
  std::vector<std::pair<std::string, std::vector<std::string>>> Props;  // path, lines
  std::vector<TWrittenObject> Children;
};

std::size_t IndentOf(std::string_view Line) { return Line.find_first_not_of(' '); }

// Reads the object whose "object" line is Lines[At]; At ends past its "end" line.
TWrittenObject ReadObject(const std::vector<std::string>& Lines, std::size_t& At) {
  TWrittenObject o;
  o.Header = Lines[At];
  const std::size_t indent = IndentOf(o.Header);
  const std::string_view declared = std::string_view(o.Header).substr(indent + 7);  // after "object "
  const std::size_t colon = declared.find(':');
  o.Name = colon == std::string_view::npos ? std::string() : std::string(declared.substr(0, colon));
  for (++At; At < Lines.size(); ++At) {
    const std::string& line = Lines[At];
    const std::size_t at = IndentOf(line);
    if (at == indent && line.compare(at, std::string::npos, "end") == 0) {
      o.End = line;
      ++At;
      return o;
    }
    if (at == std::string::npos || at <= indent) break;
    if (line.compare(at, 7, "object ") == 0) {
      o.Children.push_back(ReadObject(Lines, At));
      --At;
      continue;
    }
    if (!o.Children.empty()) break;  // the writer puts every property before the children
    const std::size_t equals = line.find(" = ", at);
    if (at == indent + 2 && equals != std::string::npos) o.Props.push_back({line.substr(at, equals - at), {line}});
    else if (!o.Props.empty()) o.Props.back().second.push_back(line);
    else break;
  }
  throw EStreamError("not a written layout");
}

void Reorder(TWrittenObject& Written, const TStreamObject* Original) {
  if (Original != nullptr) {
    auto readAt = [&](const std::string& Path) -> int {
      for (std::size_t i = 0; i < Original->Props.size(); ++i)
        if (Original->Props[i].Path == Path) return static_cast<int>(i);
      return -1;
    };
    // Sorted by the place read; one not read goes right after the one written before it.
    std::vector<std::tuple<int, int, std::size_t>> keys;
    int before = -1;
    for (std::size_t i = 0; i < Written.Props.size(); ++i) {
      const int at = readAt(Written.Props[i].first);
      if (at >= 0) before = at;
      keys.emplace_back(at >= 0 ? at : before, at >= 0 ? 0 : 1, i);
    }
    std::sort(keys.begin(), keys.end());
    auto props = std::move(Written.Props);
    Written.Props.clear();
    for (const auto& key : keys) Written.Props.push_back(std::move(props[std::get<2>(key)]));
  }
  for (TWrittenObject& child : Written.Children) {
    const TStreamObject* match = nullptr;
    if (Original != nullptr && !child.Name.empty())
      for (const TStreamObject& o : Original->Children)
        if (o.Name == child.Name) match = &o;
    Reorder(child, match);
  }
}

void Emit(const TWrittenObject& o, std::string& Out) {
  Out += o.Header + "\n";
  for (const auto& prop : o.Props)
    for (const std::string& line : prop.second) Out += line + "\n";
  for (const TWrittenObject& child : o.Children) Emit(child, Out);
  Out += o.End + "\n";
}
}  // namespace

std::string KeepPropertyOrder(const std::string& Original, const std::string& Written) {
  try {
    const TStreamObject read = ParseStream(Original);
    std::vector<std::string> lines;
    std::istringstream in(Written);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::size_t at = 0;
    if (lines.empty()) return Written;
    TWrittenObject root = ReadObject(lines, at);
    if (at != lines.size()) return Written;
    Reorder(root, &read);
    std::string out;
    out.reserve(Written.size());
    Emit(root, out);
    return out;
  } catch (const EStreamError&) {
    return Written;
  }
}
