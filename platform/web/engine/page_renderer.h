// The HTML document of a page: its controls at their layout positions, the hidden event form with
// the session's CSRF token and the page's number, the error message (escaped), the lock that
// covers the page until it has loaded and while a submit is under way, and the browser runtime
// (/files/kel.js, /files/kel.css).
#pragma once

#include <functional>
#include <string>

class TIWAppForm;

// TakeError answers the message to show once the controls have rendered, so that an error raised
// by a control's rendering is among it.
std::string RenderPageDocument(const TIWAppForm& Page, const std::string& CsrfToken,
                               const std::function<std::string()>& TakeError);
std::string RenderErrorDocument(const std::string& Error);
// The answer to an address the server does not know.
std::string RenderNotFoundDocument();
