// The batch mode: a script of designer commands run with no window, one command a line, words
// separated by blanks, 'quoted text' with '' for a quote, # to the end of the line a comment.
//
//   open FILE            new                  form NAME            close
//   palette              select NAME...       properties           value PROP
//   values PROP          set PROP VALUE       edit PROP            verbs
//   verb INDEX|TEXT      dblclick             answer RESULT        dialog ... end
//   datasets             add CLASS X Y [PARENT]                    delete
//   rename NAME          save [FILE]          print
//
// PROP is a property path of the selection (UserBindary.UserNameField). `dialog` opens a block
// of actions for the next modal dialog (text EDIT VALUE, click CONTROL, select TREE NODE,
// choose RADIOGROUP INDEX, result RESULT, and datasets) closed by `end`; `answer RESULT` is a
// block with the result only. Each command prints what it did; the first error ends the script.
#pragma once

#include <iosfwd>
#include <string>

class TDesignHost;

// Runs the script; answers the exit status: 0, or 1 after writing the error to Err.
int RunBatch(TDesignHost& Host, const std::string& ScriptFile, std::ostream& Out, std::ostream& Err);
