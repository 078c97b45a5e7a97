#include "audit/uIWAuditForm.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <regex>

#include "rtl/typinfo.h"

const TClassInfo& TIWAuditForm::StaticClassInfo() {
  using F = TIWAuditForm;
  static const TClassInfo info = TClassBuilder<F>("TIWAuditForm", &TIWAppForm::StaticClassInfo())
                                     .KEL_FIELD(F, rgHeader)
                                     .KEL_FIELD(F, lbTitle)
                                     .KEL_FIELD(F, rgFilters)
                                     .KEL_FIELD(F, lbActor)
                                     .KEL_FIELD(F, edActor)
                                     .KEL_FIELD(F, lbTarget)
                                     .KEL_FIELD(F, edTarget)
                                     .KEL_FIELD(F, lbAction)
                                     .KEL_FIELD(F, edAction)
                                     .KEL_FIELD(F, lbFrom)
                                     .KEL_FIELD(F, edFrom)
                                     .KEL_FIELD(F, lbTo)
                                     .KEL_FIELD(F, edTo)
                                     .KEL_FIELD(F, btFilter)
                                     .KEL_FIELD(F, btClearFilter)
                                     .KEL_FIELD(F, btNewer)
                                     .KEL_FIELD(F, btOlder)
                                     .KEL_FIELD(F, btExportCsv)
                                     .KEL_FIELD(F, btExportJson)
                                     .KEL_FIELD(F, btVerify)
                                     .KEL_FIELD(F, btClose)
                                     .KEL_FIELD(F, lbStatus)
                                     .KEL_FIELD(F, grdEntries)
                                     .KEL_METHOD(F, btFilterClick)
                                     .KEL_METHOD(F, btClearFilterClick)
                                     .KEL_METHOD(F, btNewerClick)
                                     .KEL_METHOD(F, btOlderClick)
                                     .KEL_METHOD(F, IWAppFormCreate)
                                     .KEL_METHOD(F, btVerifyClick)
                                     .KEL_METHOD(F, btCloseClick)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TIWAuditForm)

