// Builds "ANI" item bytes for tests: a header, the description text and command records with sound names.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "Src/runtime/AniProgData.h"

namespace kivtest {

// Chained setters fill the header value and text. AddCommand appends one packed record per call
// and counts it. Build joins header, text and records in that order and changes nothing, so it can
// be called again.
class AniProgItemBuilder {
public:
  struct Cmd {
    uint32_t uFlags = 0;
    int32_t nFrameOp = 0;
    int32_t nEndCond = 0;
    int32_t nPosOp = 0;
    int32_t nFrameArg = 0;
    int32_t nTime = 0;
    int32_t nValue = 0;
    int32_t nX = 0;
    int32_t nY = 0;
    uint32_t uSpare = 0;
  };

  AniProgItemBuilder& SetHeaderValue(uint32_t nValue) {
    m_nHeaderValue = nValue;
    return *this;
  }
  AniProgItemBuilder& SetText(std::string_view sText) {
    m_sText = sText;
    return *this;
  }
  // With sound names, the caller sets kAniCmdFlagHasSounds; the names get their terminating zero here.
  AniProgItemBuilder& AddCommand(const Cmd& cmd, std::string_view sSoundNames = {}) {
    // Each of the ten fields is written as two little-endian bytes, so only its low 16 bits
    // survive. For example, nTime 100 gives 0x64 0x00, and 70000 would come back as 4464. A record
    // without sound names is 20 bytes.
    for (int32_t n : {int32_t(cmd.uFlags), cmd.nFrameOp, cmd.nEndCond, cmd.nPosOp, cmd.nFrameArg, cmd.nTime, cmd.nValue,
                      cmd.nX, cmd.nY, int32_t(cmd.uSpare)}) {
      m_sCommands += char(n & 0xFF);
      m_sCommands += char((n >> 8) & 0xFF);
    }
    // Without this flag, any sSoundNames passed in are dropped.
    if ((cmd.uFlags & kAniCmdFlagHasSounds) != 0) {
      m_sCommands += sSoundNames;
      m_sCommands += '\0';
    }
    ++m_nCount;
    return *this;
  }
  std::string Build() const {
    // The header is zero-filled, and only the three patched fields take values.
    std::string s(kAniHeaderSize, '\0');
    PatchLE32(s, kAniOffHeaderValue, m_nHeaderValue);
    PatchLE32(s, kAniOffCommandCount, m_nCount);
    PatchLE32(s, kAniOffTextLength, uint32_t(m_sText.size()));
    return s + m_sText + m_sCommands;
  }
  // Writes n as four little-endian bytes; nOffset plus 4 must not pass the end of s.
  static void PatchLE32(std::string& s, size_t nOffset, uint32_t n) {
    for (int i = 0; i < 4; ++i)
      s[nOffset + i] = char((n >> (8 * i)) & 0xFF);
  }

private:
  uint32_t m_nHeaderValue = 0;
  uint32_t m_nCount = 0;
  std::string m_sText;
  std::string m_sCommands;
};

}  // namespace kivtest
