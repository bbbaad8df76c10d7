// Scratch files for harnesses whose loaders read a file from the data folder.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzzsupport {

// A folder of this process under the temporary folder, made on first use; ends with a separator.
inline std::string MakeScratchFolder(const char* pszName) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       (std::string("vellacor-fuzz-") + pszName + "-" + std::to_string(getpid()));
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return error ? std::string() : folder.string() + "/";
}

// A plain write: a harness does not need the flush to disk of the program's own writes.
inline bool WriteInput(const std::string& sPath, const std::string& sData) {
  std::FILE* pFile = std::fopen(sPath.c_str(), "wb");
  if (pFile == nullptr)
    return false;
  const bool bOk = std::fwrite(sData.data(), 1, sData.size(), pFile) == sData.size();
  return std::fclose(pFile) == 0 && bOk;
}

}  // namespace fuzzsupport
