// The program's lines on the terminal (stderr): every one goes through the writers' rule for outside text.
#pragma once

#include <string_view>

namespace plat {

// Writes the text to stderr as plat::SafeLineText leaves it (the program's own line ends stay line ends; control
// bytes and bytes of no well-formed UTF-8 character are shown by value), and flushes it.
void TerminalWrite(std::string_view sText);
// The same, printf-style (the caller supplies the line end).
void TerminalPrintf(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

}  // namespace plat
