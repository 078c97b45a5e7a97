// TIWAccessReviewForm: the access-review page. It answers "what can this user do, and why?" (find
// a user by part of the name, then the user's effective permissions with their sources) and "who
// can do this?" (find a permission, then its holders and through what), draws users by permissions
// as a matrix in sections by group, a page of rows at a time, and offers the whole
// effective-access list as a CSV download. Everything is read from one access snapshot per action,
// so what it shows agrees with HasPermission. It changes nothing.
#pragma once

#include <string>
#include <vector>

#include "access/access_matrix.h"
#include "access/access_table.h"
#include "core_interface/security_manager.h"
#include "rtl/component.h"
#include "web/controls/button.h"
#include "web/controls/containers.h"
#include "web/controls/edit.h"
#include "web/controls/image_file.h"
#include "web/controls/label.h"
#include "web/controls/tree_view.h"
#include "web/engine/form.h"

class TIWAccessReviewForm : public TIWAppForm {
  KEL_CLASS
 public:
  explicit TIWAccessReviewForm(TComponent* AOwner);

  TIWRegion* IWRegion2 = nullptr;
  TIWImageFile* IWImageFile1 = nullptr;
  TIWLabel* lbTitle = nullptr;
  TIWTabControl* tabAccess = nullptr;
  TIWTabPage* pgByUser = nullptr;
  TIWLabel* lbFindUser = nullptr;
  TIWEdit* edFindUser = nullptr;
  TIWButton* btFindUser = nullptr;
  TIWLabel* lbUsersFound = nullptr;
  TIWTreeView* tvUsers = nullptr;
  TIWAccessTable* tbUserAccess = nullptr;
  TIWTabPage* pgByPermission = nullptr;
  TIWLabel* lbFindPermission = nullptr;
  TIWEdit* edFindPermission = nullptr;
  TIWButton* btFindPermission = nullptr;
  TIWLabel* lbPermissionsFound = nullptr;
  TIWTreeView* tvPermissions = nullptr;
  TIWAccessTable* tbHolders = nullptr;
  TIWTabPage* pgMatrix = nullptr;
  TIWButton* btMatrixPrevious = nullptr;
  TIWButton* btMatrixNext = nullptr;
  TIWLabel* lbMatrixRows = nullptr;
  TIWAccessMatrix* mxAccess = nullptr;
  TIWButton* btExport = nullptr;
  TIWButton* btClose = nullptr;

  // Not owned; reads null once the manager is destroyed.
  TkelSecurityManager* SecurityManager() const { return FSecurityManager; }
  void SetSecurityManager(TkelSecurityManager* Value) { FSecurityManager = Value; }

  // The matrix rows shown at a time, and the name of the CSV download.
  static constexpr int kMatrixRows = 40;
  static constexpr int kMaxMatches = 100;
  static constexpr const char* kExportName = "access-review.csv";

  void IWAppFormCreate(TObject* Sender);
  void btFindUserClick(TObject* Sender);
  void tvUsersTreeItemClick(TObject* Sender, TIWTreeViewItem* Item);
  void btFindPermissionClick(TObject* Sender);
  void tvPermissionsTreeItemClick(TObject* Sender, TIWTreeViewItem* Item);
  void btMatrixPreviousClick(TObject* Sender);
  void btMatrixNextClick(TObject* Sender);
  void btCloseClick(TObject* Sender);

  // Fills the matrix from its first row; the component calls it before showing the page.
  void ShowMatrix(int FirstRow = 0);
  void ShowUser(const std::string& UserName);
  void ShowHolders(const std::string& Permission);

 private:
  TkelSecurityManager& Manager() const { return RequireSecurityManager(FSecurityManager); }
  std::optional<TIWDownload> Download(const std::string& Name);

  TComponentRef<TkelSecurityManager> FSecurityManager;
  // The names behind the items of tvUsers and tvPermissions, by item index.
  std::vector<std::string> FUserMatches;
  std::vector<std::string> FPermissionMatches;
  int FUserSelection = -1;
  int FPermissionSelection = -1;
  int FMatrixFirst = 0;
  int FMatrixTotal = 0;
};
