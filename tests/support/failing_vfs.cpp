#include "failing_vfs.h"

#include <sqlite3.h>

#include <cstddef>

namespace {
std::function<bool()> gFailWhen;
int gFailCode = SQLITE_IOERR_WRITE;
bool gWriteProtected = false;
sqlite3_vfs* gReal = nullptr;

bool Fail() { return gFailWhen && gFailWhen(); }

// A file of the VFS: the real file follows it in the same allocation (szOsFile covers both).
struct TFile {
  sqlite3_file Base;
  sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
TFile* Of(sqlite3_file* f) { return reinterpret_cast<TFile*>(f); }
const sqlite3_io_methods* RealMethods(sqlite3_file* f) { return Of(f)->Real()->pMethods; }

int Close(sqlite3_file* f) { return RealMethods(f)->xClose(Of(f)->Real()); }
int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return RealMethods(f)->xRead(Of(f)->Real(), b, n, o); }
int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
  return Fail() ? gFailCode : RealMethods(f)->xWrite(Of(f)->Real(), b, n, o);
}
int Truncate(sqlite3_file* f, sqlite3_int64 n) { return RealMethods(f)->xTruncate(Of(f)->Real(), n); }
int Sync(sqlite3_file* f, int flags) { return Fail() ? SQLITE_IOERR_FSYNC : RealMethods(f)->xSync(Of(f)->Real(), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* n) { return RealMethods(f)->xFileSize(Of(f)->Real(), n); }
int Lock(sqlite3_file* f, int l) { return RealMethods(f)->xLock(Of(f)->Real(), l); }
int Unlock(sqlite3_file* f, int l) { return RealMethods(f)->xUnlock(Of(f)->Real(), l); }
int CheckLock(sqlite3_file* f, int* out) { return RealMethods(f)->xCheckReservedLock(Of(f)->Real(), out); }
int Control(sqlite3_file* f, int op, void* arg) { return RealMethods(f)->xFileControl(Of(f)->Real(), op, arg); }
int SectorSize(sqlite3_file* f) { return RealMethods(f)->xSectorSize(Of(f)->Real()); }
int Characteristics(sqlite3_file* f) { return RealMethods(f)->xDeviceCharacteristics(Of(f)->Real()); }
int ShmMap(sqlite3_file* f, int i, int n, int w, void volatile** p) { return RealMethods(f)->xShmMap(Of(f)->Real(), i, n, w, p); }
int ShmLock(sqlite3_file* f, int o, int n, int fl) { return RealMethods(f)->xShmLock(Of(f)->Real(), o, n, fl); }
void ShmBarrier(sqlite3_file* f) { RealMethods(f)->xShmBarrier(Of(f)->Real()); }
int ShmUnmap(sqlite3_file* f, int d) { return RealMethods(f)->xShmUnmap(Of(f)->Real(), d); }

// Version 2: shared memory for WAL, no memory-mapped reads (so every page goes through xRead).
const sqlite3_io_methods kMethods = {
    2,     Close,     Read,    Write,      Truncate,        Sync,   FileSize, Lock, Unlock, CheckLock, Control,
    SectorSize, Characteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, nullptr, nullptr};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* file = Of(f);
  file->Base.pMethods = nullptr;
  // As SQLite's own VFS does for a file it may not write: open it read-only and say so.
  if (gWriteProtected && (flags & SQLITE_OPEN_MAIN_DB) != 0)
    flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
  int rc = gReal->xOpen(gReal, name, file->Real(), flags, outFlags);
  if (file->Real()->pMethods != nullptr) file->Base.pMethods = &kMethods;
  return rc;
}

sqlite3_vfs* Vfs() {
  static sqlite3_vfs vfs = [] {
    gReal = sqlite3_vfs_find(nullptr);
    sqlite3_vfs v = *gReal;
    v.zName = "kel_failing";
    v.szOsFile = static_cast<int>(sizeof(TFile)) + gReal->szOsFile;
    v.xOpen = Open;
    v.pNext = nullptr;
    return v;
  }();
  return &vfs;
}
}  // namespace

namespace failing_vfs {
std::string Uri(const std::string& Path) {
  static const int registered = sqlite3_vfs_register(Vfs(), 0);
  (void)registered;
  return "file:" + Path + "?vfs=kel_failing";
}

void SetFailWhen(std::function<bool()> FailWhen, int WriteCode) {
  gFailWhen = std::move(FailWhen);
  gFailCode = WriteCode;
}

void SetWriteProtected(bool Value) { gWriteProtected = Value; }
}  // namespace failing_vfs
