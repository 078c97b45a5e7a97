#include "access/uIWAccessReviewForm.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "access/access_export.h"
#include "rtl/typinfo.h"
#include "security/tree_items.h"
#include "web/engine/server.h"

namespace {
// Case-insensitive containment, as a person typing part of a name expects.
bool Contains(const std::string& Text, const std::string& Part) { return FoldText(Text).find(FoldText(Part)) != std::string::npos; }

std::string Capitalised(std::string Text) {
  if (!Text.empty() && Text.front() >= 'a' && Text.front() <= 'z') Text.front() = static_cast<char>(Text.front() - 'a' + 'A');
  return Text;
}

std::string Count(std::size_t N, const char* One, const char* Many) { return std::to_string(N) + " " + (N == 1 ? One : Many); }

// Fills a flat tree with Captions and reports how many matched of how many shown.
void FillMatches(TIWTreeView& Tree, TIWLabel& Found, const std::vector<std::string>& Captions, std::size_t Total,
                 const char* One, const char* Many) {
  Tree.Items().Clear();
  for (const std::string& caption : Captions) AddTextItem(Tree, nullptr, caption);
  Found.SetCaption(Total > Captions.size() ? "The first " + std::to_string(Captions.size()) + " of " + Count(Total, One, Many) + "; type more of the name"
                                           : Count(Total, One, Many) + " found");
}
}  // namespace

const TClassInfo& TIWAccessReviewForm::StaticClassInfo() {
  using F = TIWAccessReviewForm;
  static const TClassInfo info = TClassBuilder<F>("TIWAccessReviewForm", &TIWAppForm::StaticClassInfo())
                                     .KEL_FIELD(F, IWRegion2)
                                     .KEL_FIELD(F, IWImageFile1)
                                     .KEL_FIELD(F, lbTitle)
                                     .KEL_FIELD(F, tabAccess)
                                     .KEL_FIELD(F, pgByUser)
                                     .KEL_FIELD(F, lbFindUser)
                                     .KEL_FIELD(F, edFindUser)
                                     .KEL_FIELD(F, btFindUser)
                                     .KEL_FIELD(F, lbUsersFound)
                                     .KEL_FIELD(F, tvUsers)
                                     .KEL_FIELD(F, tbUserAccess)
                                     .KEL_FIELD(F, pgByPermission)
                                     .KEL_FIELD(F, lbFindPermission)
                                     .KEL_FIELD(F, edFindPermission)
                                     .KEL_FIELD(F, btFindPermission)
                                     .KEL_FIELD(F, lbPermissionsFound)
                                     .KEL_FIELD(F, tvPermissions)
                                     .KEL_FIELD(F, tbHolders)
                                     .KEL_FIELD(F, pgMatrix)
                                     .KEL_FIELD(F, btMatrixPrevious)
                                     .KEL_FIELD(F, btMatrixNext)
                                     .KEL_FIELD(F, lbMatrixRows)
                                     .KEL_FIELD(F, mxAccess)
                                     .KEL_FIELD(F, btExport)
                                     .KEL_FIELD(F, btClose)
                                     .KEL_METHOD(F, IWAppFormCreate)
                                     .KEL_METHOD(F, btFindUserClick)
                                     .KEL_METHOD(F, tvUsersTreeItemClick)
                                     .KEL_METHOD(F, btFindPermissionClick)
                                     .KEL_METHOD(F, tvPermissionsTreeItemClick)
                                     .KEL_METHOD(F, btMatrixPreviousClick)
                                     .KEL_METHOD(F, btMatrixNextClick)
                                     .KEL_METHOD(F, btCloseClick)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TIWAccessReviewForm)

TIWAccessReviewForm::TIWAccessReviewForm(TComponent* AOwner) : TIWAppForm(AOwner) {
  OnDownload = [this](const std::string& Name) { return Download(Name); };
}

