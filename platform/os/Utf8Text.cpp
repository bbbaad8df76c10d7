// The strict UTF-8 decoder and the escapes of outside text for the log and the terminal.
#include "platform/os/Utf8Text.h"

#include <cstring>

namespace plat {

namespace {

constexpr uint32_t kSurrogateFirst = 0xD800;
constexpr uint32_t kSurrogateLast = 0xDFFF;
// The last of the C1 controls U+0080 to U+009F, which the escapes show by value.
constexpr uint32_t kLastC1Control = 0x9F;
constexpr unsigned char kDelete = 0x7F;
constexpr char kReplacementBytes[] = "\xEF\xBF\xBD";  // kReplacementChar in UTF-8

// How far an escape goes: the whole rule for one field of outside text, or the writers' rule for a whole line.
enum class EscapeRule { Field, Line };

// Feeds the escaped text to put(const char*, size_t), piece by piece; put answers false to stop.
template <typename Put>
void Escape(std::string_view sText, EscapeRule rule, Put&& put) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto escapeByte = [&put](unsigned char uch) {
    const char aEscape[4] = {'\\', 'x', kHex[uch >> 4], kHex[uch & 0xF]};
    return put(aEscape, sizeof(aEscape));
  };
  for (size_t i = 0; i < sText.size();) {
    const char ch = sText[i];
    const auto uch = static_cast<unsigned char>(ch);
    if (uch >= 0x80) {
      // Well-formed UTF-8 is kept, but for the controls U+0080 to U+009F (a terminal may take U+009B as the start of
      // an escape sequence). A byte of no well-formed character (an overlong form such as E0 82 9B for U+009B, a
      // surrogate, a value past U+10FFFF, a cut one) is shown by its value, as a control is, and the next byte is
      // looked at afresh.
      uint32_t uValue = 0;
      const auto nLength = static_cast<size_t>(WellFormedUtf8Char(sText.substr(i), &uValue));
      const bool bControl = nLength != 0 && uValue <= kLastC1Control;
      if (nLength == 0 || bControl) {
        for (size_t n = 0; n < (bControl ? nLength : 1); ++n)
          if (!escapeByte(static_cast<unsigned char>(sText[i + n])))
            return;
        i += bControl ? nLength : 1;
      } else {
        if (!put(sText.data() + i, nLength))
          return;
        i += nLength;
      }
      continue;
    }
    ++i;
    const bool bLine = rule == EscapeRule::Line;
    bool bGoesOn = true;
    switch (ch) {
      case '\n':
        bGoesOn = bLine ? put("\n", 1) : put("\\n", 2);
        break;
      case '\t':
        bGoesOn = bLine ? put("\t", 1) : put("\\t", 2);
        break;
      case '\\':
        bGoesOn = bLine ? put("\\", 1) : put("\\\\", 2);
        break;
      case '\r':
        bGoesOn = put("\\r", 2);
        break;
      default:
        bGoesOn = uch < 0x20 || uch == kDelete ? escapeByte(uch) : put(&ch, 1);
    }
    if (!bGoesOn)
      return;
  }
}

// Hands each character the text shows as to shown(sChar, uValue): a well-formed one with its bytes, and each byte of
// no well-formed character as kReplacementChar with no bytes.
template <typename Shown>
void ForEachShownChar(std::string_view sText, Shown&& shown) {
  while (!sText.empty()) {
    uint32_t uValue = 0;
    const int nBytes = WellFormedUtf8Char(sText, &uValue);
    if (nBytes != 0)
      shown(sText.substr(0, static_cast<size_t>(nBytes)), uValue);
    else
      shown(std::string_view(), kReplacementChar);
    sText.remove_prefix(nBytes != 0 ? static_cast<size_t>(nBytes) : 1u);
  }
}

}  // namespace

