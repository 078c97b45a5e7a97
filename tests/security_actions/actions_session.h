// The security settings page on a security database, driven as a browser drives it: every event
// is followed by a rendering, which runs the page's render rule (the buttons' enabled state) and
// shows the error an event raised. The dialog's six events are recorded in order.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sec_dlg_fixture.h"
#include "security/uIWEditGroupForm.h"
#include "security/uIWEditUserForm.h"

using TValues = std::vector<std::pair<std::string, std::string>>;

// A Tag the trees never give: marks an item to tell whether a tree was rebuilt since.
constexpr std::int64_t kOldItem = 0x0DD1;

// Users alice (password "alice-pw") and bob with permissions, the groups Accounting and
// "R&D <lab>" with members, and three permissions.
TSecurityRows SampleRows();

struct TActionsSession : TSecDlgSession {
  explicit TActionsSession(const TSecurityRows& Rows = SampleRows(), const std::string& DatabaseName = ":memory:");

  // Executes the dialog and renders the page it shows (the first rendering fills the trees).
  TIWSecDlgForm& Open();
  // Clicks the item of Tree at Path: a top-level item's text, or "parent/child".
  void Select(const TIWTreeView& Tree, const std::string& Path);
  // An event of the active page carrying Values, then a rendering.
  TEventOutcome Click(const std::string& Control, TValues Values = {});
  // The error the last rendering shows; empty when none.
  std::string Error() const;

  template <class T>
  T& Active() const {
    return *As<T>(Session.ActiveForm());
  }
  // A column of a row, read straight from the database ("" for NULL); raises when no row.
  std::string Stored(const std::string& Table, const std::string& Column, const std::string& Where) const;
  int Count(const std::string& Table, const std::string& Where = "1") const;
  // Runs SQL on the database behind the page's back; the data sets see it at their next read.
  void Exec(const std::string& Sql);

  TIWSecDlgForm* Page = nullptr;
  std::string Html;                 // the last rendering
  std::vector<std::string> Events;  // "UserAdded alice", each raised with the dialog as sender
};

// What the browser sends from the edit-user page: every input control's value.
TValues UserValues(const std::string& UserName, const std::string& FullName, const std::string& Password = "",
                   const std::string& Verify = "", bool Enabled = true);
TValues GroupValues(const std::string& GroupName, const std::string& Description);

// The opening tag of the element with that id ("<input id=... >"), and the text up to the next
// tag after it; both raise when the HTML has no such element.
std::string OpeningTag(const std::string& Html, const std::string& Id);
std::string TextAfter(const std::string& Html, const std::string& Id);

// The index of the item at Path in Tree, or -1.
int ItemIndex(const TIWTreeView& Tree, const std::string& Path);
