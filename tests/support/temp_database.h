// A database file name in a fresh temporary directory; the directory, the file and SQLite's
// -wal and -shm companions are removed when the object goes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class TTempDatabase {
 public:
  TTempDatabase();
  ~TTempDatabase();
  TTempDatabase(const TTempDatabase&) = delete;
  TTempDatabase& operator=(const TTempDatabase&) = delete;

  // The database file's name, for TSQLiteConnection::SetDatabaseName.
  std::string Path() const { return FFile.string(); }
  // The bytes of the database file and of its -wal and -shm files, as they are on disk now.
  std::vector<char> ReadAllBytes() const;

 private:
  std::filesystem::path FDirectory;
  std::filesystem::path FFile;
};
