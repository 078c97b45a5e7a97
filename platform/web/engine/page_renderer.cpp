#include "web/engine/page_renderer.h"

#include <mutex>
#include <unordered_map>

#include "web/engine/form.h"
#include "web/engine/html.h"

namespace {
// Viewport: the device's width at 1:1, so that a page laid out wider than a narrow screen scrolls
// sideways instead of shrinking until its text and tree items are too small to read and touch.
void Head(THtmlWriter& w, const std::string& title, const std::string& styles) {
  w.Raw("<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">");
  w.Raw("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>")
      .Text(title)
      .Raw("</title>");
  w.Raw("<link rel=\"icon\" href=\"/files/kel-icon.svg\" type=\"image/svg+xml\">");
  w.Raw("<link rel=\"stylesheet\" href=\"/files/kel.css\"><script src=\"/files/kel.js\" defer></script>");
  w.Raw("<style id=\"kel-style\">").Raw(styles).Raw("</style></head>");
}

void ErrorBox(THtmlWriter& w, const std::string& error) {
  w.Raw("<div id=\"kel-error\" role=\"alert\"");
  if (error.empty()) w.Raw(" hidden");
  w.Raw(">").Text(error).Raw("</div>");
}
}  // namespace

namespace {
// The size of the last rendering of a page of each class, for the first rendering of the next
// page of that class (another session's, mostly), so that a large page's buffer is reserved whole
// instead of grown step by step.
std::size_t& ClassRenderSize(const TClassInfo& Class, std::unique_lock<std::mutex>& Guard) {
  static std::mutex lock;
  static std::unordered_map<const TClassInfo*, std::size_t> sizes;
  Guard = std::unique_lock(lock);
  return sizes[&Class];
}
}  // namespace

std::string RenderPageDocument(const TIWAppForm& Page, const std::string& CsrfToken,
                               const std::function<std::string()>& TakeError) {
  // The controls first: an error raised while one renders is shown in this same document, and
  // the style classes they use go into its head, which then goes in front of them. The buffer is
  // reserved from the page's last rendering (else its class's), so that a large page is written
  // without growing it step by step.
  THtmlWriter w;
  std::size_t reserve = Page.LastRenderSize();
  if (reserve == 0) {
    std::unique_lock<std::mutex> guard;
    reserve = ClassRenderSize(Page.ClassInfo(), guard);
  }
  w.Reserve(reserve + 4096);  // the head, the form and the frame around the controls
  Page.RenderBody(w);
  const std::size_t controls = w.Size();
  const std::string Error = TakeError();
  THtmlWriter head;
  Head(head, Page.Title, w.StyleSheet());
  head.Raw("<body").Attr("data-lock-submit", Page.LockOnSubmit ? "1" : "0").Raw(">");
  head.Raw("<form id=\"kel-form\" method=\"post\" action=\"/\">");
  head.Raw("<input type=\"hidden\" name=\"_csrf\"").Attr("value", CsrfToken).Raw(">");
  head.Raw("<input type=\"hidden\" name=\"_page\"").Attr("value", Page.PageId()).Raw("></form>");
  // One main landmark holding the page; its title is the heading a screen reader announces.
  head.Raw("<main><h1 class=\"kel-sr\">").Text(Page.Title).Raw("</h1>");
  ErrorBox(head, Error);
  std::string style = "position:relative;";
  if (Page.Width > 0) style += "width:" + std::to_string(Page.Width) + "px;";
  if (Page.Height > 0) style += "height:" + std::to_string(Page.Height) + "px;";
  if (Page.Color != clNone) style += "background-color:" + ColorToCss(Page.Color) + ";";
  head.Raw("<div id=\"kel-page\"").Attr("data-page", Page.Name()).Attr("style", style).Raw(">");
  w.Prepend(head.Str());
  w.Raw("</div></main>");
  w.Raw(Page.LockUntilLoaded ? "<div id=\"kel-lock\"></div>" : "<div id=\"kel-lock\" hidden></div>");
  w.Raw("</body></html>");
  Page.SetLastRenderSize(controls);
  {
    std::unique_lock<std::mutex> guard;
    ClassRenderSize(Page.ClassInfo(), guard) = controls;
  }
  // A page much smaller than its class's last does not keep the larger buffer while it is sent.
  std::string document = w.Take();
  if (document.capacity() > 2 * document.size() + 65536) document.shrink_to_fit();
  return document;
}

std::string RenderErrorDocument(const std::string& Error) {
  THtmlWriter w;
  Head(w, "Error", "");
  w.Raw("<body><main><h1 class=\"kel-sr\">Error</h1>");
  ErrorBox(w, Error);
  w.Raw("</main></body></html>");
  return w.Take();
}

std::string RenderNotFoundDocument() {
  THtmlWriter w;
  Head(w, "Page not found", "");
  w.Raw("<body><main><h1 class=\"kel-sr\">Page not found</h1>");
  ErrorBox(w, "There is no page at this address.");
  w.Raw("<p class=\"kel-back\"><a href=\"/\">Go to the start page</a></p></main></body></html>");
  return w.Take();
}
