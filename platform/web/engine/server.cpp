#include "web/engine/server.h"

#include <sodium.h>

#include <cctype>
#include <functional>
#include <string_view>

#include "data/marker_scope.h"
#include "rtl/layout_fonts.h"
#include "web/engine/application.h"
#include "web/engine/event_log.h"
#include "web/engine/internal_files.h"
#include "web/engine/page_renderer.h"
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

// An unknown address is answered with a page in the pages' look that leads back to the start.
THttpResponse NotFound() {
  THttpResponse r;
  r.Status = 404;
  r.ContentType = "text/html; charset=utf-8";
  r.Body = RenderNotFoundDocument();
  PageHeaders(r);
  return r;
}

bool SameToken(const std::string& a, const std::string& b) {
  return a.size() == b.size() && !a.empty() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

// A POST that a browser sends from a page of another site carries that site's Origin. One without
// Origin (older browsers, other clients) is left to the CSRF token.
bool FromOwnOrigin(const THttpRequest& req) {
  const std::string origin = req.Header("Origin");
  if (origin.empty()) return true;
  const std::string host = req.Header("Host");
  return !host.empty() && (origin == "http://" + host || origin == "https://" + host);
}

// The answer to a request whose handling raised: the browser learns only that it failed, the log
// says what it was. Called in the catch block of the exception.
THttpResponse Failed(const char* what) {
  std::string reason = "unknown exception";
  try {
    throw;
  } catch (const std::exception& e) {
    reason = e.what();
  } catch (...) {
  }
  LogEvent(std::string("internal error in ") + what + ": " + reason);
  return Plain(500, "Internal Server Error");
}

// What a request of a session does once its turn comes.
enum class TSessionWork { Page, Event, PartialEvent, AsyncEvent, Download };

constexpr std::string_view kDownloadPath = "/download/";

// The name a browser saves a download under, in a header that quotes it: nothing but plain
// characters, so it can neither end the header's quote nor name a path.
std::string SafeFileName(std::string name) {
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') c = '_';
  return name.empty() ? "download" : name;
}

// A signed-in session the store ended on its own, in the session's last turn: the server's log
// line for one ended at the per-user cap, and the session guard's word on either.
void SessionEnded(TWebSession& Session, TIWSessionEnd Why) {
  TIWApplication& app = Session.App();
  if (Why == TIWSessionEnd::UserSessionCap)
    LogEvent("session ended: its user signed in once more at the cap of sessions per user: " + app.LogUser());
  TIWSessionGuard* guard = app.Guard();
  if (guard == nullptr) return;
  TIWApplicationScope scope(app);
  try {
    guard->Ended(app, Why);
  } catch (const std::exception& e) {
    LogEvent(std::string("The session guard failed as its session ended: ") + e.what());
  }
}

THttpResponse Json(std::string body) {
  THttpResponse r;
  r.ContentType = "application/json";
  r.Body = std::move(body);
  PageHeaders(r);
  return r;
}

// The answer to a click sent in the background whose page has to be loaded again.
THttpResponse Reload() { return Json(R"({"reload":true})"); }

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
        Sessions(TSessionStoreOptions{Options.SessionTimeout, Options.MaxSessions, {}, Options.GuestSessionTimeout,
                                      Options.MaxGuestSessions, Options.MaxGuestSessionsPerAddress,
                                      Options.MaxSessionsPerUser, SessionEnded},
                 [this] { return std::make_unique<TWebSession>(Pool, std::max<std::size_t>(1, Options.MaxQueuedRequests)); }) {}

  THttpResponse File(const THttpRequest& req) {
    if (req.Method != "GET" && req.Method != "HEAD") return Plain(405, "Method Not Allowed");
    auto file = FindInternalFile(req.Path);
    if (!file) return NotFound();
    THttpResponse r;
    // A file the browser has already (kel.js and kel.css are revalidated on every page) is
    // answered 304 without its bytes.
    if (StillFresh(*file, req.Header("If-None-Match"))) {
      r.Status = 304;
    } else {
      r.ContentType = file->ContentType;
      r.Body = std::string(file->Bytes);
    }
    r.Headers.emplace_back("ETag", file->ETag);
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

  // The active page's download, streamed; the session goes back to its page when the guard sent
  // it elsewhere or the page offers none.
  static THttpResponse Download(TIWApplication& app, const THttpRequest& req) {
    std::optional<TIWDownload> download = RunDownload(app, req.Path.substr(kDownloadPath.size()));
    if (app.Terminated()) return SeeOther();
    if (!download || !download->Stream) return Plain(404, "Not Found");
    THttpResponse r;
    r.ContentType = download->ContentType;
    r.Stream = std::move(download->Stream);
    r.Headers.emplace_back("Content-Disposition", "attachment; filename=\"" + SafeFileName(download->FileName) + "\"");
    PageHeaders(r);
    return r;
  }

  THttpResponse Page(TIWApplication& app) {
    THttpResponse r;
    r.ContentType = "text/html; charset=utf-8";
    r.Body = RenderActivePage(app);
    PageHeaders(r);
    return r;
  }

  // Nothing when a handler deferred the event: Defer has handed it on, and it is answered later.
  std::optional<THttpResponse> Event(const std::shared_ptr<TWebSession>& session, const std::string& body,
                                     TSessionWork work, bool created, const THttpResponder& responder) {
    TIWApplication& app = session->App();
    std::optional<TPostedEvent> posted = ParsePostedEvent(body);
    if (!posted) return Plain(400, "Bad Request");
    if (!SameToken(posted->Token, app.CsrfToken())) return Plain(403, "Forbidden");
    if (work != TSessionWork::AsyncEvent) {
      // A click in the background runs as a full post does, and is answered with what to patch.
      THttpResponse answer = SeeOther();
      if (work == TSessionWork::PartialEvent) {
        answer = Json(RunPartialEvent(app, posted->Event));
        // A patched page would keep a CSRF token that the sign-in replaces.
        if (app.RenewPending()) answer = Reload();
      } else {
        RunPageEvent(app, posted->Event);
      }
      if (auto start = app.TakeDeferred()) {
        Defer(session, std::move(start), created, responder, work == TSessionWork::PartialEvent ? Reload() : SeeOther());
        return std::nullopt;
      }
      return answer;
    }
    // An async event is answered as a click in the background is.
    THttpResponse answer = Json(RunAsyncEvent(app, posted->Event));
    return app.RenewPending() ? Reload() : answer;
  }

  // The session's queue waits, holding no thread, while the deferred work runs; the work's resume
  // runs the rest of the event in the session's turn and answers the request as any event's.
  // Done: the answer once the rest has run.
  void Defer(const std::shared_ptr<TWebSession>& session, std::function<void(TIWResume)> start, bool created,
             const THttpResponder& responder, THttpResponse done) {
    auto release = session->Queue().Hold();
    session->SetBusy(true);
    TIWResume resume = [this, release = std::move(release), session, created, responder,
                        done = std::move(done)](std::function<void()> rest) {
      TSerialQueue::TItem item;
      item.Run = [this, session, created, responder, done, rest = std::move(rest)] {
        session->SetBusy(false);
        THttpResponse response;
        try {
          if (Stopping) {
            response = Busy("The server is stopping.");
          } else {
            ContinuePageEvent(session->App(), rest);
            response = Finish(*session, done, created);
          }
        } catch (...) {
          response = Failed("a deferred event");
        }
        responder.Send(std::move(response));
      };
      // The session ended while the deferred work ran (a guest made way for newer ones).
      item.Abandon = [responder] { responder.Send(Ended()); };
      release(std::move(item));
    };
    start(std::move(resume));
  }

  // On a worker, in the session's turn: the request itself, then what it asked of the session
  // (ending it, a new id after sign-in). Nothing for an event answered later.
  std::optional<THttpResponse> RunInSession(const std::shared_ptr<TWebSession>& session, TSessionWork work,
                                            const THttpRequest& req, bool created, const THttpResponder& responder) {
    if (Stopping) return Busy("The server is stopping.");
    TIWApplication& app = session->App();
    app.SetClientAddress(req.RemoteAddress);
    if (work == TSessionWork::Download) return Finish(*session, Download(app, req), created);
    if (work == TSessionWork::Page) {
      THttpResponse page = Page(app);
      // A guard that ended the session before the rendering: the browser starts anew.
      return Finish(*session, app.Terminated() ? SeeOther() : std::move(page), created);
    }
    std::optional<THttpResponse> response = Event(session, req.Body, work, created, responder);
    if (!response) return std::nullopt;
    return Finish(*session, std::move(*response), created);
  }

  THttpResponse Finish(TWebSession& session, THttpResponse response, bool created) {
    TIWApplication& app = session.App();
    response.LogUser = app.LogUser();
    if (app.Terminated()) {
      // Ends the session: requests still queued behind this one are answered Ended() unrun.
      Sessions.Remove(session.Id());
      response.Headers.emplace_back("Set-Cookie", Cookie(""));
      return response;
    }
    if (app.RenewRequested()) {
      if (Sessions.Renew(session, app.LogUser()).empty()) {
        Sessions.Remove(session.Id());
        THttpResponse full = Busy("The server has too many sessions. Try again later.");
        full.Headers.emplace_back("Set-Cookie", Cookie(""));
        return full;
      }
      app.RenewCsrfToken();
      session.Queue().SetLane(TLane::SignedIn);
      created = true;
    }
    if (created) response.Headers.emplace_back("Set-Cookie", Cookie(session.Id()));
    if (TIWSessionGuard* guard = app.Guard()) {
      TIWApplicationScope scope(app);
      try {
        guard->AfterRequest(app);
      } catch (const std::exception& e) {
        LogEvent(std::string("The session guard failed after a request: ") + e.what());
      }
    }
    return response;
  }

  // On the thread that read the request: finds (or for a GET starts) the session and queues the request in it. Only
  // the store's and the queue's own short locks are taken here; no handler runs.
  void Enqueue(THttpRequest& req, TSessionWork work, const THttpResponder& responder) {
    std::shared_ptr<TWebSession> session = Sessions.Find(req.Cookie(SessionCookie));
    bool created = false;
    if (session == nullptr) {
      // A POST of an unknown or expired session runs nothing.
      if (work != TSessionWork::Page) return responder.Send(SeeOther());
      session = Sessions.Create(req.RemoteAddress);
      if (session == nullptr) return responder.Send(Plain(503, "The server has too many sessions. Try again later."));
      created = true;
    }
    TSerialQueue::TItem item;
    item.Run = [this, session, work, req = std::move(req), created, responder] {
      std::optional<THttpResponse> response;
      try {
        // The request's many checks for changed tables look at each database file once.
        const TMarkerScope Looks;
        response = RunInSession(session, work, req, created, responder);
      } catch (...) {
        response = Failed("a request");
      }
      if (response) responder.Send(std::move(*response));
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
    if (req.Method == "POST" && !FromOwnOrigin(req)) return responder.Send(Plain(403, "Forbidden"));
    if (req.Path == "/") return Enqueue(req, req.Method == "POST" ? TSessionWork::Event : TSessionWork::Page, responder);
    if (req.Path.starts_with(kDownloadPath)) {
      if (req.Method != "GET" && req.Method != "HEAD") return responder.Send(Plain(405, "Method Not Allowed"));
      return Enqueue(req, TSessionWork::Download, responder);
    }
    if (req.Path == "/async" || req.Path == "/partial") {
      if (req.Method != "POST") return responder.Send(Plain(405, "Method Not Allowed"));
      return Enqueue(req, req.Path == "/async" ? TSessionWork::AsyncEvent : TSessionWork::PartialEvent, responder);
    }
    responder.Send(NotFound());
  }
};

TIWServer::TIWServer(TIWServerOptions Options) : FImpl(std::make_unique<TImpl>(std::move(Options))) {
  for (const auto& [resource, url] : kRuntimeResources) RegisterInternalFile(resource, url);
  // kel.css names them under @font-face.
  for (const TLayoutFont& font : LayoutFonts()) RegisterInternalFile(font.Resource, std::string("/files/fonts/") + font.FileName);
}

TIWServer::~TIWServer() { Stop(); }

void TIWServer::Start() {
  FImpl->Stopping = false;
  FImpl->Http = std::make_unique<THttpServer>(
      FImpl->Options, [Impl = FImpl.get()](THttpRequest req, THttpResponder responder) { Impl->Route(req, responder); });
  FImpl->Http->Start();
  // The engine's lines go the access log's way, off the answering path.
  SetEventLog([Http = FImpl->Http.get()](const std::string& line) { Http->Log(line); });
}

// Requests still queued are answered 503 at their turn without running; the transport's Stop
// returns once every request it handed on is answered.
void TIWServer::Stop() {
  FImpl->Stopping = true;
  if (!FImpl->Http) return;
  SetEventLog(FImpl->Options.AccessLog);
  FImpl->Http->Stop();
}

std::uint16_t TIWServer::Port() const { return FImpl->Http ? FImpl->Http->Port() : 0; }

std::size_t TIWServer::SessionCount() const { return FImpl->Sessions.Count(); }

std::size_t TIWServer::GuestSessionCount() const { return FImpl->Sessions.GuestCount(); }

void TIWServer::AddInternalFile(const std::string& Resource, const std::string& URL) {
  RegisterInternalFile(Resource, URL);
}