void TIWAccessReviewForm::IWAppFormCreate(TObject*) {
  TIWServer::AddInternalFile("IW_GFX_userpermission", "/files/userpermission.gif");
  btExport->SetClickScript(std::string("window.location.assign(\"/download/") + kExportName + "\"); return false;");
}

void TIWAccessReviewForm::btFindUserClick(TObject*) {
  const TkelAccessSnapshot snapshot(Manager());
  FUserMatches.clear();
  std::vector<std::string> captions;
  std::size_t total = 0;
  for (int i = 0; i < snapshot.UserCount(); ++i) {
    const TkelAccessUser user = snapshot.UserAt(i);
    if (!Contains(user.UserName, edFindUser->Text) && !Contains(user.FullName, edFindUser->Text)) continue;
    if (++total > kMaxMatches) continue;
    FUserMatches.push_back(user.UserName);
    captions.push_back(user.UserName + (user.FullName.empty() ? "" : " - " + user.FullName) + (user.Enabled ? "" : " (disabled)"));
  }
  FUserSelection = -1;
  FillMatches(*tvUsers, *lbUsersFound, captions, total, "user", "users");
  if (FUserMatches.size() == 1) ShowUser(FUserMatches.front());
}

void TIWAccessReviewForm::tvUsersTreeItemClick(TObject*, TIWTreeViewItem* Item) {
  SelectTreeItem(*tvUsers, FUserSelection, *Item);
  ShowUser(FUserMatches.at(static_cast<std::size_t>(Item->Index())));
}

void TIWAccessReviewForm::ShowUser(const std::string& UserName) {
  const TkelAccessSnapshot snapshot(Manager());
  const std::optional<TkelAccessUser> user = snapshot.FindUser(UserName);
  if (!user) {
    tbUserAccess->SetContent("The user " + UserName + " no longer exists", {"Permission", "Where it comes from"}, {}, "");
    return;
  }
  std::vector<TIWAccessTable::TRow> rows;
  for (const TkelEffectivePermission& held : snapshot.EffectivePermissions(UserName))
    rows.push_back({held.Permission, Capitalised(DescribeSources(held.Sources))});
  std::string caption = "Effective permissions of " + UserName;
  if (!user->Enabled) caption += " (disabled: holds none of them while disabled)";
  tbUserAccess->SetContent(caption, {"Permission", "Where it comes from"}, std::move(rows), "No permissions.");
}

void TIWAccessReviewForm::btFindPermissionClick(TObject*) {
  TkelSecurityManager& manager = Manager();
  const TkelAccessSnapshot snapshot(manager);
  // The permissions stored as such, and any name granted without being stored.
  std::vector<std::string> granted = snapshot.GrantedPermissions();
  std::set<std::string> names(granted.begin(), granted.end());
  TkelPermissionBindary& permissions = *manager.PermissionBindary();
  TDataSet& rows = permissions.OpenDataSet();
  TField* key = rows.FieldByName(permissions.KeyField());
  for (rows.First(); !rows.Eof(); rows.Next()) names.insert(key->AsString());
  FPermissionMatches.clear();
  std::size_t total = 0;
  for (const std::string& name : names) {
    if (!Contains(name, edFindPermission->Text)) continue;
    if (++total <= kMaxMatches) FPermissionMatches.push_back(name);
  }
  FPermissionSelection = -1;
  FillMatches(*tvPermissions, *lbPermissionsFound, FPermissionMatches, total, "permission", "permissions");
  if (FPermissionMatches.size() == 1) ShowHolders(FPermissionMatches.front());
}

void TIWAccessReviewForm::tvPermissionsTreeItemClick(TObject*, TIWTreeViewItem* Item) {
  SelectTreeItem(*tvPermissions, FPermissionSelection, *Item);
  ShowHolders(FPermissionMatches.at(static_cast<std::size_t>(Item->Index())));
}

