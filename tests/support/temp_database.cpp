#include "temp_database.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

TTempDatabase::TTempDatabase() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kelsec-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary directory");
  FDirectory = pattern;
  FFile = FDirectory / "security.db";
}

TTempDatabase::~TTempDatabase() {
  std::error_code ignored;
  std::filesystem::remove_all(FDirectory, ignored);
}

std::vector<char> TTempDatabase::ReadAllBytes() const {
  std::vector<char> bytes;
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::ifstream in(Path() + suffix, std::ios::binary);
    bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return bytes;
}
