// Reading and writing components in the text streaming format (see stream_format.h).
//
// Reading creates the nested objects by registered class name, owned by the root and placed in
// their enclosing object (SetParentComponent), sets their published properties, resolves
// component references by name once the whole tree exists, binds event properties to published
// methods of the root, binds the root's published fields to the components of the same name, and
// then calls Loaded on each. Bad input raises EStreamError naming the line and leaves nothing
// half-built: the components created so far are destroyed and the root's fields are cleared.
//
// A reference may name a component of another root as Root.Component (a page pointing at a data
// module's component); the reader asks the global component finders for the root. Reading into a
// designing root records handler names without binding them (the form designer has no code).
//
// Writing stores a published property only when it is stored and differs from its default.
#pragma once

#include <functional>
#include <string>

class TComponent;
class TClassInfo;

// Reads the object tree into an existing root; the text's top object must be of the root's class.
void ReadComponentText(const std::string& Text, TComponent& Root);
// Reads the layout resource named after the root's class (a page's design) into the root.
void ReadComponentResource(TComponent& Root);
// Creates the text's top object by class name (owned by Owner, which may be null) and reads it.
TComponent* CreateComponentFromText(const std::string& Text, TComponent* Owner);

std::string WriteComponentText(const TComponent& Root);

// The roots other layouts may refer to by name: a finder answers the root of that name, or null.
// The host registers its finders before any reading starts (finders are not locked).
using TFindGlobalComponent = std::function<TComponent*(const std::string& Name)>;
// Answers a handle for UnregisterFindGlobalComponentProc.
int RegisterFindGlobalComponentProc(TFindGlobalComponent Finder);
void UnregisterFindGlobalComponentProc(int Handle);
// The first finder's answer, or null.
TComponent* FindGlobalComponent(const std::string& Name);