void TIWAccessReviewForm::ShowHolders(const std::string& Permission) {
  std::vector<TIWAccessTable::TRow> rows;
  for (const TkelPermissionHolder& holder : Manager().HoldersOf(Permission))
    rows.push_back({holder.User.UserName, holder.User.FullName, holder.User.Enabled ? "Yes" : "No (holds nothing)",
                    Capitalised(DescribeSources(holder.Sources))});
  tbHolders->SetContent("Holders of " + Permission, {"User", "Full name", "Enabled", "Through"}, std::move(rows),
                        "Nobody holds it.");
}

void TIWAccessReviewForm::ShowMatrix(int FirstRow) {
  const TkelAccessSnapshot snapshot(Manager());
  // Every member of every group, by group, then the users in no group: the rows of the whole
  // matrix, of which one page is drawn.
  std::vector<std::pair<std::string, std::string>> all;  // section, user name
  for (const std::string& group : snapshot.GroupsWithMembers())
    for (const std::string& member : snapshot.MembersOf(group)) all.emplace_back(group, member);
  for (int i = 0; i < snapshot.UserCount(); ++i) {
    const std::string name = snapshot.UserAt(i).UserName;
    if (snapshot.GroupsOf(name).empty()) all.emplace_back("", name);
  }
  FMatrixTotal = static_cast<int>(all.size());
  FMatrixFirst = std::clamp(FirstRow, 0, std::max(0, FMatrixTotal - 1) / kMatrixRows * kMatrixRows);
  const int last = std::min(FMatrixTotal, FMatrixFirst + kMatrixRows);

  std::vector<std::pair<TAccessMatrixRow, std::vector<TkelEffectivePermission>>> shown;
  std::set<std::string> columns;
  for (int r = FMatrixFirst; r < last; ++r) {
    const auto& [section, name] = all[static_cast<std::size_t>(r)];
    const std::optional<TkelAccessUser> user = snapshot.FindUser(name);
    if (!user) continue;  // a membership of a user that is gone
    std::vector<TkelEffectivePermission> held = snapshot.EffectivePermissions(name);
    for (const TkelEffectivePermission& p : held) columns.insert(p.Permission);
    shown.push_back({{section, *user, {}}, std::move(held)});
  }
  std::vector<std::string> names(columns.begin(), columns.end());
  std::map<std::string, std::size_t> at;
  for (std::size_t c = 0; c < names.size(); ++c) at[names[c]] = c;
  std::vector<TAccessMatrixRow> rows;
  for (auto& [row, held] : shown) {
    row.Cells.resize(names.size());
    for (TkelEffectivePermission& p : held) row.Cells[at[p.Permission]] = std::move(p.Sources);
    rows.push_back(std::move(row));
  }
  const std::string range = FMatrixTotal == 0 ? "No users"
                                              : "Rows " + std::to_string(FMatrixFirst + 1) + " to " + std::to_string(last) +
                                                    " of " + std::to_string(FMatrixTotal);
  lbMatrixRows->SetCaption(range);
  btMatrixPrevious->SetEnabled(FMatrixFirst > 0);
  btMatrixNext->SetEnabled(last < FMatrixTotal);
  mxAccess->SetContent("Users by permissions, by group: " + range, std::move(names), std::move(rows));
}

void TIWAccessReviewForm::btMatrixPreviousClick(TObject*) { ShowMatrix(FMatrixFirst - kMatrixRows); }

void TIWAccessReviewForm::btMatrixNextClick(TObject*) { ShowMatrix(FMatrixFirst + kMatrixRows); }

std::optional<TIWDownload> TIWAccessReviewForm::Download(const std::string& Name) {
  if (Name != kExportName) return std::nullopt;
  // One snapshot for the whole list, taken now; the stream reads only it.
  auto snapshot = std::make_shared<const TkelAccessSnapshot>(Manager());
  return TIWDownload{kExportName, "text/csv; charset=utf-8", AccessCsvStream(std::move(snapshot))};
}

void TIWAccessReviewForm::btCloseClick(TObject*) { Release(); }
