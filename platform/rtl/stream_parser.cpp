#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "rtl/exception.h"
#include "rtl/stream_format.h"

namespace {

// Objects and collection items nest at most this deep, so that hostile text cannot exhaust the
// stack of the recursive parser.
constexpr int MaxDepth = 256;

enum class Tok { Ident, Integer, Float, String, Symbol, End };

struct Token {
  Tok Type = Tok::End;
  std::string Text;  // identifier, string contents, symbol character
  std::int64_t Int = 0;
  double Float = 0;
  int Line = 1;
};

[[noreturn]] void Fail(int line, const std::string& what) {
  throw EStreamError("Line " + std::to_string(line) + ": " + what);
}

class Lexer {
 public:
  explicit Lexer(const std::string& text) : FText(text) {}

  Token Next() {
    SkipBlanks();
    Token t;
    t.Line = FLine;
    if (FPos >= FText.size()) return t;
    char c = FText[FPos];
    if (IsIdentStart(c)) {
      std::size_t start = FPos;
      while (FPos < FText.size() && (IsIdentStart(FText[FPos]) || std::isdigit(Byte(FText[FPos])) || FText[FPos] == '.'))
        ++FPos;
      t.Type = Tok::Ident;
      t.Text = FText.substr(start, FPos - start);
      return t;
    }
    if (std::isdigit(Byte(c)) || c == '-' || c == '$') return Number(t);
    if (c == '\'' || c == '#') return String(t);
    if (std::string_view("=:()[]<>,+").find(c) != std::string_view::npos) {
      ++FPos;
      t.Type = Tok::Symbol;
      t.Text = std::string(1, c);
      return t;
    }
    Fail(FLine, std::string("Invalid character '") + c + "'");
  }

 private:
  static unsigned char Byte(char c) { return static_cast<unsigned char>(c); }
  static bool IsIdentStart(char c) { return std::isalpha(Byte(c)) || c == '_'; }

  void SkipBlanks() {
    while (FPos < FText.size()) {
      char c = FText[FPos];
      if (c == '\n') {
        ++FLine;
        ++FPos;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++FPos;
      } else if (c == '/' && FPos + 1 < FText.size() && FText[FPos + 1] == '/') {
        while (FPos < FText.size() && FText[FPos] != '\n') ++FPos;
      } else {
        break;
      }
    }
  }

  Token Number(Token& t) {
    std::size_t start = FPos;
    bool negative = FText[FPos] == '-';
    if (negative) ++FPos;
    if (FPos < FText.size() && FText[FPos] == '$') {
      ++FPos;
      std::size_t digits = FPos;
      while (FPos < FText.size() && std::isxdigit(Byte(FText[FPos]))) ++FPos;
      std::uint64_t v = 0;
      auto r = std::from_chars(FText.data() + digits, FText.data() + FPos, v, 16);
      // The magnitude must fit: up to 2^63 - 1, or 2^63 after a minus sign.
      const std::uint64_t limit = std::uint64_t{INT64_MAX} + (negative ? 1 : 0);
      if (digits == FPos || r.ec != std::errc() || v > limit) Fail(FLine, "Invalid hexadecimal number");
      t.Type = Tok::Integer;
      t.Int = negative ? static_cast<std::int64_t>(std::uint64_t{0} - v) : static_cast<std::int64_t>(v);
      return t;
    }
    while (FPos < FText.size() && std::isdigit(Byte(FText[FPos]))) ++FPos;
    bool isFloat = false;
    if (FPos < FText.size() && FText[FPos] == '.') {
      isFloat = true;
      ++FPos;
      while (FPos < FText.size() && std::isdigit(Byte(FText[FPos]))) ++FPos;
    }
    if (FPos < FText.size() && (FText[FPos] == 'e' || FText[FPos] == 'E')) {
      isFloat = true;
      ++FPos;
      if (FPos < FText.size() && (FText[FPos] == '+' || FText[FPos] == '-')) ++FPos;
      while (FPos < FText.size() && std::isdigit(Byte(FText[FPos]))) ++FPos;
    }
    std::string text = FText.substr(start, FPos - start);
    if (text == "-" || text == "-.") Fail(FLine, "Invalid number '" + text + "'");
    if (isFloat) {
      char* end = nullptr;
      t.Float = std::strtod(text.c_str(), &end);
      // A literal too large for a double would read as infinity, which no property may hold.
      if (end != text.c_str() + text.size() || !std::isfinite(t.Float)) Fail(FLine, "Invalid number '" + text + "'");
      t.Type = Tok::Float;
    } else {
      auto r = std::from_chars(text.data(), text.data() + text.size(), t.Int);
      if (r.ec != std::errc()) Fail(FLine, "Invalid number '" + text + "'");
      t.Type = Tok::Integer;
    }
    return t;
  }

  // 'it''s' and #39 parts, joined when they touch: 'a'#13#10'b'.
  Token String(Token& t) {
    t.Type = Tok::String;
    while (FPos < FText.size()) {
      char c = FText[FPos];
      if (c == '\'') {
        ++FPos;
        for (;;) {
          if (FPos >= FText.size() || FText[FPos] == '\n') Fail(t.Line, "Unterminated string");
          if (FText[FPos] == '\'') {
            if (FPos + 1 < FText.size() && FText[FPos + 1] == '\'') {
              t.Text += '\'';
              FPos += 2;
              continue;
            }
            ++FPos;
            break;
          }
          t.Text += FText[FPos++];
        }
      } else if (c == '#') {
        ++FPos;
        std::size_t digits = FPos;
        while (FPos < FText.size() && std::isdigit(Byte(FText[FPos]))) ++FPos;
        int code = 0;
        auto r = std::from_chars(FText.data() + digits, FText.data() + FPos, code);
        if (digits == FPos || r.ec != std::errc() || code > 255) Fail(FLine, "Invalid character code");
        t.Text += static_cast<char>(code);
      } else {
        break;
      }
    }
    return t;
  }

