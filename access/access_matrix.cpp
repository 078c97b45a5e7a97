#include "access/access_matrix.h"

#include <algorithm>

#include "rtl/typinfo.h"

namespace {
constexpr int kCell = 18;        // a cell's side
constexpr int kLabels = 180;     // the width of the row labels
constexpr int kHeader = 130;     // the height of the slanted column labels
constexpr int kSection = 22;     // the height of a section's band
constexpr const char* kDirectFill = "#1f4e9c";
constexpr const char* kRing = "#b3541e";

std::string Section(const std::string& Group) { return Group.empty() ? "In no group" : "Group " + Group; }

std::string UserLabel(const TkelAccessUser& User) { return User.Enabled ? User.UserName : User.UserName + " (disabled)"; }
}  // namespace

std::string DescribeSources(const TkelAccessSources& Sources) {
  std::string groups;
  for (const std::string& group : Sources.Groups) groups += (groups.empty() ? "" : ", ") + group;
  if (Sources.Direct && !groups.empty()) return "direct and through " + groups;
  if (Sources.Direct) return "direct";
  return groups.empty() ? "" : "through " + groups;
}

const TClassInfo& TIWAccessMatrix::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TIWAccessMatrix>("TIWAccessMatrix", &TIWControl::StaticClassInfo()).Build();
  return info;
}
KEL_REGISTER_CLASS(TIWAccessMatrix)

void TIWAccessMatrix::SetContent(std::string Caption, std::vector<std::string> Columns, std::vector<TAccessMatrixRow> Rows) {
  FCaption = std::move(Caption);
  FColumns = std::move(Columns);
  FRows = std::move(Rows);
  Changed();
}

void TIWAccessMatrix::RenderContent(THtmlWriter& W) const {
  W.Raw("<p style=\"margin:2px 0\">").Text(FCaption).Raw("</p>");
  if (FRows.empty()) return;
  W.Raw("<p style=\"margin:2px 0;font-size:90%\" aria-hidden=\"true\">")
      .Raw("<svg width=\"14\" height=\"14\"><rect x=\"2\" y=\"2\" width=\"10\" height=\"10\" fill=\"")
      .Raw(kDirectFill)
      .Raw("\"/></svg> direct &#160; <svg width=\"14\" height=\"14\"><circle cx=\"7\" cy=\"7\" r=\"5\" fill=\"none\" stroke=\"")
      .Raw(kRing)
      .Raw("\" stroke-width=\"2\"/></svg> through a group &#160; both: a ring around a square</p>");
  RenderPicture(W);
  RenderTable(W);
}

