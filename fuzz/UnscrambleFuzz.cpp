// Scrambled text of any bytes unscrambles without faults, and what it accepts scrambles back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Src/core/KivScrambler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  const std::string text(reinterpret_cast<const char*>(pData), nSize);
  const int32_t nCapacity = static_cast<int32_t>(nSize / 2);
  std::vector<uint8_t> out(static_cast<size_t>(nCapacity) + 1);
  int32_t nLength = -1;
  const bool bOk = UnscrambleFromText(text.c_str(), out.data(), nCapacity, &nLength);

  // The same bytes with no terminator, bounded by their size, must give the same answer.
  std::vector<char> raw(pData, pData + nSize);
  std::vector<uint8_t> out2(out.size());
  int32_t nLength2 = -1;
  const bool bOk2 = UnscrambleFromText(raw.data(), out2.data(), nCapacity, &nLength2, raw.size());
  if (bOk != bOk2 || (bOk && (nLength != nLength2 || std::memcmp(out.data(), out2.data(), nLength) != 0)))
    std::abort();
  if (!bOk || nLength < 1)
    return 0;

  // Accepted letters are the canonical form of the data: scrambling gives them back exactly.
  std::string again(2 * static_cast<size_t>(nLength) + 4, '\0');
  if (!ScrambleToText(out.data(), nLength, again.data(), static_cast<int32_t>(again.size())))
    std::abort();
  if (text.compare(0, 2 * (static_cast<size_t>(nLength) + 1), again.c_str()) != 0)
    std::abort();
  return 0;
}
