#include "access/access_table.h"

#include "rtl/typinfo.h"

const TClassInfo& TIWAccessTable::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TIWAccessTable>("TIWAccessTable", &TIWControl::StaticClassInfo()).Build();
  return info;
}
KEL_REGISTER_CLASS(TIWAccessTable)

void TIWAccessTable::SetContent(std::string Caption, std::vector<std::string> Headers, std::vector<TRow> Rows,
                                std::string EmptyText) {
  FCaption = std::move(Caption);
  FHeaders = std::move(Headers);
  FRows = std::move(Rows);
  FEmptyText = std::move(EmptyText);
  Changed();
}

void TIWAccessTable::RenderAttributes(THtmlWriter& W) const {
  W.Attr("role", "region").Attr("aria-label", FCaption.empty() ? Name() : FCaption).Attr("tabindex", 0);
}

void TIWAccessTable::RenderContent(THtmlWriter& W) const {
  if (FHeaders.empty()) return;
  const std::string cell = W.StyleClass("border-bottom:1px solid #ccc;padding:2px 6px;text-align:left;vertical-align:top");
  W.Raw("<table style=\"border-collapse:collapse;width:100%\"><caption style=\"text-align:left;font-weight:bold\">")
      .Text(FCaption)
      .Raw("</caption><thead><tr>");
  for (const std::string& header : FHeaders) W.Raw("<th scope=\"col\"").Attr("class", cell).Raw(">").Text(header).Raw("</th>");
  W.Raw("</tr></thead><tbody>");
  if (FRows.empty())
    W.Raw("<tr><td").Attr("class", cell).Attr("colspan", static_cast<long long>(FHeaders.size())).Raw(">").Text(FEmptyText).Raw("</td></tr>");
  for (const TRow& row : FRows) {
    W.Raw("<tr>");
    for (const std::string& text : row) W.Raw("<td").Attr("class", cell).Raw(">").Text(text).Raw("</td>");
    W.Raw("</tr>");
  }
  W.Raw("</tbody></table>");
}
