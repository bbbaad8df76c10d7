// Feeds arbitrary text and character sets to the tokenizer.
#include <cstddef>
#include <cstdint>

#include "Src/core/KivParser.h"

namespace {

// Takes a set of up to 7 characters from the front of the data.
CKivString TakeSet(const uint8_t*& pData, size_t& nSize) {
  CKivString s;
  if (nSize == 0)
    return s;
  size_t n = pData[0] & 7u;
  ++pData;
  --nSize;
  for (; n > 0 && nSize > 0; --n, ++pData, --nSize)
    s.AppendChar(pData[0]);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  CKivParserToKivCollectionList parser;
  if (nSize > 0 && (pData[0] & 0x80u) != 0) {
    parser.m_sSeparators = TakeSet(pData, nSize);
    parser.m_sIgnored = TakeSet(pData, nSize);
    parser.m_sSkipOpeners = TakeSet(pData, nSize);
    parser.m_sSkipClosers = TakeSet(pData, nSize);
  }
  CKivString sInput;
  for (size_t i = 0; i < nSize; ++i)
    sInput.AppendChar(pData[i]);
  const int32_t nTokens = parser.Parse(&sInput);
  if (nTokens != parser.m_List.GetCount())
    __builtin_trap();
  return 0;
}
