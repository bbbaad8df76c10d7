// Feeds arbitrary text to the string formatter: every byte becomes a character, with 0xFF escaping a wide one.
#include <cstddef>
#include <cstdint>

#include "Src/core/KivLog.h"
#include "Src/core/KivNamedVars.h"
#include "Src/core/KivStringFormatter.h"

namespace {

// Bytes as characters; 0xFF takes the next three bytes as one character above 0x7F (up to 24 bits).
CKivString CharsFromBytes(const uint8_t* pData, size_t nSize) {
  CKivString s;
  for (size_t i = 0; i < nSize; ++i) {
    if (pData[i] == 0xff && i + 3 < nSize) {
      s.AppendChar(0x80u + (static_cast<uint32_t>(pData[i + 1]) << 16 | static_cast<uint32_t>(pData[i + 2]) << 8 |
                            pData[i + 3]));
      i += 3;
    } else {
      s.AppendChar(pData[i]);
    }
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  static CKivLog s_Log;  // never opened: warnings are built but go nowhere
  CKivNamedVars vars;
  vars.AddInt("n", -2147483647 - 1);
  vars.AddText("s", "x{$s}\\");
  vars.AddInt("N", 7);
  KivStringFormatter context;
  context.SetLog(&s_Log);
  const CKivString sFormat = CharsFromBytes(pData, nSize);
  CKivString sOut("prefix");
  KivStringFormatter::Format(&sFormat, &vars, &context, &sOut);
  CKivString* pMade = KivStringFormatter::Format(&sFormat, nullptr, nullptr, nullptr);
  delete pMade;
  return 0;
}
