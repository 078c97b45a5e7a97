// One form open in the designer: its design-time root, the file it is stored in and its TDesigner.
// The layout's class exists only in the program that uses it, so the root is a stand-in: an
// instance of the platform base the layout fits (a web page, or a data module for a root holding
// only non-visual components) answering the layout's class name, with no code behind its
// handlers. The root and everything read into it are designing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "designtime/designer.h"
#include "rtl/component.h"

class TSQLiteConnection;

class TDesignForm {
 public:
  // Reads the layout file; raises EStreamError (line and reason) or EFOpenError, building nothing.
  static std::unique_ptr<TDesignForm> Open(const std::string& FileName);
  // An empty web page of that class and name, not yet stored anywhere.
  static std::unique_ptr<TDesignForm> NewWebPage(const std::string& ClassName, const std::string& Name);
  ~TDesignForm();

  TComponent& Root() const { return *FRoot; }
  TDesigner& Designer() { return FDesigner; }
  bool IsWebPage() const { return FWebPage; }
  const std::string& FileName() const { return FFileName; }
  std::string Text() const;
  // Writes the layout (through a temporary file, so a failed write keeps the stored one), makes
  // FileName the form's file and clears the modified mark.
  void Save(const std::string& FileName);

  // Points the form's SQLite connections at the database file for this design session; the
  // layout keeps the database it names.
  void UseDatabase(const std::string& Path);

 private:
  TDesignForm(std::unique_ptr<TComponent> Root, bool WebPage, std::string FileName, std::string ReadText);

  std::unique_ptr<TComponent> FRoot;
  bool FWebPage;
  std::string FFileName;
  TDesigner FDesigner;
  // The text last read or saved, whose property order the next save keeps.
  std::string FReadText;
  // Connections pointed elsewhere by UseDatabase, with the database their layout names.
  std::vector<std::pair<TComponentRef<TSQLiteConnection>, std::string>> FStoredDatabases;
};

// The roots a layout's references reach into (SecurityData for SecurityData.SecurityManager),
// other than its own; raises EStreamError on text that is no layout.
std::vector<std::string> ReferencedRoots(const std::string& Text);
// The name of a layout's root, or empty when the text is no layout.
std::string LayoutRootName(const std::string& Text);
std::string ReadLayoutFile(const std::string& FileName);

// A class name's component name base: the components placed get Base1, Base2, ...
std::string UniqueComponentName(const TComponent& Root, const std::string& ClassName);
