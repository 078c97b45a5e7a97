#include "test_pages.h"

#include "web/engine/application.h"
#include "rtl/typinfo.h"

const TClassInfo& TTestPage::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TTestPage>("TTestPage", &TIWAppForm::StaticClassInfo())
                                     .Field("btCount", &TTestPage::btCount)
                                     .Field("btNeedsName", &TTestPage::btNeedsName)
                                     .Field("edName", &TTestPage::edName)
                                     .Field("lbCount", &TTestPage::lbCount)
                                     .Field("tvItems", &TTestPage::tvItems)
                                     .Method("IWAppFormCreate", &TTestPage::IWAppFormCreate)
                                     .Method("IWAppFormRender", &TTestPage::IWAppFormRender)
                                     .Method("btCountClick", &TTestPage::btCountClick)
                                     .Method("btFailClick", &TTestPage::btFailClick)
                                     .Method("btNextClick", &TTestPage::btNextClick)
                                     .Method("btRenewClick", &TTestPage::btRenewClick)
                                     .Method("edNameAsyncKeyUp", &TTestPage::edNameAsyncKeyUp)
                                     .Method("tvItemsTreeItemClick", &TTestPage::tvItemsTreeItemClick)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TTestPage)

void TTestPage::IWAppFormCreate(TObject*) {
  for (int i = 0; i < 3; ++i) {
    TIWTreeViewItem* item = tvItems->Items().Add(nullptr);
    item->SetCaption("Item " + std::to_string(i));
    item->SetName("tvItems" + std::to_string(i));
  }
}

void TTestPage::IWAppFormRender(TObject*) {
  ++Renders;
  lbCount->Caption = "Clicks: " + std::to_string(Clicks);
}

void TTestPage::btCountClick(TObject*) { ++Clicks; }

void TTestPage::btFailClick(TObject*) { throw Exception(FailMessage); }

void TTestPage::btNextClick(TObject*) { CreateForm<TNextPage>()->Show(); }

void TTestPage::btRenewClick(TObject*) { WebApplication().RenewSessionId(); }

void TTestPage::edNameAsyncKeyUp(TObject*, TStringList*) { btNeedsName->SetEnabled(!edName->Text.empty()); }

void TTestPage::tvItemsTreeItemClick(TObject*, TIWTreeViewItem* Item) {
  if (Selected >= 0 && Selected < tvItems->Items().Count())
    tvItems->Items().Item(Selected)->SetCaption("Item " + std::to_string(Selected));
  Selected = Item->Index();
  Item->SetCaption("<span style=\"background-color:blue\">Item " + std::to_string(Selected) + "</span>");
}

const TClassInfo& TNextPage::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TNextPage>("TNextPage", &TIWAppForm::StaticClassInfo())
                                     .Method("btBackClick", &TNextPage::btBackClick)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TNextPage)

void TNextPage::btBackClick(TObject*) { Release(); }
