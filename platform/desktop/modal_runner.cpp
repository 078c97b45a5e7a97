#include "desktop/modal_runner.h"

#include "desktop/button.h"

namespace {
// Design time runs on the user-interface thread only, so the runner needs no lock.
TModalRunner& Installed() {
  static TModalRunner runner;
  return runner;
}
}  // namespace

TModalRunner SetModalRunner(TModalRunner Runner) {
  TModalRunner previous = std::move(Installed());
  Installed() = std::move(Runner);
  return previous;
}

TModalResult RunModal(TForm& Form) {
  const TModalRunner& runner = Installed();
  return runner ? runner(Form) : RunQtModal(Form);
}

void ClickButton(TForm& Form, const std::string& Name) {
  TComponent* found = Form.FindComponent(Name);
  if (found == nullptr) throw EComponentError(Form.ClassName() + " has no control named " + Name);
  As<TButton>(found)->Click();
}
