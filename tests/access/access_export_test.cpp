// The access list as CSV: fields a spreadsheet reads back as typed (never as a formula), and the
// streamed list, piece by piece, from a snapshot that later commits do not change.
#include <gtest/gtest.h>

#include "access/access_export.h"
#include "security_fixture.h"

namespace {

TEST(AccessCsv, FieldsAreQuotedWhereNeededAndNeverReadAsFormulas) {
  const struct {
    const char* Text;
    const char* Field;
  } cases[] = {
      {"alice", "alice"},
      {"", ""},
      {"Bob, Jr.", "\"Bob, Jr.\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
      {"+1", "\"'+1\""},
      {"-2", "\"'-2\""},
      {"@SUM(A1)", "\"'@SUM(A1)\""},
      {"a=b", "a=b"},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendCsvField(out, c.Text);
    EXPECT_EQ(out, c.Field) << c.Text;
  }
}

TEST(AccessCsv, StreamsEveryUsersSourcesInPiecesFromOneSnapshot) {
  TSecurityFixture db({.Users = {{.UserName = "ann", .FullName = "Ann A"}, {.UserName = "bob", .Enabled = false}, {.UserName = "cy"}},
                       .UserPermissions = {{"ann", "Read"}, {"bob", "Write"}},
                       .Groups = {{.GroupName = "staff"}},
                       .GroupPermissions = {{"staff", "Read"}},
                       .Members = {{"ann", "staff"}}});
  THttpBodyStream stream = AccessCsvStream(std::make_shared<const TkelAccessSnapshot>(*db.Manager), 1);
  db.Execute("DELETE FROM \"user_permissions\"");  // after the snapshot: not in the list
  std::vector<std::string> pieces;
  for (bool more = true; more;) {
    std::string piece;
    more = stream(piece);
    pieces.push_back(piece);
  }
  EXPECT_EQ(pieces, (std::vector<std::string>{
                        "User,Full name,Enabled,Permission,Source\r\n",
                        "ann,Ann A,Yes,Read,Direct\r\nann,Ann A,Yes,Read,Group staff\r\n",
                        "bob,,No,Write,Direct\r\n",
                        "",  // cy holds nothing
                    }));
}

}  // namespace
