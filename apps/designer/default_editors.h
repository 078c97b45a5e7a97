// The designer's own property editors, for properties no package registered an editor for: text
// for integers, numbers and colours; drop-downs for booleans, enumerations, component references
// (the components of the open forms that fit the property's class) and events (the root's handler
// names); sets as [member, ...]; nested objects unfold under their row.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "designtime/property_editor.h"

// The registered editor for the property on the selection, else the designer's default by kind.
std::unique_ptr<TPropertyEditor> MakePropertyEditor(TDesigner& Designer, std::vector<TPersistent*> Objects,
                                                    const TPropInfo& Prop);

// The root's handlers: every name an event of the root or one of its components is bound to, sorted.
std::vector<std::string> HandlerNames(const TComponent& Root);

// A component reference's candidates: the components of the open forms that fit, named as a
// layout names them from Root (Form.Component for another form's).
using TComponentCandidates = std::function<std::vector<std::pair<std::string, TComponent*>>(
    const TComponent& Root, const TClassInfo& Class)>;
void SetComponentCandidates(TComponentCandidates Candidates);
