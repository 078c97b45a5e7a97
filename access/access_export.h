// The effective-access list as CSV, one line per user, permission and source:
//   User,Full name,Enabled,Permission,Source
//   alice,Alice Liddell,Yes,Reports,Direct
//   alice,Alice Liddell,Yes,Reports,Group staff
// Users in the order of the users table, each one's permissions by name. Made piece by piece from
// one access snapshot, so the list is consistent however long it takes to send, and the memory
// it takes does not grow with it.
#pragma once

#include <memory>
#include <string>

#include "core_interface/effective_access.h"
#include "web/http/http_server.h"

// The list as a body stream of pieces of about PieceBytes.
THttpBodyStream AccessCsvStream(std::shared_ptr<const TkelAccessSnapshot> Snapshot, std::size_t PieceBytes = 64 * 1024);

// Appends Text as one CSV field: quoted when it holds a comma, quote or line break (quotes
// doubled), and with a leading apostrophe when a spreadsheet would take it for a formula.
void AppendCsvField(std::string& Out, const std::string& Text);
