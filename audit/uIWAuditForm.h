// TIWAuditForm: the page that shows the audit trail, newest entries first, a page of 100 at a
// time. The entries can be narrowed by acting user, target, action and a range of days (UTC,
// both ends included); Older and Newer page through them. Export CSV and Export JSON Lines hand
// every entry that the filters of the page shown let through to the browser as a file. Verify walks the chain and
// says whether it is intact, or the first entry at which it is not.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core_interface/audit_trail.h"
#include "core_interface/security_manager.h"
#include "rtl/component.h"
#include "web/controls/button.h"
#include "web/controls/containers.h"
#include "web/controls/edit.h"
#include "web/controls/grid.h"
#include "web/controls/label.h"
#include "web/engine/form.h"

class TIWAuditForm : public TIWAppForm {
  KEL_CLASS
 public:
  static constexpr int PageSize = 100;

  explicit TIWAuditForm(TComponent* AOwner) : TIWAppForm(AOwner) {}

  TIWRegion* rgHeader = nullptr;
  TIWLabel* lbTitle = nullptr;
  TIWRegion* rgFilters = nullptr;
  TIWLabel* lbActor = nullptr;
  TIWEdit* edActor = nullptr;
  TIWLabel* lbTarget = nullptr;
  TIWEdit* edTarget = nullptr;
  TIWLabel* lbAction = nullptr;
  TIWEdit* edAction = nullptr;
  TIWLabel* lbFrom = nullptr;
  TIWEdit* edFrom = nullptr;
  TIWLabel* lbTo = nullptr;
  TIWEdit* edTo = nullptr;
  TIWButton* btFilter = nullptr;
  TIWButton* btClearFilter = nullptr;
  TIWButton* btNewer = nullptr;
  TIWButton* btOlder = nullptr;
  TIWButton* btExportCsv = nullptr;
  TIWButton* btExportJson = nullptr;
  TIWButton* btVerify = nullptr;
  TIWButton* btClose = nullptr;
  TIWLabel* lbStatus = nullptr;
  TIWGrid* grdEntries = nullptr;

  // Not owned; reads null once the manager is destroyed.
  TkelSecurityManager* SecurityManager() const { return FSecurityManager; }
  void SetSecurityManager(TkelSecurityManager* Value) { FSecurityManager = Value; }

  // The first page of the entries the filters let through.
  void ShowNewest();

  // The files that Export CSV and Export JSON Lines fetch, under "/download/".
  static constexpr const char* CsvFileName = "audit-trail.csv";
  static constexpr const char* JsonFileName = "audit-trail.jsonl";

  void IWAppFormCreate(TObject* Sender);
  void btFilterClick(TObject* Sender);
  void btClearFilterClick(TObject* Sender);
  void btNewerClick(TObject* Sender);
  void btOlderClick(TObject* Sender);
  void btVerifyClick(TObject* Sender);
  void btCloseClick(TObject* Sender);

 private:
  TkelAuditTrail& Trail() const;
  // The filters as typed; raises Exception for a day not written YYYY-MM-DD.
  TkelAuditFilter Filter() const;
  // Shows the page of entries that come after After (none: the newest).
  void ShowPage(std::optional<TkelAuditEntry> After);
  // Every entry the filters of the page shown let through, newest first, each written by Line.
  std::string ExportText(const std::string& Header, std::string (*Line)(const TkelAuditEntry&)) const;
  std::optional<TIWDownload> Download(const std::string& Name) const;

  TComponentRef<TkelSecurityManager> FSecurityManager;
  TkelAuditFilter FFilter;             // what the page shown was read with
  using TStart = std::optional<TkelAuditEntry>;
  std::vector<TStart> FNewer;  // where each page shown before this one started
  TStart FStart;               // this page's
  TStart FLastShown;           // the last entry on this page; none when it is the end
};
