// Scrambled letter form of stored data with a check byte, and plain hexadecimal encoding.
#pragma once

#include <cstddef>
#include <cstdint>

// Bytes -> 2 x (length + 1) letters and a NUL (the last pair is the check byte). False for missing
// pointers, a length not above 0 or a capacity below 2 x length + 4.
bool ScrambleToText(const uint8_t* pData, int32_t nLength, char* pszOut, int32_t nOutCapacity);

// Letters -> bytes, verifying the check byte. Trailing characters outside "a".."z" are ignored; a letter
// outside its alphabet, a buffer too small for the data, or a failed check gives false. The text is read
// up to its NUL or nMaxTextLength characters, whichever comes first, so a block without a NUL is safe.
bool UnscrambleFromText(const char* pszText, uint8_t* pOut, int32_t nOutCapacity, int32_t* pnOutLength,
                        size_t nMaxTextLength = SIZE_MAX);

// Two lower-case hex digits per byte, high four bits first, then a NUL (pszOut holds 2 x length + 1).
bool HexEncode(char* pszOut, const uint8_t* pData, int32_t nLength);

// nLength digits -> nLength / 2 bytes; characters that are not hex digits count as 0.
bool HexDecode(const char* pszText, int32_t nLength, uint8_t* pOut);

// Position of nValue in a 256-byte table; 0 when it is absent.
uint8_t InverseLookup(const uint8_t* pTable, uint8_t nValue);

// The scrambler's letter form of raw bytes (no chaining, no check byte); pszOut holds 2 x count + 1.
bool BytesToLetters(char* pszOut, const uint8_t* pBytes, int32_t nCount);

// Back from the letter form: nLetters / 2 bytes; false when a letter is outside its alphabet.
bool LettersToBytes(const char* pszText, int32_t nLetters, uint8_t* pOut);

// The scrambler's byte chain over its two substitution tables, without letters or check byte: each output
// byte depends on its input byte and on a running value carried from the byte before (starting at 0).
// The inverse undoes it only as a whole, from the first byte. Input and output may be the same buffer.
void ChainScrambleBytes(const uint8_t* pIn, size_t nCount, uint8_t* pOut);
void ChainUnscrambleBytes(const uint8_t* pIn, size_t nCount, uint8_t* pOut);
