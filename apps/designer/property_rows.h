// The object inspector's model: the rows of the published properties of the selected objects, in
// name order, each with the editor the inspector works through. With several objects selected a
// property is offered only when every one publishes it and its editor allows several (multi-select);
// the value is shown only when the editor's AllEqual says so. A nested object's properties
// (Font.Size, UserBindary.UserNameField) come under its row when its editor unfolds it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "designtime/property_editor.h"

struct TPropertyRow {
  std::string Path;  // "UserBindary.UserNameField"
  int Depth = 0;     // 0 for a property of the selected objects themselves
  std::shared_ptr<TPropertyEditor> Editor;
  TPropertyAttributes Attributes;
  // The shown text: the editor's value when AllEqual, else empty.
  std::string Shown() const;
};

std::vector<TPropertyRow> PropertyRows(TDesigner& Designer, const std::vector<TPersistent*>& Objects);

// The editor of the property at Path on the selection; EConvertError when the selection offers no
// such property.
std::unique_ptr<TPropertyEditor> PropertyEditorAt(TDesigner& Designer, const std::vector<TPersistent*>& Objects,
                                                  const std::string& Path);

// The drop-down entries the editor offers, sorted when it asks for that (ignoring case).
std::vector<std::string> PropertyValues(TPropertyEditor& Editor);
