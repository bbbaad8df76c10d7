// printf-like formatting of 8-bit text in which %ls, %S, %lc and %C take 16-bit (char16_t) text.
#pragma once

#include <cstdarg>
#include <cstddef>

// Formats into pBuffer (room for nSize bytes including the terminator; may be null with size 0) and answers
// the length of the whole text, as vsnprintf does, or -1 for a pattern it cannot format. %n is refused.
int Kiv_VPrintf(char* pBuffer, size_t nSize, const char* pszPattern, va_list args);
