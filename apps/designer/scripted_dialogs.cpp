#include "scripted_dialogs.h"

#include "desktop/edit.h"
#include "desktop/radio_group.h"
#include "desktop/tree_view.h"

namespace {
template <class T>
T& Control(TForm& Form, const TDialogAction& Action) {
  if (Action.Args.empty()) throw Exception(Action.Verb + " needs a control name");
  auto* control = dynamic_cast<T*>(Form.FindComponent(Action.Args[0]));
  if (control == nullptr)
    throw Exception(Form.ClassName() + " has no " + T::StaticClassInfo().Name + " named " + Action.Args[0]);
  return *control;
}

const std::string& Argument(const TDialogAction& Action, std::size_t Index) {
  if (Action.Args.size() <= Index) throw Exception(Action.Verb + " needs " + std::to_string(Index + 1) + " arguments");
  return Action.Args[Index];
}

// The node at a path of node texts ("TIWButton/btSampleSave"), or a node of that text anywhere.
TTreeNode* FindNode(TTreeView& Tree, const std::string& Path) {
  TTreeNodes& nodes = Tree.Items();
  for (int i = 0; i < nodes.Count(); ++i) {
    TTreeNode* node = nodes.GetNodeFromIndex(i);
    std::string path = node->Text();
    for (TTreeNode* p = node->Parent(); p != nullptr; p = p->Parent()) path = p->Text() + "/" + path;
    if (path == Path || (Path.find('/') == std::string::npos && node->Text() == Path)) return node;
  }
  throw Exception(Tree.Name() + " has no node " + Path);
}
}  // namespace

TScriptedDialogs::TScriptedDialogs(std::function<void(const std::string&)> Print,
                                   std::function<bool(const TDialogAction&)> HostCommand)
    : FPrint(std::move(Print)), FHostCommand(std::move(HostCommand)) {}

TModalResult TScriptedDialogs::Run(TForm& Form) {
  if (FAnswers.empty()) throw Exception("The dialog " + Form.ClassName() + " was shown with no answer in the script");
  TDialogAnswer answer = std::move(FAnswers.front());
  FAnswers.pop_front();
  FPrint("dialog " + Form.ClassName() + " shown: " + Form.Caption);
  for (const TDialogAction& action : answer.Actions) Act(Form, action);
  TModalResult result = answer.Result != mrNone ? answer.Result : Form.ModalResult();
  if (result == mrNone) throw Exception("The script left the dialog " + Form.ClassName() + " open");
  FPrint("dialog " + Form.ClassName() + " closed with " + std::to_string(result));
  return result;
}

void TScriptedDialogs::Act(TForm& Form, const TDialogAction& Action) {
  std::string shown = Action.Verb;
  for (const std::string& a : Action.Args) shown += " " + a;
  if (Action.Verb == "text") {
    Control<TEdit>(Form, Action).SetText(Argument(Action, 1));
  } else if (Action.Verb == "click") {
    Control<TControl>(Form, Action).Click();
  } else if (Action.Verb == "select") {
    TTreeView& tree = Control<TTreeView>(Form, Action);
    tree.SetSelected(FindNode(tree, Argument(Action, 1)));
  } else if (Action.Verb == "choose") {
    Control<TRadioGroup>(Form, Action).ClickItem(std::stoi(Argument(Action, 1)));
  } else if (FHostCommand && FHostCommand(Action)) {
    return;
  } else {
    throw Exception("Unknown dialog action " + Action.Verb);
  }
  FPrint("  " + shown);
}
