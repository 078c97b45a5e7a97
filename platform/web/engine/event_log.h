// The engine's log of what went wrong while a session's request ran (a handler's error), one line
// each, through the server's log (stderr until a server sets a sink). A line keeps its UTF-8 text
// and escapes every control and line separator (LogText), so text typed in a page cannot forge
// lines.
#pragma once

#include <functional>
#include <string>

// Replaces the sink; once it returns, no thread calls the previous one any more.
void SetEventLog(std::function<void(const std::string&)> Sink);
void LogEvent(const std::string& Line);
