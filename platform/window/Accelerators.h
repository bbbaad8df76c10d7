// Accelerator tables from their text description, one entry a line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/WindowTypes.h"

namespace plat {

// A description bigger than this, or with more entries, is refused.
inline constexpr size_t kMaxAcceleratorTextBytes = 64 * 1024;
inline constexpr size_t kMaxAcceleratorEntries = 512;

// Lines read "<key>, <command id>[, VIRTKEY][, CONTROL][, SHIFT][, ALT]"; blank lines and lines
// starting with ';' or '#' are skipped. The key is a VK_ name ("VK_F5"), a quoted character ("X",
// "^C" for a control character) or a decimal code. With VIRTKEY a quoted letter or digit names its key.
// Command ids are 1 to 65535. Any malformed line fails the whole text (sError names the line).
bool ParseAcceleratorText(std::string_view sText, std::vector<Accelerator>& entries, std::string* pError = nullptr);

// The key code of a VK_ name, or -1.
int FindVirtualKeyByName(std::string_view sName);

}  // namespace plat
