// The modal dialogs a script answers. Each answer is what a user would do in the next dialog
// shown: actions on its controls (type into an edit, click a button, select a tree node, choose
// a radio item) and the modal result it closes with (or the one a clicked button gave). A dialog
// shown with no answer left is an error: a script never blocks.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "desktop/form.h"

struct TDialogAction {
  std::string Verb;  // text, click, select, choose, or a host command the script runs in the dialog
  std::vector<std::string> Args;
};

struct TDialogAnswer {
  std::vector<TDialogAction> Actions;
  TModalResult Result = mrNone;  // mrNone: the result the actions leave on the form
};

class TScriptedDialogs {
 public:
  // Prints what was done; HostCommand runs an action that is no control action (answers whether
  // it knew the verb).
  TScriptedDialogs(std::function<void(const std::string&)> Print,
                   std::function<bool(const TDialogAction&)> HostCommand);
  void Expect(TDialogAnswer Answer) { FAnswers.push_back(std::move(Answer)); }
  std::size_t Pending() const { return FAnswers.size(); }
  // The modal runner: plays the next answer on the form.
  TModalResult Run(TForm& Form);

 private:
  void Act(TForm& Form, const TDialogAction& Action);

  std::function<void(const std::string&)> FPrint;
  std::function<bool(const TDialogAction&)> FHostCommand;
  std::deque<TDialogAnswer> FAnswers;
};
