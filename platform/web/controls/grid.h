// TIWGrid: a read-only table of text cells with a caption and column headers, rendered as an
// HTML table (caption, header cells with scope="col"), so a screen reader names each cell by its
// column; the text of every cell is escaped.
#pragma once

#include <string>
#include <vector>

#include "web/engine/control.h"

class TIWGrid : public TIWControl {
  KEL_CLASS
 public:
  explicit TIWGrid(TComponent* AOwner) : TIWControl(AOwner) {}
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value) { SetOwn(FCaption, Value); }
  const std::vector<std::string>& Columns() const { return FColumns; }
  void SetColumns(std::vector<std::string> Value) { SetOwn(FColumns, Value); }
  // One vector of cell texts per row, as many as there are columns.
  const std::vector<std::vector<std::string>>& Rows() const { return FRows; }
  void SetRows(std::vector<std::vector<std::string>> Value) { SetOwn(FRows, Value); }
  bool TracksChanges() const override { return true; }

 protected:
  void RenderContent(THtmlWriter& W) const override;
  std::string ExtraStyle() const override { return "overflow:auto;"; }

 private:
  std::string FCaption;
  std::vector<std::string> FColumns;
  std::vector<std::vector<std::string>> FRows;
};
