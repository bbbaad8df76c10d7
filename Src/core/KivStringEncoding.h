// Converters between UTF-8, UTF-16 and 32-bit characters, with the engine's exact rules for malformed text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Results of Utf32ToUtf8 and Utf32ToUtf16.
inline constexpr int kKivConvOk = 0;
inline constexpr int kKivConvTargetFull = 2;
inline constexpr int kKivConvSourceIllegal = 3;

// Largest Unicode code point, and the range of surrogates.
inline constexpr uint32_t kKivMaxCodePoint = 0x10FFFF;
inline constexpr uint32_t kKivSurrogateFirst = 0xD800;
inline constexpr uint32_t kKivSurrogateLast = 0xDFFF;
// Written by Utf32ToUtf8 for a character of 0x200000 or more.
inline constexpr uint32_t kKivReplacementChar = 0xFFFD;

// Decodes the UTF-8 character that starts the text: its length in bytes (1 to 4), its value in *pValue; 0 when the
// text is empty or its first byte starts no character: a following byte alone, the leads C0, C1 and F5 to FF, an
// overlong form, a value past U+10FFFF, or a character cut by the end of the text. The platform's decoder
// (plat::DecodeUtf8Char), the one of the converters below, of the log's escaper and of the dialogs. An encoded
// surrogate (ED A0 80 to ED BF BF) decodes: UTF-32 and the string keep it.
int Kiv_DecodeUtf8Char(std::string_view sText, uint32_t* pValue);
// The same for well-formed UTF-8 only: an encoded surrogate is refused too.
int Kiv_WellFormedUtf8Char(std::string_view sText, uint32_t* pValue);
// The bytes of the longest start of the text that holds at most nMostBytes bytes and nMostChars whole, well-formed
// characters (plat::Utf8FitLength): a name or text cut to fit a field there splits no character.
size_t Kiv_Utf8FitLength(std::string_view sText, size_t nMostBytes, size_t nMostChars = SIZE_MAX);
// Where text longer than nMostBytes is cut to fit a field of that many bytes without splitting a well-formed
// character (plat::Utf8StepFit): bytes of no well-formed character are kept, so the cut loses nothing a longer field
// would have kept.
size_t Kiv_Utf8CutLength(std::string_view sText, size_t nMostBytes);

// Decodes zero-terminated UTF-8 into pOut (nOutSize characters, zero-filled first; the last is kept for the
// terminator). True when the whole text was converted; false at the first malformed sequence or when the
// output is full, with the characters decoded so far left in pOut.
bool Utf8ToUtf32(uint32_t* pOut, const char* pszText, int32_t nOutSize);
// The same into UTF-16; values above 0xFFFF become surrogate pairs, decoded surrogates are refused.
bool Utf8ToUtf16(const char* pszText, char16_t* pOut, int32_t nOutSize);
// Decodes zero-terminated UTF-16; a high surrogate that ends the text passes through as it is, a low
// surrogate without a high one is a failure.
bool Utf16ToUtf32(uint32_t* pOut, const char16_t* pszText, int32_t nOutSize);
// Converts until the source or target is used up; *ppSrc and *ppDst tell where it stopped.
int Utf32ToUtf16(const uint32_t** ppSrc, const uint32_t* pSrcEnd, char16_t** ppDst, char16_t* pDstEnd);
int Utf32ToUtf8(const uint32_t** ppSrc, const uint32_t* pSrcEnd, char** ppDst, char* pDstEnd);

// Code pages other than UTF-8 go through the C library's iconv. Both write a zero-terminated result and
// answer the units written before the terminator, or -1 when the code page is unknown, the text cannot be
// converted or it does not fit (nOutSize counts the terminator).
int32_t Kiv_MultiByteToUtf16(uint32_t uCodePage, const char* pszText, char16_t* pOut, int32_t nOutSize);
// Characters the code page cannot hold become '?'.
int32_t Kiv_Utf16ToMultiByte(uint32_t uCodePage, const char16_t* pszText, char* pOut, int32_t nOutSize);
