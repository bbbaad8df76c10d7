// Comparison helpers for 8-bit text: ignoring case with trimming, paths, and wildcard patterns.
#pragma once

#include <cstddef>

// Compares the trimmed texts ignoring case (the runtime's result); 0 when either is null.
int CompareNoCase(const char* pszA, const char* pszB);
// Copies nLength bytes of text without the leading and trailing bytes whose signed value is 32 or less
// (controls, space and every byte from 0x80 up), cut to nOutSize - 1 bytes and terminated.
void CopyTrimmed(size_t nLength, const char* pszText, char* pOut, size_t nOutSize);
// Compares ignoring case with '\' and '/' taken as the same; 0 when either is null.
int ComparePathNoCase(const char* pszA, const char* pszB);
// 1 when the whole text matches: '*' any run (also empty), '?' any one character, the rest exactly.
int WildcardMatch(const char* pszPattern, const char* pszText);
