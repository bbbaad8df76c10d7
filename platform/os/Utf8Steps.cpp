// Steps through UTF-8 text by the strict rule of platform/os/Utf8Text.
#include "platform/os/Utf8Steps.h"

#include <algorithm>

#include "platform/os/Utf8Text.h"

namespace plat {

namespace {

constexpr size_t kLongestChar = 4;

}  // namespace

size_t Utf8StepLength(std::string_view sText, size_t nAt) {
  if (nAt >= sText.size())
    return 0;
  uint32_t uValue = 0;
  const int nLength = WellFormedUtf8Char(sText.substr(nAt), &uValue);
  return nLength != 0 ? static_cast<size_t>(nLength) : 1u;
}

size_t Utf8StepCount(std::string_view sText) {
  size_t nSteps = 0;
  for (size_t nAt = 0; nAt < sText.size(); nAt += Utf8StepLength(sText, nAt))
    ++nSteps;
  return nSteps;
}

size_t Utf8StepBefore(std::string_view sText, size_t nAt) {
  nAt = std::min(nAt, sText.size());
  // A character of two to four bytes that ends here starts with a lead byte, and a lead byte is never inside a
  // well-formed character: the step before is that character, or else the one byte before.
  for (size_t nLength = 2; nLength <= kLongestChar && nLength <= nAt; ++nLength) {
    uint32_t uValue = 0;
    if (WellFormedUtf8Char(sText.substr(nAt - nLength, nLength), &uValue) == static_cast<int>(nLength))
      return nAt - nLength;
  }
  return nAt > 0 ? nAt - 1 : 0;
}

size_t Utf8StepFit(std::string_view sText, size_t nMostBytes, size_t nMostSteps) {
  size_t nBytes = 0;
  for (size_t nSteps = 0; nSteps < nMostSteps && nBytes < sText.size(); ++nSteps) {
    const size_t nLength = Utf8StepLength(sText, nBytes);
    if (nBytes + nLength > nMostBytes)
      break;
    nBytes += nLength;
  }
  return nBytes;
}

}  // namespace plat
