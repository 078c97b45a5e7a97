// TIWAccessMatrix: users by permissions as an SVG picture, the users in sections by group. A cell
// shows a direct grant (a filled square), a grant through a group (a ring) or both (a ring around
// a filled square); hovering or focusing it tells its sources, in its title and in the line under
// the picture. The cells are one tab stop that the arrow keys move (Home, End: the row's first and
// last), each read out with its sources. Below, the same content as a table, for whom a picture
// does not serve. The picture scrolls inside the control's size.
#pragma once

#include <string>
#include <vector>

#include "core_interface/effective_access.h"
#include "web/engine/control.h"

struct TAccessMatrixRow {
  std::string Section;  // the group, or "" for users in no group
  TkelAccessUser User;
  std::vector<TkelAccessSources> Cells;  // one per column
};

class TIWAccessMatrix : public TIWControl {
  KEL_CLASS
 public:
  explicit TIWAccessMatrix(TComponent* AOwner) : TIWControl(AOwner) {}

  void SetContent(std::string Caption, std::vector<std::string> Columns, std::vector<TAccessMatrixRow> Rows);
  const std::vector<std::string>& Columns() const { return FColumns; }
  const std::vector<TAccessMatrixRow>& Rows() const { return FRows; }

 protected:
  void RenderContent(THtmlWriter& W) const override;
  std::string ExtraStyle() const override { return "overflow:auto;"; }

 private:
  void RenderPicture(THtmlWriter& W) const;
  void RenderTable(THtmlWriter& W) const;
  std::string FCaption;
  std::vector<std::string> FColumns;
  std::vector<TAccessMatrixRow> FRows;
};

// "direct", "through staff", "direct and through staff, admins": where a permission comes from.
std::string DescribeSources(const TkelAccessSources& Sources);
