// Fuzzes the UTF-8 decoders and the string's UTF-8 insert, then checks the round trip of what was accepted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Src/core/KivString.h"
#include "Src/core/KivStringEncoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  // The decoders read zero-terminated text; bytes after an embedded zero are simply not reached.
  std::vector<char> text(pData, pData + nSize);
  text.push_back(0);
  const int32_t nOut = static_cast<int32_t>(nSize) + 1;
  std::vector<uint32_t> chars(static_cast<size_t>(nOut));
  std::vector<char16_t> units(static_cast<size_t>(nOut) * 2);
  const bool bOk32 = Utf8ToUtf32(chars.data(), text.data(), nOut);
  Utf8ToUtf16(text.data(), units.data(), nOut * 2);
  // A small output exercises the full-output path.
  uint32_t aSmall[3];
  Utf8ToUtf32(aSmall, text.data(), 3);

  CKivString s;
  s.InsertUtf8(text.data(), 0);
  if (bOk32 != (s.GetLength() > 0 || text[0] == 0)) {
    std::abort();
  }
  if (bOk32 && s.GetLength() > 0) {
    // Text the decoder accepted encodes back to the very same bytes, unless it held a surrogate; then
    // every writer says it failed instead of handing out the part before it.
    std::vector<char> back(static_cast<size_t>(s.GetLength()) * 4 + 1);
    const bool bWhole = s.ToUtf8Buffer(back.data(), static_cast<int32_t>(back.size()));
    if (bWhole && std::strcmp(back.data(), text.data()) != 0) {
      std::abort();
    }
    char aCut[5];
    if ((s.CopyUtf8To(aCut, sizeof(aCut)) != nullptr) != bWhole || (!bWhole && aCut[0] != 0)) {
      std::abort();
    }
    const char* pCached = s.GetUtf8(nullptr, nullptr, false);
    if (bWhole ? std::strcmp(pCached, text.data()) != 0 : pCached[0] != 0) {
      std::abort();
    }
    s.GetUtf16Copy(nullptr, nullptr, false);
  }
  return 0;
}
