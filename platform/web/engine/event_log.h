// The engine's log of what went wrong while a session's request ran (a handler's error), one line
// each, through the server's log sink (stderr until a server sets one). A line never carries a
// control character, so text typed in a page cannot forge lines.
#pragma once

#include <functional>
#include <string>

void SetEventLog(std::function<void(const std::string&)> Sink);
void LogEvent(const std::string& Line);
