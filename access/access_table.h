// TIWAccessTable: a table of plain texts with a caption and column headers, as the access-review
// page lists a user's permissions and a permission's holders. It scrolls inside its size and is
// then a focusable region, so a keyboard user can scroll it too.
#pragma once

#include <string>
#include <vector>

#include "web/engine/control.h"

class TIWAccessTable : public TIWControl {
  KEL_CLASS
 public:
  explicit TIWAccessTable(TComponent* AOwner) : TIWControl(AOwner) {}

  using TRow = std::vector<std::string>;
  // The caption names the table for a screen reader; EmptyText is shown when there are no rows.
  void SetContent(std::string Caption, std::vector<std::string> Headers, std::vector<TRow> Rows, std::string EmptyText);
  const std::string& Caption() const { return FCaption; }
  const std::vector<TRow>& Rows() const { return FRows; }

 protected:
  void RenderAttributes(THtmlWriter& W) const override;
  void RenderContent(THtmlWriter& W) const override;
  std::string ExtraStyle() const override { return "overflow:auto;"; }

 private:
  std::string FCaption;
  std::vector<std::string> FHeaders;
  std::vector<TRow> FRows;
  std::string FEmptyText;
};
