// Finds files whose names come in mixed case and with backslashes, as archive and info names do.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plat {

// Turns every backslash into a slash.
std::string NormalizeSeparators(std::string_view sPath);

// The real path of an existing file or folder that matches sPath with names compared ignoring
// (ASCII) case and backslashes read as separators; nullopt when nothing matches. An exact match is
// preferred; among several case-insensitive matches the first in byte order is taken.
std::optional<std::string> FindPathIgnoreCase(std::string_view sPath);

}  // namespace plat
