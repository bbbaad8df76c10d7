// The program's lines on the terminal (stderr): every one goes through the writers' rule for outside text.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

namespace plat {

// printf-style text formed whole, however long (empty for a null format or a format error); args is used up.
std::string FormatText(const char* pszFormat, va_list args);

// Writes the text to stderr as plat::SafeLineText leaves it (the program's own line ends stay line ends; control
// bytes and bytes of no well-formed UTF-8 character are shown by value), and flushes it.
void TerminalWrite(std::string_view sText);
// The same, printf-style (the caller supplies the line end).
void TerminalPrintf(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

}  // namespace plat
