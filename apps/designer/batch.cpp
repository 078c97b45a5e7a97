#include "batch.h"

#include <charconv>
#include <fstream>
#include <iostream>
#include <vector>

#include "data/dataset.h"
#include "design_host.h"
#include "designtime/designer.h"
#include "desktop/modal_runner.h"
#include "property_rows.h"
#include "scripted_dialogs.h"

namespace {
struct TCommand {
  int Line = 0;
  std::vector<std::string> Words;
};

std::vector<std::string> SplitWords(const std::string& Text, int Line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < Text.size()) {
    char c = Text[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '\'') {
      std::string word;
      for (++i;; ++i) {
        if (i >= Text.size()) throw Exception("Line " + std::to_string(Line) + ": unterminated quoted text");
        if (Text[i] == '\'') {
          if (i + 1 < Text.size() && Text[i + 1] == '\'') {
            word += '\'';
            ++i;
            continue;
          }
          ++i;
          break;
        }
        word += Text[i];
      }
      words.push_back(word);
    } else {
      std::size_t end = Text.find_first_of(" \t\r", i);
      if (end == std::string::npos) end = Text.size();
      words.push_back(Text.substr(i, end - i));
      i = end;
    }
  }
  return words;
}

std::string Quoted(const std::string& Text) {
  std::string out = "'";
  for (char c : Text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

TModalResult ParseResult(const std::string& Text) {
  static const std::vector<std::pair<std::string, TModalResult>> names{
      {"mrOk", mrOk}, {"mrCancel", mrCancel}, {"mrAbort", mrAbort}, {"mrRetry", mrRetry},
      {"mrIgnore", mrIgnore}, {"mrYes", mrYes}, {"mrNo", mrNo}};
  for (const auto& [name, value] : names)
    if (SameText(name, Text)) return value;
  try {
    std::size_t used = 0;
    int value = std::stoi(Text, &used);
    if (used == Text.size()) return value;
  } catch (const std::exception&) {
  }
  throw Exception("'" + Text + "' is not a modal result");
}

// The whole number a command's argument gives, or an error naming the command and argument.
int WholeNumber(const std::string& Command, const std::string& Argument, const std::string& Text) {
  int value = 0;
  const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
  if (Text.empty() || error != std::errc() || end != Text.data() + Text.size())
    throw Exception(Command + ": " + Argument + " '" + Text + "' is not a whole number");
  return value;
}

class TBatch {
 public:
  TBatch(TDesignHost& Host, std::ostream& Out)
      : FHost(Host),
        FOut(Out),
        FDialogs([this](const std::string& Line) { FOut << Line << "\n"; },
                 [this](const TDialogAction& Action) {
                   if (Action.Verb != "datasets") return false;
                   DataSets("  ");
                   return true;
                 }) {}

  void Run(const std::vector<TCommand>& Commands) {
    TScopedModalRunner runner([this](TForm& Form) { return FDialogs.Run(Form); });
    for (std::size_t i = 0; i < Commands.size(); ++i) {
      FLine = Commands[i].Line;
      const std::vector<std::string>& w = Commands[i].Words;
      if (w[0] == "dialog") i = DialogBlock(Commands, i);
      else Command(w);
    }
    if (FDialogs.Pending() != 0) throw Exception("An answer was given for a dialog that was never shown");
  }

  int Line() const { return FLine; }

 private:
  void Command(const std::vector<std::string>& w) {
    const std::string& name = w[0];
    auto arg = [&](std::size_t i) -> const std::string& {
      if (w.size() <= i) throw Exception(name + " needs " + std::to_string(i) + " argument" + (i > 1 ? "s" : ""));
      return w[i];
    };
    if (name == "open") {
      const std::size_t before = FHost.Forms().size();
      FCurrent = &FHost.Open(arg(1));
      // With the forms its references needed, opened first.
      for (std::size_t i = before; i < FHost.Forms().size(); ++i) {
        const TDesignForm& form = *FHost.Forms()[i];
        FOut << "opened " << form.Root().Name() << ": " << form.Root().ClassName() << " ("
             << (form.IsWebPage() ? "web page" : "data module") << ", " << form.Root().ComponentCount()
             << " components)\n";
      }
    } else if (name == "new") {
      FCurrent = &FHost.NewWebPage();
      FOut << "new web page " << FCurrent->Root().Name() << "\n";
    } else if (name == "form") {
      FCurrent = FHost.FindForm(arg(1));
      if (FCurrent == nullptr) throw Exception("No open form is named " + w[1]);
      FOut << "form " << FCurrent->Root().Name() << "\n";
    } else if (name == "close") {
      TDesignForm& form = Current();
      FOut << "closed " << form.Root().Name() << (form.Designer().IsModified() ? " (changes not saved)" : "") << "\n";
      FHost.Close(form);
      FCurrent = FHost.Forms().empty() ? nullptr : FHost.Forms().back().get();
    } else if (name == "palette") {
      for (const TPalettePage& page : PalettePages()) {
        FOut << "page " << page.Name << ":";
        for (const TClassInfo* c : page.Classes) FOut << " " << c->Name;
        FOut << "\n";
      }
    } else if (name == "select") {
      std::vector<TComponent*> picked;
      for (std::size_t i = 1; i < w.size(); ++i) picked.push_back(&Component(w[i]));
      FHost.Select(Current(), picked);
      FOut << "selected";
      for (TComponent* c : picked) FOut << " " << c->Name();
      FOut << "\n";
    } else if (name == "rename") {
      TComponent& component = Single();
      const std::string before = component.Name();
      FHost.Rename(Current(), component, arg(1));
      FOut << "renamed " << before << " to " << component.Name() << "\n";
    } else if (name == "properties") {
      for (const TPropertyRow& row : PropertyRows(Current().Designer(), Selected()))
        FOut << std::string(static_cast<std::size_t>(row.Depth) * 2, ' ') << row.Path << " = " << row.Shown() << "\n";
    } else if (name == "value") {
      auto editor = Editor(arg(1));
      FOut << w[1] << " = " << (editor->AllEqual() ? editor->GetValue() : std::string()) << "\n";
    } else if (name == "values") {
      auto editor = Editor(arg(1));
      FOut << "values of " << w[1] << ":";
      for (const std::string& v : PropertyValues(*editor)) FOut << " " << v;
      FOut << "\n";
    } else if (name == "set") {
      auto editor = Editor(arg(1));
      if (editor->GetAttributes().Contains(paReadOnly)) throw Exception("Property " + w[1] + " is read-only");
      editor->SetValue(arg(2));
      FOut << "set " << w[1] << " to " << Quoted(w[2]) << ": " << Editor(w[1])->GetValue() << "\n";
    } else if (name == "edit") {
      auto editor = Editor(arg(1));
      if (!editor->GetAttributes().Contains(paDialog)) throw Exception("Property " + w[1] + " has no dialog");
      FOut << "edit " << w[1] << "\n";
      editor->Edit();
      FOut << w[1] << " = " << Editor(w[1])->GetValue() << "\n";
    } else if (name == "verbs") {
      auto editor = GetComponentEditor(Single(), Current().Designer());
      for (int i = 0; i < editor->GetVerbCount(); ++i) FOut << "verb " << i << ": " << editor->GetVerb(i) << "\n";
    } else if (name == "verb") {
      const std::string& wanted = arg(1);
      TComponent& component = Single();
      auto editor = GetComponentEditor(component, Current().Designer());
      int index = -1;
      for (int i = 0; i < editor->GetVerbCount(); ++i)
        if (editor->GetVerb(i) == wanted || std::to_string(i) == wanted) index = i;
      if (index < 0) throw Exception(component.Name() + " has no verb " + wanted);
      FOut << "verb " << Quoted(editor->GetVerb(index)) << " on " << component.Name() << "\n";
      editor->ExecuteVerb(index);
      FOut << "verb done" << (Current().Designer().IsModified() ? "; form modified" : "") << "\n";
    } else if (name == "dblclick") {
      TComponent& component = Single();
      FOut << "double-click on " << component.Name() << "\n";
      GetComponentEditor(component, Current().Designer())->Edit();
    } else if (name == "answer") {
      FDialogs.Expect({{}, ParseResult(arg(1))});
      FOut << "next dialog answers " << w[1] << "\n";
    } else if (name == "datasets") {
      DataSets("");
    } else if (name == "add") {
      const TClassInfo* cls = FindClassInfo(arg(1));
      if (cls == nullptr) throw Exception("Class " + w[1] + " not found");
      TComponent* parent = w.size() > 4 ? &Component(w[4]) : &Current().Root();
      TComponent& made =
          FHost.Place(Current(), *cls, parent, WholeNumber(name, "Left", arg(2)), WholeNumber(name, "Top", arg(3)));
      FOut << "added " << made.Name() << ": " << made.ClassName() << "\n";
    } else if (name == "delete") {
      std::vector<TComponent*> going = FHost.Selection(Current());
      FOut << "deleted";
      for (TComponent* c : going) FOut << " " << c->Name();
      FOut << "\n";
      FHost.Delete(Current(), going);
    } else if (name == "save") {
      TDesignForm& form = Current();
      std::string file = w.size() > 1 ? w[1] : form.FileName();
      if (file.empty()) throw Exception("save needs a file name for a new form");
      form.Save(file);
      FOut << "saved " << form.Root().Name() << " to " << file << "\n";
    } else if (name == "print") {
      FOut << Current().Text();
    } else {
      throw Exception("Unknown command " + name);
    }
  }

  std::size_t DialogBlock(const std::vector<TCommand>& Commands, std::size_t Start) {
    TDialogAnswer answer;
    for (std::size_t i = Start + 1; i < Commands.size(); ++i) {
      FLine = Commands[i].Line;
      const std::vector<std::string>& w = Commands[i].Words;
      if (w[0] == "end") {
        FDialogs.Expect(std::move(answer));
        FOut << "next dialog answered by a script\n";
        return i;
      }
      if (w[0] == "result") {
        if (w.size() < 2) throw Exception("result needs a modal result");
        answer.Result = ParseResult(w[1]);
      } else {
        answer.Actions.push_back({w[0], {w.begin() + 1, w.end()}});
      }
    }
    FLine = Commands[Start].Line;
    throw Exception("dialog without end");
  }

  void DataSets(const std::string& Indent) {
    for (const auto& form : FHost.Forms())
      for (int i = 0; i < form->Root().ComponentCount(); ++i)
        if (auto* ds = dynamic_cast<TDataSet*>(form->Root().Components(i)))
          FOut << Indent << ds->Name() << (ds->Active() ? " open" : " closed") << "\n";
  }

  TDesignForm& Current() const {
    if (FCurrent == nullptr) throw Exception("No form is open");
    return *FCurrent;
  }

  TComponent& Component(const std::string& Name) const {
    TComponent& root = Current().Root();
    if (SameText(Name, root.Name())) return root;
    TComponent* c = root.FindComponent(Name);
    if (c == nullptr) throw Exception(root.Name() + " has no component " + Name);
    return *c;
  }

  std::vector<TPersistent*> Selected() const {
    std::vector<TPersistent*> objects;
    for (TComponent* c : FHost.Selection(Current())) objects.push_back(c);
    if (objects.empty()) throw Exception("Nothing is selected");
    return objects;
  }

  TComponent& Single() const {
    std::vector<TComponent*> picked = FHost.Selection(Current());
    if (picked.size() != 1) throw Exception("Select one component first");
    return *picked.front();
  }

  std::unique_ptr<TPropertyEditor> Editor(const std::string& Path) const {
    return PropertyEditorAt(Current().Designer(), Selected(), Path);
  }

  TDesignHost& FHost;
  std::ostream& FOut;
  TScriptedDialogs FDialogs;
  TDesignForm* FCurrent = nullptr;
  int FLine = 0;
};
}  // namespace

int RunBatch(TDesignHost& Host, const std::string& ScriptFile, std::ostream& Out, std::ostream& Err) {
  std::ifstream in(ScriptFile);
  if (!in) {
    Err << "kelsec-designer: cannot open the script " << ScriptFile << "\n";
    return 1;
  }
  TBatch batch(Host, Out);
  try {
    std::vector<TCommand> commands;
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
      std::vector<std::string> words = SplitWords(text, line);
      if (!words.empty()) commands.push_back({line, std::move(words)});
    }
    batch.Run(commands);
  } catch (const std::exception& e) {
    Out.flush();
    Err << "kelsec-designer: " << ScriptFile << ":" << batch.Line() << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
