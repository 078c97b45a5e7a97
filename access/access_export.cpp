#include "access/access_export.h"

namespace {
// A field starting with one of these is a formula to a spreadsheet that opens the file.
bool LooksLikeFormula(const std::string& Text) {
  return !Text.empty() && std::string_view("=+-@\t\r").find(Text.front()) != std::string_view::npos;
}

void AppendLines(std::string& Out, const TkelAccessUser& User, const TkelEffectivePermission& Held) {
  auto line = [&](const std::string& Source) {
    AppendCsvField(Out, User.UserName);
    Out += ',';
    AppendCsvField(Out, User.FullName);
    Out += User.Enabled ? ",Yes," : ",No,";
    AppendCsvField(Out, Held.Permission);
    Out += ',';
    AppendCsvField(Out, Source);
    Out += "\r\n";
  };
  if (Held.Sources.Direct) line("Direct");
  for (const std::string& group : Held.Sources.Groups) line("Group " + group);
}
}  // namespace

void AppendCsvField(std::string& Out, const std::string& Text) {
  const bool formula = LooksLikeFormula(Text);
  if (!formula && Text.find_first_of(",\"\r\n") == std::string::npos) {
    Out += Text;
    return;
  }
  Out += '"';
  if (formula) Out += '\'';
  for (char c : Text) {
    if (c == '"') Out += '"';
    Out += c;
  }
  Out += '"';
}

THttpBodyStream AccessCsvStream(std::shared_ptr<const TkelAccessSnapshot> Snapshot, std::size_t PieceBytes) {
  return [Snapshot = std::move(Snapshot), PieceBytes, next = -1](std::string& Out) mutable {
    if (next < 0) {
      Out += "User,Full name,Enabled,Permission,Source\r\n";
      next = 0;
    }
    while (next < Snapshot->UserCount() && Out.size() < PieceBytes) {
      const TkelAccessUser user = Snapshot->UserAt(next++);
      for (const TkelEffectivePermission& held : Snapshot->EffectivePermissions(user.UserName)) AppendLines(Out, user, held);
    }
    return next < Snapshot->UserCount();
  };
}
