#include "web/engine/server.h"

#include <sodium.h>

#include <charconv>
#include <functional>

#include "web/engine/application.h"
#include "web/engine/form_data.h"
#include "web/engine/internal_files.h"
#include "web/engine/request_cycle.h"
#include "web/engine/session_store.h"
#include "web/engine/worker_pool.h"

namespace {

const char* const kRuntimeResources[][2] = {
    {"kel_js", "/files/kel.js"}, {"kel_css", "/files/kel.css"}, {"kel_icon", "/files/kel-icon.svg"}};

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

THttpResponse Busy(std::string text) {
  THttpResponse r = Plain(503, std::move(text));
  r.Headers.emplace_back("Retry-After", "1");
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

// What a request of a session does once its turn comes.
enum class TSessionWork { Page, Event, PartialEvent, AsyncEvent };

}  // namespace

struct TIWServer::TImpl {
  TIWServerOptions Options;
  // Declared before the sessions: their queues submit to it, and it runs what is left when it goes.
  TWorkerPool Pool;
  TSessionStore Sessions;
  std::unique_ptr<THttpServer> Http;
  std::atomic<bool> Stopping{false};

  explicit TImpl(TIWServerOptions options)
      : Options(std::move(options)),
        Pool(Options.Workers, Options.GuestWorkers),
        Sessions(TSessionStoreOptions{Options.SessionTimeout, Options.MaxSessions, {}},
                 [this] { return std::make_unique<TWebSession>(Pool, std::max<std::size_t>(1, Options.MaxQueuedRequests)); }) {}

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

  static std::string Cookie(const std::string& id) { return SessionCookieHeader(SessionCookie, id); }

  // The answer to a request of a session that ended before the request's turn came: as for an
  // unknown session, it is sent to GET /, which starts a new one.
  static THttpResponse Ended() {
    THttpResponse r = SeeOther();
    r.Headers.emplace_back("Set-Cookie", Cookie(""));
    return r;
  }

  THttpResponse Page(TIWApplication& app) {
    THttpResponse r;
    r.ContentType = "text/html; charset=utf-8";
    r.Body = RenderActivePage(app);
    PageHeaders(r);
    return r;
  }

  THttpResponse Event(TIWApplication& app, const std::string& body, TSessionWork work) {
    PostedEvent posted = ParseEvent(body);
    if (!SameToken(posted.Token, app.CsrfToken())) return Plain(403, "Forbidden");
    if (work == TSessionWork::Event) {
      RunPageEvent(app, posted.Event);
      return SeeOther();
    }
    THttpResponse r;
    r.ContentType = "application/json";
    r.Body = work == TSessionWork::PartialEvent ? RunPartialEvent(app, posted.Event) : RunAsyncEvent(app, posted.Event);
    PageHeaders(r);
    return r;
  }

  // On a worker, in the session's turn: the request itself, then what it asked of the session
  // (ending it, a new id after sign-in).
  THttpResponse RunInSession(TWebSession& session, TSessionWork work, const std::string& body, bool created) {
    if (Stopping) return Busy("The server is stopping.");
    TIWApplication& app = session.App();
    THttpResponse response = work == TSessionWork::Page ? Page(app) : Event(app, body, work);
    // A patched page would keep an ended session's or a replaced CSRF token: it is loaded again.
    if (work == TSessionWork::PartialEvent && response.Status == 200 && (app.Terminated() || app.RenewRequested()))
      response.Body = R"({"reload":true})";
    if (app.Terminated()) {
      // Ends the session: requests still queued behind this one are answered Ended() unrun.
      Sessions.Remove(session.Id());
      response.Headers.emplace_back("Set-Cookie", Cookie(""));
      return response;
    }
    if (app.RenewRequested()) {
      Sessions.Renew(session);
      app.RenewCsrfToken();
      session.Queue().SetLane(TLane::SignedIn);
      created = true;
    }
    if (created) response.Headers.emplace_back("Set-Cookie", Cookie(session.Id()));
    return response;
  }

  // On an I/O thread: finds (or for a GET starts) the session and queues the request in it. Only
  // the store's and the queue's own short locks are taken here; no handler runs.
  void Enqueue(THttpRequest& req, TSessionWork work, const THttpResponder& responder) {
    std::shared_ptr<TWebSession> session = Sessions.Find(req.Cookie(SessionCookie));
    bool created = false;
    if (session == nullptr) {
      // A POST of an unknown or expired session runs nothing.
      if (work != TSessionWork::Page) return responder.Send(SeeOther());
      session = Sessions.Create();
      if (session == nullptr) return responder.Send(Plain(503, "The server has too many sessions. Try again later."));
      created = true;
    }
    TSerialQueue::TItem item;
    item.Run = [this, session, work, body = std::move(req.Body), created, responder] {
      THttpResponse response;
      try {
        response = RunInSession(*session, work, body, created);
      } catch (...) {
        response = Plain(500, "Internal Server Error");
      }
      responder.Send(std::move(response));
    };
    item.Abandon = [responder] { responder.Send(Ended()); };
    switch (session->Queue().Post(std::move(item))) {
      case TSerialQueue::TPostResult::Queued: return;
      case TSerialQueue::TPostResult::Full: return responder.Send(Busy("Too many requests of this session. Try again later."));
      case TSerialQueue::TPostResult::Closed: return responder.Send(Ended());
    }
  }

  void Route(THttpRequest& req, const THttpResponder& responder) {
    if (Stopping) return responder.Send(Busy("The server is stopping."));
    if (req.Path.starts_with("/files/")) return responder.Send(File(req));
    if (req.Path == "/") return Enqueue(req, req.Method == "POST" ? TSessionWork::Event : TSessionWork::Page, responder);
    if (req.Path == "/async" || req.Path == "/partial") {
      if (req.Method != "POST") return responder.Send(Plain(405, "Method Not Allowed"));
      return Enqueue(req, req.Path == "/async" ? TSessionWork::AsyncEvent : TSessionWork::PartialEvent, responder);
    }
    responder.Send(Plain(404, "Not Found"));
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
  FImpl->Stopping = false;
  FImpl->Http = std::make_unique<THttpServer>(
      http, [Impl = FImpl.get()](THttpRequest req, THttpResponder responder) { Impl->Route(req, responder); });
  FImpl->Http->Start();
}

// Requests still queued are answered 503 at their turn without running; the transport's Stop
// returns once every request it handed on is answered.
void TIWServer::Stop() {
  FImpl->Stopping = true;
  if (FImpl->Http) FImpl->Http->Stop();
}

std::uint16_t TIWServer::Port() const { return FImpl->Http ? FImpl->Http->Port() : 0; }

std::size_t TIWServer::SessionCount() const { return FImpl->Sessions.Count(); }

void TIWServer::AddInternalFile(const std::string& Resource, const std::string& URL) {
  RegisterInternalFile(Resource, URL);
}
