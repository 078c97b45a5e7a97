// Reading and writing components in the text streaming format (see stream_format.h).
//
// Reading creates the nested objects by registered class name, owned by the root and placed in
// their enclosing object (SetParentComponent), sets their published properties, resolves
// component references by name once the whole tree exists, binds event properties to published
// methods of the root, binds the root's published fields to the components of the same name, and
// then calls Loaded on each. Bad input raises EStreamError naming the line and leaves nothing
// half-built: the components created so far are destroyed and the root's fields are cleared.
//
// Writing stores a published property only when it is stored and differs from its default.
#pragma once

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
