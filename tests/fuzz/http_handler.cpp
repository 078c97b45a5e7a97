// Whole events through the request cycle, as the server runs them, on a page with every control
// kind (buttons, plain, masked and read-only edits, a label, data-aware edit, label and check box
// on SQLite, a radio group, an image, tabs, a tree) and a second page. An input is a series of
// requests separated by 0x1E, each "METHOD PATH", a blank line and the form body, where $T stands
// for the session's CSRF token and $P for the active page's number. No request may raise out of
// the cycle, every rendering must succeed, and every async reply must be JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "data/sqlite_table.h"
#include "rtl/typinfo.h"
#include "web/controls/button.h"
#include "web/controls/db_controls.h"
#include "web/controls/edit.h"
#include "web/controls/label.h"
#include "web/controls/radio_group.h"
#include "web/controls/tree_view.h"
#include "web/engine/application.h"
#include "web/engine/form.h"
#include "web/engine/html.h"
#include "web/engine/request_cycle.h"

class TFuzzPage : public TIWAppForm {
  KEL_CLASS
 public:
  explicit TFuzzPage(TComponent* AOwner) : TIWAppForm(AOwner) {}
  TIWButton* btPost = nullptr;
  TIWEdit* edText = nullptr;
  TIWLabel* lbText = nullptr;
  TIWDBEdit* dbName = nullptr;
  TIWDBLabel* dbLabel = nullptr;
  TIWDBCheckBox* dbFlag = nullptr;
  TIWRadioGroup* rgChoice = nullptr;
  TIWTreeView* tvTree = nullptr;
  bool Opened = false;  // opened by another page's btNext, which this page's btNext closes

  // A table whose one row's name holds bytes that are not UTF-8, as another program may store.
  void IWAppFormCreate(TObject*) {
    auto* connection = Make<TSQLiteConnection>(this);
    connection->SetDatabaseName(":memory:");
    connection->ExecuteScript(
        "CREATE TABLE t (Name TEXT, Flag BOOLEAN); INSERT INTO t VALUES (CAST(X'636166E9' AS TEXT), 1);");
    FTable = Make<TSQLiteTable>(this);
    FTable->SetConnection(connection);
    FTable->SetTableName("t");
    auto* source = Make<TDataSource>(this);
    source->SetDataSet(FTable);
    FTable->Open();
    dbName->SetDataSource(source);
    dbLabel->SetDataSource(source);
    dbFlag->SetDataSource(source);
    for (int i = 0; i < 3; ++i) {
      TIWTreeViewItem* item = tvTree->Items().Add(nullptr);
      item->SetCaption("Item " + std::to_string(i));
      tvTree->Items().Add(item)->SetCaption("Child " + std::to_string(i));
    }
  }
  void IWAppFormRender(TObject*) {
    lbText->SetCaption(edText->Text + " / " + FTable->FieldByName("Name")->AsString());
  }
  void btEditClick(TObject*) { FTable->Edit(); }
  void btPostClick(TObject*) { FTable->Post(); }
  void btFailClick(TObject*) { throw Exception("Refused: " + edText->Text); }
  void btNextClick(TObject*) {
    if (Opened) return Release();
    auto* next = CreateForm<TFuzzPage>();
    next->Opened = true;
    next->Show();
  }
  void rgChoiceClick(TObject*) { lbText->SetCaption("Choice " + std::to_string(rgChoice->ItemIndex())); }
  void edTextAsyncKeyUp(TObject*, TStringList*) { btPost->SetEnabled(!edText->Text.empty()); }
  void tvTreeTreeItemClick(TObject*, TIWTreeViewItem* Item) {
    Item->SetCaption(HtmlEscape(edText->Text + FTable->FieldByName("Name")->AsString()));
  }

 private:
  TSQLiteTable* FTable = nullptr;
};

const TClassInfo& TFuzzPage::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TFuzzPage>("TFuzzPage", &TIWAppForm::StaticClassInfo())
                                     .Field("btPost", &TFuzzPage::btPost)
                                     .Field("edText", &TFuzzPage::edText)
                                     .Field("lbText", &TFuzzPage::lbText)
                                     .Field("dbName", &TFuzzPage::dbName)
                                     .Field("dbLabel", &TFuzzPage::dbLabel)
                                     .Field("dbFlag", &TFuzzPage::dbFlag)
                                     .Field("rgChoice", &TFuzzPage::rgChoice)
                                     .Field("tvTree", &TFuzzPage::tvTree)
                                     .Method("IWAppFormCreate", &TFuzzPage::IWAppFormCreate)
                                     .Method("IWAppFormRender", &TFuzzPage::IWAppFormRender)
                                     .Method("btEditClick", &TFuzzPage::btEditClick)
                                     .Method("btPostClick", &TFuzzPage::btPostClick)
                                     .Method("btFailClick", &TFuzzPage::btFailClick)
                                     .Method("btNextClick", &TFuzzPage::btNextClick)
                                     .Method("rgChoiceClick", &TFuzzPage::rgChoiceClick)
                                     .Method("edTextAsyncKeyUp", &TFuzzPage::edTextAsyncKeyUp)
                                     .Method("tvTreeTreeItemClick", &TFuzzPage::tvTreeTreeItemClick)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TFuzzPage)

namespace {

constexpr std::size_t MaxRequests = 16;

std::string Substituted(std::string_view Body, TIWApplication& App) {
  const TIWAppForm* page = App.ActiveForm();
  const std::string pageId = std::to_string(page != nullptr ? page->PageId() : 0);
  std::string out;
  for (std::size_t i = 0; i < Body.size(); ++i) {
    if (Body[i] == '$' && i + 1 < Body.size() && (Body[i + 1] == 'T' || Body[i + 1] == 'P')) {
      out += Body[++i] == 'T' ? App.CsrfToken() : pageId;
    } else {
      out += Body[i];
    }
  }
  return out;
}

void RunRequest(std::string_view Request, TIWApplication& App) {
  const std::string_view line = Request.substr(0, Request.find('\n'));
  const auto blank = Request.find("\n\n");
  const std::string_view body = blank == std::string_view::npos ? std::string_view() : Request.substr(blank + 2);
  if (!line.starts_with("POST")) {
    RenderActivePage(App);
    return;
  }
  const std::optional<TPostedEvent> posted = ParsePostedEvent(Substituted(body, App));
  if (!posted || posted->Token != App.CsrfToken()) return;  // the server answers 400 or 403
  if (line.find("/async") == std::string_view::npos) {
    RunPageEvent(App, posted->Event);
    return;
  }
  const std::string reply = RunAsyncEvent(App, posted->Event);
  if (!nlohmann::json::accept(reply)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static const bool registered = [] {
    TIWAppForm::SetAsMainForm(TFuzzPage::StaticClassInfo());
    return true;
  }();
  (void)registered;
  TIWApplication app;
  RenderActivePage(app);
  std::string_view input(reinterpret_cast<const char*>(Data), Size);
  for (std::size_t n = 0; n < MaxRequests && !input.empty(); ++n) {
    const auto end = input.find('\x1e');
    RunRequest(input.substr(0, end), app);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
  }
  RenderActivePage(app);
  return 0;
}
