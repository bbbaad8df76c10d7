// Request body forms: octal escape, the two wrapped forms over the scrambler's byte chain, form values.
#include "online/KivServerPostEncoding.h"

#include <strings.h>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "Src/core/KivScrambler.h"

namespace {

// Every wrapped reply must start with this text, compared without regard to case. The count of 15
// leaves out the terminating zero.
constexpr char kDecryptAction[] = "action=decrypt&";
constexpr size_t kDecryptActionLength = sizeof(kDecryptAction) - 1;  // 15
// The simpbin data starts after this many "=" within the reply's first 64 bytes.
constexpr int kSimpbinDataEquals = 4;
// The data's "=" is looked for only this far into the reply, so a reply without the prefix fails
// early.
constexpr size_t kSimpbinSearchBytes = 64;

// These characters would read as form syntax, so they and every byte from 127 up get a three-digit
// octal escape. The backslash is handled apart, as a doubled backslash.
bool NeedsOctal(unsigned char ch) {
  return ch == '&' || ch == '=' || ch == '[' || ch == ']' || ch >= 127;
}

// Fills the prefix's single %i with 0, so both wrapped forms name key 0. Answers what snprintf
// reports, which is negative on an encoding error.
int FormatPrefix(char* pszDest, size_t nCapacity, const char* pszFormat) {
  return std::snprintf(pszDest, nCapacity, pszFormat, 0);
}

}  // namespace

// Writes as it goes, so on false pszDest holds a partial text with no zero. Example: "a&b" becomes
// "a\046b", since "&" is 38, octal 046; a byte of 233 becomes "\351".
bool EscapeOctal(char* pszDest, const char* pszText, size_t nCapacity) {
  if (pszDest == nullptr || pszText == nullptr)
    return false;
  size_t nAt = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(pszText); *p != '\0'; ++p) {
    const unsigned char ch = *p;
    if (ch == '\\' || NeedsOctal(ch)) {
      if (nCapacity < nAt + 4)
        return false;
      pszDest[nAt++] = '\\';
      if (ch == '\\') {
        pszDest[nAt++] = '\\';
      } else {
        pszDest[nAt++] = static_cast<char>('0' + ((ch >> 6) & 7));
        pszDest[nAt++] = static_cast<char>('0' + ((ch >> 3) & 7));
        pszDest[nAt++] = static_cast<char>('0' + (ch & 7));
      }
    } else {
      if (nCapacity < nAt + 1)
        return false;
      pszDest[nAt++] = static_cast<char>(ch);
    }
  }
  if (nCapacity < nAt + 1)
    return false;
  pszDest[nAt] = '\0';
  return true;
}

std::unique_ptr<char[]> EscapeOctalCopy(const char* pszText) {
  if (pszText == nullptr)
    return nullptr;
  // An input byte grows to at most four output bytes, so this capacity never makes EscapeOctal run
  // out of room.
  const size_t nCapacity = 4 * std::strlen(pszText) + 1;
  std::unique_ptr<char[]> pCopy(new (std::nothrow) char[nCapacity]);
  if (pCopy == nullptr || !EscapeOctal(pCopy.get(), pszText, nCapacity))
    return nullptr;
  return pCopy;
}

int32_t WrapBodySimpbin(uint8_t* pDest, const uint8_t* pBody, int32_t nBodyLength) {
  if (pDest == nullptr || pBody == nullptr || nBodyLength < 1)
    return 0;
  // snprintf puts the prefix and a zero into the first 64 bytes. The scrambled body then starts on
  // that zero, and the returned length counts no zero.
  const int nPrefix = FormatPrefix(reinterpret_cast<char*>(pDest), kKivWrapExtra, kKivSimpbinPrefix);
  if (nPrefix <= 0)
    return 0;
  // Only the body's own bytes are chained: the chain never looks ahead, so nothing past the body is read.
  ChainScrambleBytes(pBody, static_cast<size_t>(nBodyLength), pDest + nPrefix);
  return nPrefix + nBodyLength;
}

// Appends the XOR of all text bytes as a check byte, scrambles text and check together, then
// writes them as letters after the prefix. Example: "ab" gets the check 0x61 ^ 0x62 = 0x03.
// DecodeKivenc1 reads two letters back per byte.
bool WrapBodyKivenc1(size_t nDestCapacity, char* pszDest, const char* pszText) {
  if (pszDest == nullptr || pszText == nullptr || *pszText == '\0')
    return false;
  const size_t nLength = std::strlen(pszText);
  char szPrefix[kKivWrapExtra];
  const int nPrefix = FormatPrefix(szPrefix, sizeof(szPrefix), kKivKivenc1Prefix);
  if (nPrefix <= 0 || nDestCapacity < static_cast<size_t>(nPrefix) ||
      nDestCapacity - static_cast<size_t>(nPrefix) < 2 * nLength + 4 || nLength > INT32_MAX - 1)
    return false;
  std::vector<uint8_t> bytes(nLength + 1);
  uint8_t nCheck = 0;
  for (size_t i = 0; i < nLength; ++i) {
    bytes[i] = static_cast<uint8_t>(pszText[i]);
    nCheck ^= bytes[i];
  }
  bytes[nLength] = nCheck;
  ChainScrambleBytes(bytes.data(), bytes.size(), bytes.data());
  std::memcpy(pszDest, szPrefix, static_cast<size_t>(nPrefix));
  return BytesToLetters(pszDest + nPrefix, bytes.data(), static_cast<int32_t>(bytes.size()));
}

