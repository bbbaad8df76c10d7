// Image-script text: the line reader, the word reader and the argument readers shared by every command.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Src/graphics/KivTex.h"

namespace plat {
struct KitColor;
}

// Characters of one line that are used; the rest of a longer line is dropped.
inline constexpr int32_t kKivImageScriptMaxLine = 1023;
// A line buffer holds the used characters and a terminator.
inline constexpr int32_t kKivImageScriptLineBuffer = kKivImageScriptMaxLine + 1;

// Reads the command lines of a script's bytes, from a position past the header line.
class CKivImageScriptLineReader {
public:
  CKivImageScriptLineReader(const uint8_t* pBytes, size_t nSize, size_t nPos)
      : m_pBytes(pBytes), m_nSize(nSize), m_nPos(nPos) {}

  // The next line with at least one character into szLine (terminated); false when none is left. Leading
  // white space, blank lines and comment-only lines are skipped; a "#" that no backslash precedes on the
  // same line ends the line's text.
  bool NextLine(char (&szLine)[kKivImageScriptLineBuffer]);

private:
  const uint8_t* m_pBytes;
  size_t m_nSize;
  size_t m_nPos;
};

// Reads the words of one line and the arguments made of them. Every read consumes the words it looks at,
// whether or not it succeeds.
class CKivImageScriptArgs {
public:
  explicit CKivImageScriptArgs(const char* pszLine) : m_pszLine(pszLine) {}

  // The next word (quotes and backslashes resolved) into szWord; false when no word is left.
  bool NextWord(char (&szWord)[kKivImageScriptLineBuffer]);
  bool HasWord() const;

  // Each answers false, leaving *pOut as it was, when no word is left or the word does not read.
  bool ReadInt(int32_t* pnOut);
  bool ReadByte(uint8_t* pnOut);
  bool ReadBool(bool* pbOut);
  // Three integers red, green, blue, each limited to 0..255.
  bool ReadColour(plat::KitColor* pOut);
  // Four integers x1 y1 x2 y2: ordered, then x1, y1 raised to 0 and x2, y2 lowered to the last column and row
  // of an image of nWidth x nHeight. With fewer than four words left *pOut becomes the whole image.
  bool ReadRect(KivRect* pOut, int32_t nWidth, int32_t nHeight);
  // The kit's interpolation code of a filter name, or overflow code of an overflow name.
  bool ReadFilter(int32_t* pnOut);
  bool ReadOverflow(int32_t* pnOut);

private:
  const char* m_pszLine;
  size_t m_nPos = 0;
};

// Decimal text: optional sign and the digits up to the first other character (none: 0), saturated to
// 32 bits.
int32_t Kiv_ImageScriptParseInt(const char* pszWord);
