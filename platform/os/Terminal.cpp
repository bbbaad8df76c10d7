// Lines on stderr, made safe as they are written.
#include "platform/os/Terminal.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/os/Utf8Text.h"

namespace plat {

void TerminalWrite(std::string_view sText) {
  const std::string sSafe = SafeLineText(sText);
  std::fwrite(sSafe.data(), 1, sSafe.size(), stderr);
  // Flushed on every write, so each line appears at once.
  std::fflush(stderr);
}

std::string FormatText(const char* pszFormat, va_list args) {
  std::string sText;
  if (pszFormat == nullptr)
    return sText;
  va_list argsForSize;
  // The measuring call consumes its va_list, so it works on a copy and args stays fresh for the
  // real write.
  va_copy(argsForSize, args);
  const int nLength = std::vsnprintf(nullptr, 0, pszFormat, argsForSize);
  va_end(argsForSize);
  if (nLength > 0) {
    sText.resize(static_cast<size_t>(nLength));
    // The size passed counts the terminator, which std::string keeps room for. A zero or negative
    // length leaves the text empty.
    std::vsnprintf(sText.data(), sText.size() + 1, pszFormat, args);
  }
  return sText;
}

void TerminalPrintf(const char* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  const std::string sText = FormatText(pszFormat, args);
  va_end(args);
  TerminalWrite(sText);
}

}  // namespace plat
