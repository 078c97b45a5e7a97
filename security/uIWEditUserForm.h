// uIWEditUserForm: the page that adds or edits one user record.
#pragma once

#include <functional>
#include <string>

#include "object.h"

// A user was added, edited or deleted: the sender and the user's name.
using TkelUserEvent = std::function<void(TObject* Sender, const std::string& UserName)>;