namespace {
// Entries read at a time while exporting, and bytes of the file sent at a time.
constexpr int kExportBatch = 10000;
constexpr std::size_t kStreamPiece = 64 * 1024;

// A field as CSV writes it: quoted when it holds a comma, quote or line break, quotes doubled.
std::string CsvField(const std::string& Text) {
  if (Text.find_first_of(",\"\r\n") == std::string::npos) return Text;
  std::string quoted = "\"";
  for (const char c : Text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// The columns shown and exported: everything but the chain's hash, which means nothing to a
// reader and is checked by Verify.
std::vector<std::string> Cells(const TkelAuditEntry& Entry) {
  return {std::to_string(Entry.Seq), Entry.Time,   Entry.Actor, Entry.ClientAddress,
          Entry.ServerName,          Entry.Action, Entry.Target, Entry.Details};
}

std::string CsvLine(const TkelAuditEntry& Entry) {
  std::string line;
  for (const std::string& cell : Cells(Entry)) line += (line.empty() ? "" : ",") + CsvField(cell);
  return line + "\r\n";
}

std::string JsonLine(const TkelAuditEntry& Entry) {
  nlohmann::json details = nlohmann::json::parse(Entry.Details, nullptr, false);
  const nlohmann::json line = {{"seq", Entry.Seq},           {"time", Entry.Time},     {"actor", Entry.Actor},
                               {"client", Entry.ClientAddress}, {"server", Entry.ServerName}, {"action", Entry.Action},
                               {"target", Entry.Target},     {"details", details.is_discarded() ? nlohmann::json(Entry.Details) : details}};
  return line.dump() + "\n";
}

// A day as typed ("" for none); raises Exception unless it is YYYY-MM-DD.
std::string Day(const std::string& Typed) {
  static const std::regex day(R"(\d{4}-\d{2}-\d{2})");
  if (!Typed.empty() && !std::regex_match(Typed, day)) throw Exception("Enter days as YYYY-MM-DD, for example 2026-12-31.");
  return Typed;
}
}  // namespace

TkelAuditTrail& TIWAuditForm::Trail() const { return *RequireSecurityManager(FSecurityManager).AuditTrail(); }

TkelAuditFilter TIWAuditForm::Filter() const {
  TkelAuditFilter filter;
  filter.Actor = edActor->Text;
  filter.Target = edTarget->Text;
  filter.Action = edAction->Text;
  filter.From = Day(edFrom->Text);
  // The last day is included: every time on it sorts before the day followed by '~'.
  filter.To = edTo->Text.empty() ? std::string() : Day(edTo->Text) + "~";
  filter.Limit = PageSize;
  return filter;
}

void TIWAuditForm::ShowNewest() {
  FFilter = Filter();
  FNewer.clear();
  ShowPage(std::nullopt);
}

void TIWAuditForm::ShowPage(TStart After) {
  TkelAuditFilter filter = FFilter;
  filter.After = After ? &*After : nullptr;
  // One more than a page tells whether there are older entries.
  filter.Limit = PageSize + 1;
  std::vector<TkelAuditEntry> entries = Trail().Read(filter);
  const bool more = entries.size() > static_cast<std::size_t>(PageSize);
  if (more) entries.pop_back();
  std::vector<std::vector<std::string>> rows;
  rows.reserve(entries.size());
  for (const TkelAuditEntry& entry : entries) rows.push_back(Cells(entry));
  grdEntries->SetColumns({"#", "Time (UTC)", "User", "Client", "Server", "Action", "Target", "Details"});
  grdEntries->SetRows(std::move(rows));
  FStart = std::move(After);
  FLastShown = more ? TStart(entries.back()) : std::nullopt;
  btOlder->SetEnabled(more);
  btNewer->SetEnabled(!FNewer.empty());
  lbStatus->SetCaption(entries.empty() ? "No entries."
                                       : "Entries " + std::to_string(entries.front().Seq) + " to " +
                                             std::to_string(entries.back().Seq) + (more ? ", older ones follow." : "."));
}

void TIWAuditForm::btFilterClick(TObject*) { ShowNewest(); }

void TIWAuditForm::btClearFilterClick(TObject*) {
  for (TIWEdit* edit : {edActor, edTarget, edAction, edFrom, edTo}) edit->Text.clear();
  ShowNewest();
}

void TIWAuditForm::btOlderClick(TObject*) {
  if (!FLastShown) return;
  FNewer.push_back(FStart);
  ShowPage(FLastShown);
}

void TIWAuditForm::btNewerClick(TObject*) {
  if (FNewer.empty()) return;
  TStart start = std::move(FNewer.back());
  FNewer.pop_back();
  ShowPage(std::move(start));
}

std::string TIWAuditForm::ExportText(const std::string& Header, std::string (*Line)(const TkelAuditEntry&)) const {
  TkelAuditFilter filter = FFilter;
  filter.Limit = kExportBatch;
  std::string text = Header;
  TkelAuditEntry last;
  for (;;) {
    const std::vector<TkelAuditEntry> entries = Trail().Read(filter);
    for (const TkelAuditEntry& entry : entries) text += Line(entry);
    if (entries.size() < static_cast<std::size_t>(kExportBatch)) break;
    last = entries.back();
    filter.After = &last;
  }
  return text;
}

// The export is written in the session's turn; the stream then hands it out piece by piece and
// owns it.
std::optional<TIWDownload> TIWAuditForm::Download(const std::string& Name) const {
  std::string text;
  std::string type;
  if (Name == CsvFileName) {
    text = ExportText("Seq,Time,Actor,ClientAddress,ServerName,Action,Target,Details\r\n", &CsvLine);
    type = "text/csv; charset=utf-8";
  } else if (Name == JsonFileName) {
    text = ExportText("", &JsonLine);
    type = "application/x-ndjson";
  } else {
    return std::nullopt;
  }
  auto body = std::make_shared<const std::string>(std::move(text));
  auto sent = std::make_shared<std::size_t>(0);
  return TIWDownload{Name, type, [body, sent](std::string& Out) {
                       Out.assign(*body, *sent, kStreamPiece);
                       *sent += Out.size();
                       return *sent < body->size();
                     }};
}

void TIWAuditForm::IWAppFormCreate(TObject*) {
  OnDownload = [this](const std::string& Name) { return Download(Name); };
  btExportCsv->SetClickScript(std::string("window.location.assign(\"/download/") + CsvFileName + "\"); return false;");
  btExportJson->SetClickScript(std::string("window.location.assign(\"/download/") + JsonFileName + "\"); return false;");
}

void TIWAuditForm::btVerifyClick(TObject*) {
  const TkelAuditVerification result = Trail().Verify();
  lbStatus->SetCaption(result.Intact() ? "The audit trail is intact: " + std::to_string(result.Checked) + " entries verified."
                                       : result.Break->Message());
}

void TIWAuditForm::btCloseClick(TObject*) { Release(); }