  const std::string& FText;
  std::size_t FPos = 0;
  int FLine = 1;
};

class Parser {
 public:
  explicit Parser(const std::string& text) : FLex(text) { Advance(); }

  TStreamObject Root() {
    TStreamObject root = Object();
    if (FTok.Type != Tok::End) Fail(FTok.Line, "Text after the end of the object");
    return root;
  }

 private:
  void Advance() { FTok = FLex.Next(); }
  bool IsSymbol(char c) const { return FTok.Type == Tok::Symbol && FTok.Text[0] == c; }
  bool IsKeyword(const char* word) const {
    if (FTok.Type != Tok::Ident) return false;
    std::string lower;
    for (char c : FTok.Text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == word;
  }
  void Expect(char c) {
    if (!IsSymbol(c)) Fail(FTok.Line, std::string("'") + c + "' expected");
    Advance();
  }
  std::string Ident(const char* what) {
    if (FTok.Type != Tok::Ident) Fail(FTok.Line, std::string(what) + " expected");
    std::string s = FTok.Text;
    Advance();
    return s;
  }

  // Counts one level of nesting for as long as it lives.
  class TNesting {
   public:
    TNesting(int& Depth, int Line) : FDepth(Depth) {
      if (++FDepth > MaxDepth) {
        --FDepth;
        Fail(Line, "Nested too deeply (more than " + std::to_string(MaxDepth) + " levels)");
      }
    }
    ~TNesting() { --FDepth; }
    TNesting(const TNesting&) = delete;
    TNesting& operator=(const TNesting&) = delete;

   private:
    int& FDepth;
  };

  TStreamObject Object() {
    if (!IsKeyword("object")) Fail(FTok.Line, "'object' expected");
    TNesting nesting(FDepth, FTok.Line);
    TStreamObject obj;
    obj.Line = FTok.Line;
    Advance();
    obj.Name = Ident("Component name");
    if (IsSymbol(':')) {
      Advance();
      obj.ClassName = Ident("Class name");
    } else {
      obj.ClassName = obj.Name;  // "object TFoo" names only the class
      obj.Name.clear();
    }
    for (;;) {
      if (FTok.Type == Tok::End) Fail(obj.Line, "'end' expected for object " + obj.Name);
      if (IsKeyword("end")) {
        Advance();
        return obj;
      }
      if (IsKeyword("object")) {
        obj.Children.push_back(Object());
        continue;
      }
      obj.Props.push_back(Prop());
    }
  }

  TStreamProp Prop() {
    TStreamProp p;
    p.Line = FTok.Line;
    p.Path = Ident("Property name");
    Expect('=');
    p.Value = Value();
    return p;
  }

  TStreamValue Value() {
    TStreamValue v;
    v.Line = FTok.Line;
    switch (FTok.Type) {
      case Tok::Integer:
        v.ValueKind = TStreamValue::Kind::Integer;
        v.Int = FTok.Int;
        Advance();
        return v;
      case Tok::Float:
        v.ValueKind = TStreamValue::Kind::Float;
        v.Float = FTok.Float;
        Advance();
        return v;
      case Tok::String:
        v.ValueKind = TStreamValue::Kind::String;
        v.Text = StringExpr();
        return v;
      case Tok::Ident:
        v.ValueKind = TStreamValue::Kind::Ident;
        v.Text = FTok.Text;
        Advance();
        return v;
      case Tok::Symbol:
        break;
      case Tok::End:
        Fail(FTok.Line, "Value expected");
    }
    if (IsSymbol('[')) return Set(v);
    if (IsSymbol('(')) return List(v);
    if (IsSymbol('<')) return Collection(v);
    Fail(FTok.Line, "Value expected");
  }

  // 'a' + 'b', possibly across lines.
  std::string StringExpr() {
    std::string s = FTok.Text;
    Advance();
    while (IsSymbol('+')) {
      Advance();
      if (FTok.Type != Tok::String) Fail(FTok.Line, "String expected after '+'");
      s += FTok.Text;
      Advance();
    }
    return s;
  }

  TStreamValue Set(TStreamValue& v) {
    v.ValueKind = TStreamValue::Kind::Set;
    Advance();
    if (IsSymbol(']')) {
      Advance();
      return v;
    }
    for (;;) {
      v.Names.push_back(Ident("Set member"));
      if (IsSymbol(']')) {
        Advance();
        return v;
      }
      Expect(',');
    }
  }

  TStreamValue List(TStreamValue& v) {
    v.ValueKind = TStreamValue::Kind::List;
    Advance();
    while (!IsSymbol(')')) {
      if (FTok.Type != Tok::String) Fail(FTok.Line, "String expected in list");
      v.Names.push_back(StringExpr());
    }
    Advance();
    return v;
  }

  TStreamValue Collection(TStreamValue& v) {
    TNesting nesting(FDepth, FTok.Line);
    v.ValueKind = TStreamValue::Kind::Collection;
    Advance();
    while (!IsSymbol('>')) {
      if (!IsKeyword("item")) Fail(FTok.Line, "'item' expected");
      Advance();
      std::vector<TStreamProp> props;
      while (!IsKeyword("end")) {
        if (FTok.Type == Tok::End) Fail(v.Line, "'end' expected for collection item");
        props.push_back(Prop());
      }
      Advance();
      v.Items.push_back(std::move(props));
    }
    Advance();
    return v;
  }

  Lexer FLex;
  Token FTok;
  int FDepth = 0;  // objects and collections open at the current token
};

}  // namespace

TStreamObject ParseStream(const std::string& Text) { return Parser(Text).Root(); }
