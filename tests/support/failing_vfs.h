// A test VFS over SQLite's default one that fails chosen writes with an I/O error, as a full or
// failing disk would. A connection uses it through its file name: "file:PATH?vfs=kel_failing".
#pragma once

#include <functional>
#include <string>

namespace failing_vfs {
constexpr int kIoErrWrite = 778;  // SQLITE_IOERR_WRITE
// Registers the VFS (once) and answers the URI that opens Path through it.
std::string Uri(const std::string& Path);
// Asked before each write or sync of a file opened through the VFS; answering true fails that
// call with SQLITE_IOERR, a write with WriteCode (SQLITE_IOERR_WRITE unless given). Empty: nothing fails.
void SetFailWhen(std::function<bool()> FailWhen, int WriteCode = kIoErrWrite);
// While set, database files are opened read-only, as for a write-protected file.
void SetWriteProtected(bool Value);
}  // namespace failing_vfs
