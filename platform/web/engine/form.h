// TIWAppForm: a web page. Pages have no owner: the session they were created in holds them and
// frees a released page after the request. Create pages with CreateForm<T>(): the layout is read
// from the resource named after the class, then OnCreate runs at once.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "rtl/component.h"
#include "web/engine/control.h"
#include "web/http/http_server.h"

class TIWApplication;

// A layout manager a page may be given; pages position their controls absolutely by default.
class TIWContainerLayout : public TComponent {
  KEL_CLASS
 public:
  explicit TIWContainerLayout(TComponent* AOwner) : TComponent(AOwner) {}
};

// A file a page offers for download under "/download/<name>": what the browser saves it as, its
// content type, and its body, streamed (see THttpBodyStream: the stream runs after the session's
// turn has ended, so it owns what it reads).
struct TIWDownload {
  std::string FileName;  // letters, digits, '.', '-' and '_' are kept; anything else becomes '_'
  std::string ContentType;
  THttpBodyStream Stream;
};
using TIWDownloadEvent = std::function<std::optional<TIWDownload>(const std::string& Name)>;

class TIWAppForm : public TComponent, public TIWContainer {
  KEL_CLASS
 public:
  explicit TIWAppForm(TComponent* AOwner);
  ~TIWAppForm() override;

  std::string Title;
  int Width = 0;
  int Height = 0;
  TColor Color = clWhite;
  bool LockUntilLoaded = true;
  bool LockOnSubmit = true;
  bool ShowHint = true;
  TNotifyEvent OnCreate;
  TNotifyEvent OnRender;  // before every rendering
  // The download of that name, asked of the active page only, in its session's turn; nothing
  // when the page offers none (404).
  TIWDownloadEvent OnDownload;

  TIWContainerLayout* LayoutMgr() const { return FLayoutMgr; }
  void SetLayoutMgr(TIWContainerLayout* Value);

  // Makes this page the session's active page.
  void Show();
  // Ends the page: it leaves the shown pages at once (the page shown before becomes active again)
  // and is freed after the request. A record that a data set of one of the page's data sources
  // holds in insert or edit state is dropped (Cancel): what a page saves, it posts before this.
  void Release();
  bool Released() const { return FReleased; }
  // The page's number within its session; events name it so that a stale page's events are
  // recognised and dropped.
  int PageId() const { return FPageId; }
  TIWApplication& WebApplication() const { return *FApplication; }

  // The page class a new session starts on; the last call wins.
  static void SetAsMainForm(const TClassInfo& FormClass);
  static const TClassInfo* MainFormClass();

  void GetChildren(const std::function<void(TComponent*)>& Proc, const TComponent* Root) const override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void RenderBody(THtmlWriter& W) const { RenderControls(W); }
  // The size of the page's last rendering: the next one reserves as much, so a large page is
  // written into its buffer without growing it step by step.
  std::size_t LastRenderSize() const { return FLastRenderSize; }
  void SetLastRenderSize(std::size_t Value) const { FLastRenderSize = Value; }

 private:
  friend class TIWApplication;
  friend TIWAppForm* CreateForm(const TClassInfo& FormClass);
  TIWApplication* FApplication = nullptr;
  TIWContainerLayout* FLayoutMgr = nullptr;
  bool FReleased = false;
  int FPageId = 0;
  mutable std::size_t FLastRenderSize = 0;  // a hint only; rendering is otherwise const
};

// Creates a page of the class in the current session (see WebApplication()).
TIWAppForm* CreateForm(const TClassInfo& FormClass);
template <class T>
T* CreateForm() {
  return static_cast<T*>(CreateForm(T::StaticClassInfo()));
}
