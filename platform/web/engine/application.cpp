#include "web/engine/application.h"

#include <sodium.h>

#include <algorithm>

#include "data/dataset.h"

namespace {
thread_local TIWApplication* tCurrent = nullptr;

std::string RandomToken() {
  if (sodium_init() < 0) throw Exception("The random number source is not available");
  unsigned char bytes[16];
  randombytes_buf(bytes, sizeof bytes);
  char hex[sizeof bytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return hex;
}

// Drops the change that a data set reached through one of the page's data sources still holds: a
// page that ends by any path other than its own save (the session sent elsewhere, a sign-out)
// must leave no record in insert or edit state, or the data set's next cursor move would post it.
void CancelPendingEdits(const TComponent& Page) {
  for (int i = 0; i < Page.ComponentCount(); ++i) {
    const auto* source = dynamic_cast<const TDataSource*>(Page.Components(i));
    TDataSet* rows = source != nullptr ? source->DataSet() : nullptr;
    if (rows != nullptr && (rows->State() == dsEdit || rows->State() == dsInsert)) rows->Cancel();
  }
}
}  // namespace

TIWApplication* WebApplication() { return tCurrent; }

TIWApplicationScope::TIWApplicationScope(TIWApplication& App) : FPrevious(tCurrent) { tCurrent = &App; }
TIWApplicationScope::~TIWApplicationScope() { tCurrent = FPrevious; }

TIWApplication::TIWApplication() : FSessionData(std::make_unique<TComponent>(nullptr)), FCsrfToken(RandomToken()) {}

TIWApplication::~TIWApplication() {
  // Pages may refer to session components (a security manager): pages go first.
  TIWApplicationScope scope(*this);
  FShown.clear();
  while (!FForms.empty()) FForms.pop_back();
  FSessionData.reset();
}

void TIWApplication::RenewCsrfToken() { FCsrfToken = RandomToken(); }

TIWAppForm* TIWApplication::ActiveForm() const { return FShown.empty() ? nullptr : FShown.back(); }

TIWAppForm* TIWApplication::AdoptForm(std::unique_ptr<TIWAppForm> Form) {
  Form->FApplication = this;
  Form->FPageId = FNextPageId++;
  FForms.push_back(std::move(Form));
  return FForms.back().get();
}

void TIWApplication::ShowForm(TIWAppForm* Form) {
  if (Form->FReleased) return;
  std::erase(FShown, Form);
  FShown.push_back(Form);
}

void TIWApplication::ReleaseForm(TIWAppForm* Form) {
  if (!Form->FReleased) CancelPendingEdits(*Form);
  Form->FReleased = true;
  std::erase(FShown, Form);
}

void TIWApplication::DiscardForm(TIWAppForm* Form) {
  CancelPendingEdits(*Form);
  std::erase(FShown, Form);
  std::erase_if(FForms, [&](const auto& f) { return f.get() == Form; });
}

void TIWApplication::FreeReleasedForms() {
  std::erase_if(FForms, [](const auto& f) { return f->FReleased; });
}

TIWAppForm* TIWApplication::EnsureActiveForm() {
  if (TIWAppForm* active = ActiveForm()) return active;
  const TClassInfo* mainClass = TIWAppForm::MainFormClass();
  if (mainClass == nullptr) throw Exception("The application has no main page");
  TIWAppForm* form = CreateForm(*mainClass);
  form->Show();
  return form;
}
