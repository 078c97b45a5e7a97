// The designer's host: the package loaded with the unit loader and registered, the palette, the
// open forms with their selections, and the operations the window and the batch mode share. The
// open forms' roots are what other layouts' references reach (SecurityData.SecurityManager).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "design_form.h"
#include "designtime/registry.h"
#include "rtl/package_loader.h"

class TDesignHost {
 public:
  // Loads the package library, runs its units' initialisations in table order and calls its
  // Register; then registers the platform's own palette pages. Raises when the library cannot be
  // loaded or exports no Register.
  explicit TDesignHost(const std::string& PackageFile);
  ~TDesignHost();
  TDesignHost(const TDesignHost&) = delete;
  TDesignHost& operator=(const TDesignHost&) = delete;

  // The database file the forms' connections use at design time (empty: the layouts' own).
  void SetDatabase(const std::string& Path) { FDatabase = Path; }

  // Opens the layout file. The forms its references reach into are opened first when they are
  // not open yet, from the layouts of the same folder whose root has that name. A file open
  // already answers its form.
  TDesignForm& Open(const std::string& FileName);
  TDesignForm& NewWebPage();
  void Close(TDesignForm& Form);
  const std::vector<std::unique_ptr<TDesignForm>>& Forms() const { return FForms; }
  // The open form whose root has that name, or null.
  TDesignForm* FindForm(const std::string& RootName) const;

  std::vector<TComponent*> Selection(const TDesignForm& Form) const;
  void Select(TDesignForm& Form, const std::vector<TComponent*>& Components);
  // A new component of the class on the form, uniquely named after its class; a web control is
  // placed in Parent (the root or a container control) at X, Y, anything else shown there.
  TComponent& Place(TDesignForm& Form, const TClassInfo& Class, TComponent* Parent, int X, int Y);
  // Gives the component a new name (EComponentError for a name that is no identifier or taken).
  void Rename(TDesignForm& Form, TComponent& Component, const std::string& Name);
  // Removes the components (a container with the controls placed in it).
  void Delete(TDesignForm& Form, const std::vector<TComponent*>& Components);

  // Told after anything a view shows changed: a form opened, closed, modified or reselected.
  std::function<void()> OnChanged;

 private:
  void Changed() const;
  TDesignForm& Add(std::unique_ptr<TDesignForm> Form);
  void OpenReferenced(const std::string& FileName);

  std::vector<std::string> FOpening;  // files being opened, so two that refer to each other end
  TLoadedPackage FPackage;
  std::string FDatabase;
  std::vector<std::unique_ptr<TDesignForm>> FForms;
  std::vector<std::vector<TComponentRef<TComponent>>> FSelections;  // parallel to FForms
  int FFinder = 0;
};
