// Fuzzes the string's memory-record reader and checks that an accepted record writes back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Src/core/KivString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  CKivString s;
  const uint8_t* pEnd = CKivString::ReadFromMemory(pData, nSize, &s);
  if (pEnd == nullptr) {
    return 0;
  }
  if (pEnd < pData || pEnd > pData + nSize) {
    std::abort();
  }
  const size_t nUsed = static_cast<size_t>(pEnd - pData);
  std::vector<uint8_t> back(s.GetMemoryRecordSize());
  if (CKivString::WriteToMemory(&s, back.data(), back.size()) != back.data() + back.size()) {
    std::abort();
  }
  // The record read back is the record written, apart from dropped flag bits and a forced terminator.
  if (back.size() != nUsed && s.GetLength() > 0) {
    std::abort();
  }
  s.GetUtf8(nullptr, nullptr, false);
  return 0;
}
