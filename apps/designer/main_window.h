// The designer's window: the palette on top, a tab per open form with its design surface, the
// object inspector beside them; File (New web page, Open, Save, Save As, Close) and Help (About).
// The title names the current form and its file, with a "*" while it has unsaved changes.
#pragma once

#include <QMainWindow>
#include <string>
#include <vector>

class QTabWidget;
class TDesignForm;
class TDesignHost;
class TDesignSurface;
class TObjectInspector;
class TPaletteBar;

class TDesignerWindow : public QMainWindow {
 public:
  explicit TDesignerWindow(TDesignHost& Host, QWidget* Parent = nullptr);
  ~TDesignerWindow() override;

  // Opens a layout file; an error is shown in a message box.
  void OpenFile(const std::string& FileName);
  TDesignForm* CurrentForm() const;
  TDesignSurface* SurfaceOf(const TDesignForm& Form) const;
  TObjectInspector& Inspector() const { return *FInspector; }
  TPaletteBar& PaletteBar() const { return *FPalette; }
  // Saves the current form to its file (asking for one when it has none); false when not saved.
  bool Save();
  bool SaveAs();
  void CloseCurrent();
  void About();

 protected:
  void closeEvent(QCloseEvent* Event) override;

 private:
  void BuildMenus();
  // Brings the tabs, the inspector and the title up to the host's state (queued, once).
  void Refresh();
  void RefreshNow();
  // Asks whether to save a modified form; false when the user cancels.
  bool MaySet(TDesignForm& Form);
  // Writes the form to the file; a failure is shown in a message box and answers false.
  bool SaveTo(TDesignForm& Form, const std::string& FileName);

  TDesignHost& FHost;
  TPaletteBar* FPalette;
  QTabWidget* FTabs;
  TObjectInspector* FInspector;
  std::vector<std::pair<TDesignForm*, TDesignSurface*>> FSurfaces;
  bool FRefreshPending = false;
};

// Shows the window with the files open and runs until it is closed; answers the exit status.
int RunDesignerWindow(TDesignHost& Host, const std::vector<std::string>& Files, int Argc, char** Argv);
