#include "web/engine/server.h"

#include <sodium.h>

#include <charconv>
#include <mutex>

#include "web/engine/application.h"
#include "web/engine/form_data.h"
#include "web/http/session_store.h"
#include "web/engine/internal_files.h"
#include "web/engine/request_cycle.h"

namespace {

const char* const kRuntimeResources[][2] = {{"kel_js", "/files/kel.js"}, {"kel_css", "/files/kel.css"}};

THttpResponse Plain(int status, std::string text) {
  THttpResponse r;
  r.Status = status;
  r.ContentType = "text/plain; charset=utf-8";
  r.Body = std::move(text);
  r.Headers.emplace_back("X-Content-Type-Options", "nosniff");
  return r;
}

THttpResponse SeeOther() {
  THttpResponse r;
  r.Status = 303;
  r.Headers.emplace_back("Location", "/");
  r.Headers.emplace_back("Cache-Control", "no-store");
  return r;
}

void PageHeaders(THttpResponse& r) {
  r.Headers.emplace_back("Cache-Control", "no-store");
  r.Headers.emplace_back("X-Frame-Options", "DENY");
  r.Headers.emplace_back("X-Content-Type-Options", "nosniff");
  r.Headers.emplace_back("Referrer-Policy", "same-origin");
}

bool SameToken(const std::string& a, const std::string& b) {
  return a.size() == b.size() && !a.empty() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

// The event a POST body describes: _csrf, _page, _control, _event, _arg and v.<control> values.
struct PostedEvent {
  std::string Token;
  TPageEvent Event;
};

PostedEvent ParseEvent(const std::string& body) {
  PostedEvent posted;
  for (auto& [name, value] : DecodeFormData(body)) {
    if (name == "_csrf") posted.Token = value;
    else if (name == "_page") std::from_chars(value.data(), value.data() + value.size(), posted.Event.PageId);
    else if (name == "_control") posted.Event.Control = value;
    else if (name == "_event") posted.Event.Event = value;
    else if (name == "_arg") posted.Event.Arg = value;
    else if (name.starts_with("v.")) posted.Event.Values.emplace_back(name.substr(2), std::move(value));
  }
  return posted;
}

}  // namespace

struct TIWServer::TImpl {
  TIWServerOptions Options;
  TSessionStore Sessions;
  std::unique_ptr<THttpServer> Http;

  explicit TImpl(TIWServerOptions options)
      : Options(std::move(options)),
        Sessions(TSessionStoreOptions{Options.SessionTimeout, Options.MaxSessions, {}},
                 [] { return std::make_unique<TIWApplication>(); }) {}

  THttpResponse File(const THttpRequest& req) {
    if (req.Method != "GET" && req.Method != "HEAD") return Plain(405, "Method Not Allowed");
    auto file = FindInternalFile(req.Path);
    if (!file) return Plain(404, "Not Found");
    THttpResponse r;
    r.ContentType = file->ContentType;
    r.Body = std::string(file->Bytes);
    r.Headers.emplace_back("Cache-Control", file->Cacheable ? "public, max-age=31536000, immutable" : "no-cache");
    r.Headers.emplace_back("X-Content-Type-Options", "nosniff");
    return r;
  }

  std::string Cookie(const std::string& id, bool clear = false) const {
    return SessionCookieHeader(SessionCookie, clear ? std::string() : id);
  }

  // Runs Work with the request's session locked; a GET may start a new session.
  THttpResponse WithSession(const THttpRequest& req, bool mayCreate,
                            const std::function<THttpResponse(TIWApplication&)>& work) {
    std::shared_ptr<TWebSession> session = Sessions.Find(req.Cookie(SessionCookie));
    bool created = false;
    if (session == nullptr) {
      if (!mayCreate) return SeeOther();  // an expired session's event runs nothing
      session = Sessions.Create();
      if (session == nullptr) return Plain(503, "The server has too many sessions. Try again later.");
      created = true;
    }
    auto& app = static_cast<TIWApplication&>(*session);
    THttpResponse response;
    {
      std::lock_guard lock(session->Lock());
      response = work(app);
      if (app.Terminated()) {
        Sessions.Remove(session->Id());
        response.Headers.emplace_back("Set-Cookie", Cookie("", true));
        return response;
      }
      if (app.RenewRequested()) {
        Sessions.Renew(*session);
        created = true;
      }
      // The id is read under the session's lock: a renewal elsewhere changes it only there.
      if (created) response.Headers.emplace_back("Set-Cookie", Cookie(session->Id()));
    }
    return response;
  }

  THttpResponse Page(const THttpRequest& req) {
    return WithSession(req, true, [](TIWApplication& app) {
      THttpResponse r;
      r.ContentType = "text/html; charset=utf-8";
      r.Body = RenderActivePage(app);
      PageHeaders(r);
      return r;
    });
  }

  THttpResponse Event(const THttpRequest& req, bool async) {
    PostedEvent posted = ParseEvent(req.Body);
    return WithSession(req, false, [&](TIWApplication& app) {
      if (!SameToken(posted.Token, app.CsrfToken())) return Plain(403, "Forbidden");
      if (!async) {
        RunPageEvent(app, posted.Event);
        return SeeOther();
      }
      THttpResponse r;
      r.ContentType = "application/json";
      r.Body = RunAsyncEvent(app, posted.Event);
      PageHeaders(r);
      return r;
    });
  }

  THttpResponse Route(const THttpRequest& req) {
    if (req.Path.starts_with("/files/")) return File(req);
    if (req.Path == "/") {
      if (req.Method == "POST") return Event(req, false);
      return Page(req);
    }
    if (req.Path == "/async") {
      if (req.Method != "POST") return Plain(405, "Method Not Allowed");
      return Event(req, true);
    }
    return Plain(404, "Not Found");
  }
};

TIWServer::TIWServer(TIWServerOptions Options) : FImpl(std::make_unique<TImpl>(std::move(Options))) {
  for (const auto& [resource, url] : kRuntimeResources) RegisterInternalFile(resource, url);
}

TIWServer::~TIWServer() { Stop(); }

void TIWServer::Start() {
  THttpServerOptions http;
  http.Address = FImpl->Options.Address;
  http.Port = FImpl->Options.Port;
  http.Threads = FImpl->Options.Threads;
  http.AccessLog = FImpl->Options.AccessLog;
  FImpl->Http = std::make_unique<THttpServer>(http, [this](const THttpRequest& req) { return Handle(req); });
  FImpl->Http->Start();
}

void TIWServer::Stop() {
  if (FImpl->Http) FImpl->Http->Stop();
}

std::uint16_t TIWServer::Port() const { return FImpl->Http ? FImpl->Http->Port() : 0; }

std::size_t TIWServer::SessionCount() const { return FImpl->Sessions.Count(); }

THttpResponse TIWServer::Handle(const THttpRequest& Request) { return FImpl->Route(Request); }

void TIWServer::AddInternalFile(const std::string& Resource, const std::string& URL) {
  RegisterInternalFile(Resource, URL);
}
