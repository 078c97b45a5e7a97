// Text as the server's log takes it: one line that a client's input can neither split nor forge,
// and that keeps what it can read (a user named "José" logs as José).
#pragma once

#include <string>
#include <string_view>

// Keeps valid UTF-8; writes C0 and C1 controls, DEL, U+2028 and U+2029 (line ends to some
// readers) and bytes that are not UTF-8 as escapes ("\x0a", "\u2028"), and a backslash as "\\",
// so an escape in the input cannot pass for one of these. A Field (one of a log line's
// space-separated parts) also escapes its spaces.
std::string LogText(std::string_view Text, bool Field = false);
