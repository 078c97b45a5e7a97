// Saving a layout keeps the order in which its properties were read: a file opened and saved
// unchanged gives the same bytes, and an edit changes only its own lines.
#pragma once

#include <string>

// Written is a layout as the writer writes it (properties in class order); answers it with each
// object's properties in the order Original (the text read) had them. A property that Original
// lacks follows the written property before it. Original that does not parse leaves Written as it is.
std::string KeepPropertyOrder(const std::string& Original, const std::string& Written);
