#include "policy_fixture.h"

#include <stdexcept>

#include "rtl/typinfo.h"
#include "security/tree_items.h"

const TClassInfo& TPolicyHostPage::StaticClassInfo() {
  using P = TPolicyHostPage;
  static const TClassInfo info = TClassBuilder<P>("TPolicyHostPage", &TIWAppForm::StaticClassInfo())
                                     .Field("edName", &P::edName)
                                     .Field("btSave", &P::btSave)
                                     .Field("lbNote", &P::lbNote)
                                     .Field("btReports", &P::btReports)
                                     .Field("FormPolicy1", &P::FormPolicy1)
                                     .Field("PolicyDlg", &P::PolicyDlg)
                                     .Method("btSaveClick", &P::btSaveClick)
                                     .Method("btReportsClick", &P::btReportsClick)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TPolicyHostPage)

TPolicySession::TPolicySession(const TSecurityRows& Rows, const std::string& DatabaseName)
    : Db(Rows, DatabaseName), Host(CreateForm<TPolicyHostPage>()) {
  Host->FormPolicy1->SetSecurityManager(Db.Manager);
  Host->Show();
}

TIWFormPolicyDesigner& TPolicySession::Execute() {
  Host->PolicyDlg->Execute();
  return *As<TIWFormPolicyDesigner>(Session.ActiveForm());
}

std::vector<std::string> Describe(const TIWTreeView& Tree) {
  std::vector<std::string> out;
  for (int i = 0; i < Tree.Items().Count(); ++i) {
    const TIWTreeViewItem& item = *Tree.Items()[i];
    out.push_back(item.Name() + "|" + ItemPlainText(item) + "|" + std::to_string(item.Tag) + "|" + item.ImageURL() + "|" +
                  item.OpenImageURL() + "|" + item.ClosedImageURL());
  }
  return out;
}

int IndexOf(const TIWTreeView& Tree, const std::string& Text) {
  const std::vector<std::string> outline = Outline(Tree);
  for (std::size_t i = 0; i < outline.size(); ++i)
    if (outline[i] == Text) return static_cast<int>(i);
  throw std::runtime_error("no entry " + Text + " in " + Tree.Name());
}
