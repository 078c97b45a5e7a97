// The HTML document of a page: its controls at their layout positions, the hidden event form with
// the session's CSRF token and the page's number, the error message (escaped), the lock that
// covers the page until it has loaded and while a submit is under way, and the browser runtime
// (/files/kel.js, /files/kel.css).
#pragma once

#include <string>

class TIWAppForm;

std::string RenderPageDocument(const TIWAppForm& Page, const std::string& CsrfToken, const std::string& Error);
std::string RenderErrorDocument(const std::string& Error);
