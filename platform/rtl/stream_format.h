// The text streaming format's syntax tree, shared by the reader (which parses text into it before
// creating anything) and the parser's tests.
//
//   object IWSecDlgForm: TIWSecDlgForm
//     Title = 'Security Settings'
//     Font.Size = 10
//     Items = ('a' 'b')
//     IgnoreList = <item Component = Button1 end>
//     object btAddUser: TIWButton
//       OnClick = btAddUserClick
//     end
//   end
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TStreamProp;

struct TStreamValue {
  enum class Kind { Integer, Float, String, Ident, Set, List, Collection };
  Kind ValueKind = Kind::Integer;
  std::int64_t Int = 0;
  double Float = 0;
  std::string Text;                                  // String, Ident
  std::vector<std::string> Names;                    // Set members, List strings
  std::vector<std::vector<TStreamProp>> Items;       // Collection items
  int Line = 0;
};

struct TStreamProp {
  std::string Path;  // "Font.Size"
  TStreamValue Value;
  int Line = 0;
};

struct TStreamObject {
  std::string Name;
  std::string ClassName;
  int Line = 0;
  std::vector<TStreamProp> Props;
  std::vector<TStreamObject> Children;
};

// Parses one object tree; raises EStreamError "Line N: ..." on malformed text.
TStreamObject ParseStream(const std::string& Text);
