// TIWRecordEditForm: what the edit-user and edit-group pages share. Such a page shows one record
// of a security table through its data-aware controls; its opener binds it to a binding's
// columns and puts the record into insert or edit state before showing it. OK posts the record
// and reports its name through the page's OnChange; Cancel releases the page, which drops the
// change, as a release by any other path (the session sent elsewhere) does. Either way the page
// shown before it comes back.
#pragma once

#include <functional>
#include <string>

#include "web/controls/db_controls.h"
#include "web/engine/form.h"

class TkelBindary;

// The edit pages' OnChange: the page and the name of the record it saved.
using TkelRecordEvent = std::function<void(TObject* Sender, const std::string& Name)>;

class TIWRecordEditForm : public TIWAppForm {
  KEL_CLASS
 public:
  explicit TIWRecordEditForm(TComponent* AOwner) : TIWAppForm(AOwner) {}

  // Runs Prepare on the bound data set (an Append, or an Edit of the found record, and whatever
  // it fills in) and shows the page. When anything raises on the way, the data set's change is
  // dropped and the page released without being shown.
  void ShowOnRecord(const std::function<void(TDataSet&)>& Prepare);

 protected:
  // The page's data source and the edit that shows the record's name.
  virtual TDataSource& RecordSource() const = 0;
  virtual const TIWDBEdit& NameEdit() const = 0;

  // Gives the page's data source the binding's data set (opened when closed) and answers it.
  TDataSet& BindRecordSource(const TkelBindary& Binding);
  // Binds Control to the column FieldName of the data set that BindRecordSource gave the page.
  // An empty name, or a column the table does not have (an optional column), leaves the control
  // unbound: shown empty, never written.
  template <class C>
  void BindColumn(C& Control, const std::string& FieldName) const {
    const TDataSet* rows = RecordSource().DataSet();
    const bool present = !FieldName.empty() && rows != nullptr && rows->FindField(FieldName) != nullptr;
    Control.SetDataField(present ? FieldName : std::string());
  }

  // Posts the record, reports its name as stored to OnChange (when set) and releases the page.
  // A refused post raises with the page open and the record still in insert or edit state.
  void PostAndClose(const TkelRecordEvent& OnChange);

  // The bound data set; raises when the page was never bound.
  TDataSet& RecordDataSet() const;
};

// Creates a page of class T in the current web session and binds it to Binding (T::Bind); a page
// whose binding fails is released without being shown.
template <class T, class B>
T& CreateBoundPage(const B& Binding) {
  T* page = CreateForm<T>();
  try {
    page->Bind(Binding);
  } catch (...) {
    page->Release();
    throw;
  }
  return *page;
}
