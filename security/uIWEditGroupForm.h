// uIWEditGroupForm: the page that adds or edits one group record.
#pragma once

#include <functional>
#include <string>

#include "object.h"

// A group was added, edited or deleted: the sender and the group's name.
using TkelGroupEvent = std::function<void(TObject* Sender, const std::string& GroupName)>;
