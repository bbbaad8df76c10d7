// Whole-file reads and crash-safe whole-file writes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

enum class ReadResult { Ok, Missing, TooLarge, Error };

// Reads the whole file into sOut; files larger than nMaxBytes are refused.
ReadResult ReadWholeFile(const std::string& sPath, size_t nMaxBytes, std::string& sOut);

// Writes to a temporary file beside sPath, flushes it to disk, then renames it over sPath,
// so a crash leaves either the old or the new contents, never a mix.
bool WriteFileAtomically(const std::string& sPath, std::string_view data);

}  // namespace plat
