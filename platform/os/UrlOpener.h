// Opens a web link in the user's browser.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Only http and https links of printable characters are accepted (at most 2048 bytes).
bool IsOpenableUrl(std::string_view sUrl);

// Hands the link as one argument to the desktop's opener, with no shell in between.
// False for a refused link or when the opener could not be started.
bool OpenUrl(std::string_view sUrl);

// Tests replace the launcher to see the argument vector instead of starting a program.
using UrlLauncher = bool (*)(const std::vector<std::string>& argv);
void SetUrlLauncher(UrlLauncher pfnLauncher);

}  // namespace plat
