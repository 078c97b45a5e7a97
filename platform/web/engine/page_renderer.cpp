#include "web/engine/page_renderer.h"

#include "web/engine/form.h"
#include "web/engine/html.h"

namespace {
void Head(THtmlWriter& w, const std::string& title) {
  w.Raw("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>").Text(title).Raw("</title>");
  w.Raw("<link rel=\"stylesheet\" href=\"/files/kel.css\"><script src=\"/files/kel.js\" defer></script></head>");
}

void ErrorBox(THtmlWriter& w, const std::string& error) {
  w.Raw("<div id=\"kel-error\" role=\"alert\"");
  if (error.empty()) w.Raw(" hidden");
  w.Raw(">").Text(error).Raw("</div>");
}

constexpr std::string_view kNoErrorBox = "<div id=\"kel-error\" role=\"alert\" hidden></div>";
}  // namespace

std::string RenderPageDocument(const TIWAppForm& Page, const std::string& CsrfToken,
                               const std::function<std::string()>& TakeError) {
  // One buffer, a little larger than the page's last rendering, with the body written in place.
  // An error raised while a control renders is shown in this same document: the empty error box
  // written before the body is replaced once the body is done.
  THtmlWriter w;
  w.Reserve(Page.LastRenderSize() + Page.LastRenderSize() / 8);
  Head(w, Page.Title);
  w.Raw("<body").Attr("data-lock-submit", Page.LockOnSubmit ? "1" : "0").Raw(">");
  w.Raw("<form id=\"kel-form\" method=\"post\" action=\"/\">");
  w.Raw("<input type=\"hidden\" name=\"_csrf\"").Attr("value", CsrfToken).Raw(">");
  w.Raw("<input type=\"hidden\" name=\"_page\"").Attr("value", Page.PageId()).Raw("></form>");
  const std::size_t errorAt = w.Size();
  w.Raw(kNoErrorBox);
  std::string style = "position:relative;";
  if (Page.Width > 0) style += "width:" + std::to_string(Page.Width) + "px;";
  if (Page.Height > 0) style += "height:" + std::to_string(Page.Height) + "px;";
  if (Page.Color != clNone) style += "background-color:" + ColorToCss(Page.Color) + ";";
  w.Raw("<div id=\"kel-page\"").Attr("data-page", Page.Name()).Attr("style", style).Raw(">");
  Page.RenderBody(w);
  w.Raw("</div>");
  w.Raw(Page.LockUntilLoaded ? "<div id=\"kel-lock\"></div>" : "<div id=\"kel-lock\" hidden></div>");
  w.Raw("</body></html>");
  if (const std::string error = TakeError(); !error.empty()) {
    THtmlWriter box;
    ErrorBox(box, error);
    w.Replace(errorAt, kNoErrorBox.size(), box.Str());
  }
  Page.SetLastRenderSize(w.Size());
  return w.Take();
}

std::string RenderErrorDocument(const std::string& Error) {
  THtmlWriter w;
  Head(w, "Error");
  w.Raw("<body>");
  ErrorBox(w, Error);
  w.Raw("</body></html>");
  return w.Take();
}