int DecodeUtf8Char(std::string_view sText, uint32_t* pValue) {
  if (sText.empty())
    return 0;
  const auto uLead = static_cast<unsigned char>(sText[0]);
  if (uLead < 0x80) {
    *pValue = uLead;
    return 1;
  }
  // A stray following byte, the overlong leads C0 and C1, and leads past F4 (beyond U+10FFFF or the old
  // five- and six-byte forms) are all refused.
  if (uLead < 0xC2 || uLead > 0xF4)
    return 0;
  const int nFollow = uLead < 0xE0 ? 1 : (uLead < 0xF0 ? 2 : 3);
  if (sText.size() <= static_cast<size_t>(nFollow))
    return 0;
  uint32_t uValue = uLead & (0x3Fu >> nFollow);
  for (int i = 1; i <= nFollow; ++i) {
    const auto uByte = static_cast<unsigned char>(sText[static_cast<size_t>(i)]);
    if (uByte < 0x80 || uByte > 0xBF)
      return 0;
    // Overlong three- and four-byte forms and values past U+10FFFF. Encoded surrogates (ED A0..) pass.
    if (i == 1 &&
        ((uLead == 0xE0 && uByte < 0xA0) || (uLead == 0xF0 && uByte < 0x90) || (uLead == 0xF4 && uByte > 0x8F)))
      return 0;
    uValue = (uValue << 6) | (uByte & 0x3Fu);
  }
  *pValue = uValue;
  return nFollow + 1;
}

int WellFormedUtf8Char(std::string_view sText, uint32_t* pValue) {
  uint32_t uValue = 0;
  const int nBytes = DecodeUtf8Char(sText, &uValue);
  if (nBytes == 0 || (uValue >= kSurrogateFirst && uValue <= kSurrogateLast))
    return 0;
  *pValue = uValue;
  return nBytes;
}

std::u32string DecodeUtf8ForDisplay(std::string_view sText) {
  std::u32string sOut;
  sOut.reserve(sText.size());
  ForEachShownChar(sText, [&sOut](std::string_view, uint32_t uValue) { sOut += static_cast<char32_t>(uValue); });
  return sOut;
}

std::string Utf8ForDisplay(std::string_view sText) {
  std::string sOut;
  sOut.reserve(sText.size());
  ForEachShownChar(sText, [&sOut](std::string_view sChar, uint32_t) {
    sOut.append(sChar.empty() ? std::string_view(kReplacementBytes) : sChar);
  });
  return sOut;
}

size_t Utf8FitLength(std::string_view sText, size_t nMostBytes, size_t nMostChars) {
  size_t nBytes = 0;
  for (size_t nChars = 0; nChars < nMostChars && nBytes < sText.size(); ++nChars) {
    uint32_t uValue = 0;
    const auto nLength = static_cast<size_t>(WellFormedUtf8Char(sText.substr(nBytes), &uValue));
    if (nLength == 0 || nBytes + nLength > nMostBytes)
      break;
    nBytes += nLength;
  }
  return nBytes;
}

std::string EscapeText(std::string_view sText, size_t nMost) {
  const bool bCut = sText.size() > nMost;
  if (bCut)
    sText = sText.substr(0, nMost);
  std::string sOut;
  sOut.reserve(sText.size() + 8);
  Escape(sText, EscapeRule::Field, [&sOut](const char* p, size_t n) {
    sOut.append(p, n);
    return true;
  });
  if (bCut)
    sOut += "...";
  return sOut;
}

std::string SafeLineText(std::string_view sText) {
  std::string sOut;
  sOut.reserve(sText.size());
  Escape(sText, EscapeRule::Line, [&sOut](const char* p, size_t n) {
    sOut.append(p, n);
    return true;
  });
  return sOut;
}

size_t SafeLineTextInto(std::string_view sText, char* pOut, size_t nOutSize) {
  if (pOut == nullptr || nOutSize == 0)
    return 0;
  // A line cut to fit still ends its line.
  const bool bLineEnd = !sText.empty() && sText.back() == '\n' && nOutSize > 1;
  if (bLineEnd)
    sText.remove_suffix(1);
  const size_t nRoom = nOutSize - (bLineEnd ? 2 : 1);
  size_t nUsed = 0;
  Escape(sText, EscapeRule::Line, [&](const char* p, size_t n) {
    if (nUsed + n > nRoom)
      return false;
    std::memcpy(pOut + nUsed, p, n);
    nUsed += n;
    return true;
  });
  if (bLineEnd)
    pOut[nUsed++] = '\n';
  pOut[nUsed] = '\0';
  return nUsed;
}

}  // namespace plat