// The reply must start with the action text. Its data starts after the fourth "=", which in the
// simpbin prefix is the one in "data=". All bytes from there to nReplyLength are unscrambled.
bool UnwrapReplySimpbin(uint8_t* pDest, size_t nDestCapacity, const char* pReply, size_t nReplyLength,
                        size_t* pnDecoded) {
  if (pDest == nullptr || pReply == nullptr || nReplyLength < 16 ||
      strncasecmp(pReply, kDecryptAction, kDecryptActionLength) != 0)
    return false;
  int nEquals = 0;
  size_t nData = 0;
  const size_t nSearch = nReplyLength < kSimpbinSearchBytes ? nReplyLength : kSimpbinSearchBytes;
  for (size_t i = 0; i < nSearch && nData == 0; ++i) {
    if (pReply[i] == '=' && ++nEquals == kSimpbinDataEquals)
      nData = i + 1;
  }
  if (nData == 0)
    return false;
  const size_t nCount = nReplyLength - nData;
  if (nCount > nDestCapacity)
    return false;
  ChainUnscrambleBytes(reinterpret_cast<const uint8_t*>(pReply) + nData, nCount, pDest);
  if (pnDecoded != nullptr)
    *pnDecoded = nCount;
  return true;
}

namespace {

// The data follows the reply's last "=", which must not lie inside the leading action text.
// Trailing characters outside a to z, such as a line end, are dropped, and an odd last letter is
// ignored. The last decoded byte must equal the XOR of the others. The rest plus a zero fill
// nBytes bytes, which the nReplySize check keeps within pszDest.
bool DecodeKivenc1(size_t nReplySize, const char* pszReply, char* pszDest) {
  const size_t nLength = std::strlen(pszReply);
  if (nLength < 16 || strncasecmp(pszReply, kDecryptAction, kDecryptActionLength) != 0)
    return false;
  const char* pszLastEquals = std::strrchr(pszReply, '=');
  if (pszLastEquals == nullptr || static_cast<size_t>(pszLastEquals - pszReply) < kDecryptActionLength)
    return false;
  const char* pszData = pszLastEquals + 1;
  size_t nLetters = std::strlen(pszData);
  while (nLetters > 0 && (pszData[nLetters - 1] < 'a' || pszData[nLetters - 1] > 'z'))
    --nLetters;
  const size_t nBytes = nLetters / 2;  // an odd last letter carries nothing
  if (nBytes < 1 || nBytes > nReplySize || nLetters > INT32_MAX)
    return false;
  std::vector<uint8_t> bytes(nBytes);
  if (!LettersToBytes(pszData, static_cast<int32_t>(nBytes * 2), bytes.data()))
    return false;
  ChainUnscrambleBytes(bytes.data(), nBytes, bytes.data());
  uint8_t nCheck = 0;
  for (size_t i = 0; i + 1 < nBytes; ++i)
    nCheck ^= bytes[i];
  if (nCheck != bytes[nBytes - 1])
    return false;
  std::memcpy(pszDest, bytes.data(), nBytes - 1);
  pszDest[nBytes - 1] = '\0';
  return true;
}

}  // namespace

// When decoding fails, the raw reply is copied instead so the caller still gets text. memmove
// allows pszDest and pszReply to overlap.
bool UnwrapReplyKivenc1(size_t nReplySize, const char* pszReply, char* pszDest) {
  if (pszReply == nullptr || pszDest == nullptr || nReplySize < 1)
    return false;
  if (DecodeKivenc1(nReplySize, pszReply, pszDest))
    return true;
  const size_t nCopy = strnlen(pszReply, nReplySize - 1);
  std::memmove(pszDest, pszReply, nCopy);
  pszDest[nCopy] = '\0';
  return false;
}

// Example: "a b&c" becomes "a%20b%26c". The reserve covers only the smallest possible result.
std::string EncodeFormValue(std::string_view sValue) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string sOut;
  sOut.reserve(sValue.size());
  for (const char ch : sValue) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      sOut += ch;
    } else {
      sOut += '%';
      sOut += kHex[c >> 4];
      sOut += kHex[c & 0xF];
    }
  }
  return sOut;
}
