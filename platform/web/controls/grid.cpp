#include "web/controls/grid.h"

#include "rtl/typinfo.h"

const TClassInfo& TIWGrid::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TIWGrid>("TIWGrid", &TIWControl::StaticClassInfo())
                                     .Prop("Caption", &TIWGrid::Caption, &TIWGrid::SetCaption)
                                     .Default(std::string())
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TIWGrid)

void TIWGrid::RenderContent(THtmlWriter& W) const {
  W.Raw("<table style=\"border-collapse:collapse;width:100%\">");
  if (!FCaption.empty()) W.Raw("<caption style=\"text-align:left\">").Text(FCaption).Raw("</caption>");
  W.Raw("<thead><tr>");
  for (const std::string& column : FColumns)
    W.Raw("<th scope=\"col\" style=\"text-align:left;border-bottom:1px solid #888;padding:2px 6px\">").Text(column).Raw("</th>");
  W.Raw("</tr></thead><tbody>");
  for (const auto& row : FRows) {
    W.Raw("<tr>");
    for (const std::string& cell : row) W.Raw("<td style=\"padding:2px 6px;vertical-align:top\">").Text(cell).Raw("</td>");
    W.Raw("</tr>");
  }
  W.Raw("</tbody></table>");
}