void TIWAccessMatrix::RenderPicture(THtmlWriter& W) const {
  int sections = 0;
  for (std::size_t r = 0; r < FRows.size(); ++r)
    if (r == 0 || FRows[r].Section != FRows[r - 1].Section) ++sections;
  const int width = kLabels + static_cast<int>(FColumns.size()) * kCell + kHeader;
  const int height = kHeader + sections * kSection + static_cast<int>(FRows.size()) * kCell + 4;
  const std::string detail = Name() + "_detail";
  const std::string focus = W.StyleClass("outline:3px solid #000;outline-offset:1px", "", ":focus");
  W.Raw("<p style=\"margin:2px 0;min-height:1.3em\"").Attr("id", detail).Raw("></p>");
  W.Raw("<svg role=\"group\" data-kel-grid=\"1\"")
      .Attr("data-kel-detail", detail)
      .Attr("aria-label", FCaption + ". Arrow keys move between the held permissions.")
      .Attr("width", width)
      .Attr("height", height)
      .Raw(" style=\"font:12px sans-serif;display:block\">");
  // The column labels, slanted so that long names fit above narrow columns.
  for (std::size_t c = 0; c < FColumns.size(); ++c) {
    const int x = kLabels + static_cast<int>(c) * kCell + kCell / 2;
    W.Raw("<text aria-hidden=\"true\" fill=\"#000\"")
        .Attr("transform", "translate(" + std::to_string(x) + "," + std::to_string(kHeader - 4) + ") rotate(-55)")
        .Raw(">")
        .Text(FColumns[c])
        .Raw("</text>");
  }
  int y = kHeader;
  bool first = true;
  for (std::size_t r = 0; r < FRows.size(); ++r) {
    const TAccessMatrixRow& row = FRows[r];
    if (r == 0 || row.Section != FRows[r - 1].Section) {
      W.Raw("<rect x=\"0\"").Attr("y", y).Attr("width", width).Attr("height", kSection - 2).Raw(" fill=\"#e8eef7\"/>");
      W.Raw("<text aria-hidden=\"true\" x=\"4\" fill=\"#000\" font-weight=\"bold\"").Attr("y", y + 15).Raw(">").Text(Section(row.Section)).Raw("</text>");
      y += kSection;
    }
    if (r % 2 == 1) W.Raw("<rect x=\"0\" fill=\"#f4f4f4\"").Attr("y", y).Attr("width", width).Attr("height", kCell).Raw("/>");
    W.Raw("<text aria-hidden=\"true\" x=\"12\" fill=\"#000\"").Attr("y", y + 13).Raw(">").Text(UserLabel(row.User)).Raw("</text>");
    for (std::size_t c = 0; c < row.Cells.size() && c < FColumns.size(); ++c) {
      const TkelAccessSources& sources = row.Cells[c];
      if (sources.Empty()) continue;
      const int x = kLabels + static_cast<int>(c) * kCell;
      const std::string label = UserLabel(row.User) + ", " + FColumns[c] + ": " + DescribeSources(sources);
      W.Raw("<g role=\"img\" data-kel-cell=\"1\"")
          .Attr("class", focus)
          .Attr("data-row", static_cast<long long>(r))
          .Attr("data-col", static_cast<long long>(c))
          .Attr("tabindex", first ? 0 : -1)
          .Attr("aria-label", label)
          .Raw("><title>")
          .Text(label)
          .Raw("</title><rect fill=\"transparent\"")
          .Attr("x", x)
          .Attr("y", y)
          .Attr("width", kCell)
          .Attr("height", kCell)
          .Raw("/>");
      first = false;
      if (sources.Direct)
        W.Raw("<rect").Attr("x", x + 5).Attr("y", y + 5).Attr("width", kCell - 10).Attr("height", kCell - 10).Attr("fill", kDirectFill).Raw("/>");
      if (!sources.Groups.empty())
        W.Raw("<circle fill=\"none\" stroke-width=\"2\"")
            .Attr("stroke", kRing)
            .Attr("cx", x + kCell / 2)
            .Attr("cy", y + kCell / 2)
            .Attr("r", kCell / 2 - 2)
            .Raw("/>");
      W.Raw("</g>");
    }
    y += kCell;
  }
  W.Raw("</svg>");
}

void TIWAccessMatrix::RenderTable(THtmlWriter& W) const {
  const std::string cell = W.StyleClass("border:1px solid #ccc;padding:1px 4px;text-align:left;white-space:nowrap");
  W.Raw("<details><summary>The matrix as a table</summary><table style=\"border-collapse:collapse\"><caption style=\"text-align:left\">")
      .Text(FCaption)
      .Raw("</caption><thead><tr><th scope=\"col\"")
      .Attr("class", cell)
      .Raw(">User</th><th scope=\"col\"")
      .Attr("class", cell)
      .Raw(">Section</th>");
  for (const std::string& column : FColumns) W.Raw("<th scope=\"col\"").Attr("class", cell).Raw(">").Text(column).Raw("</th>");
  W.Raw("</tr></thead><tbody>");
  for (const TAccessMatrixRow& row : FRows) {
    W.Raw("<tr><th scope=\"row\"").Attr("class", cell).Raw(">").Text(UserLabel(row.User)).Raw("</th><td").Attr("class", cell).Raw(">").Text(Section(row.Section)).Raw("</td>");
    for (const TkelAccessSources& sources : row.Cells) W.Raw("<td").Attr("class", cell).Raw(">").Text(DescribeSources(sources)).Raw("</td>");
    W.Raw("</tr>");
  }
  W.Raw("</tbody></table></details>");
}
