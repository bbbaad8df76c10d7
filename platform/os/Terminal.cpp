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
  std::fflush(stderr);
}

void TerminalPrintf(const char* pszFormat, ...) {
  if (pszFormat == nullptr)
    return;
  va_list args;
  va_start(args, pszFormat);
  va_list argsAgain;
  va_copy(argsAgain, args);
  const int nLength = std::vsnprintf(nullptr, 0, pszFormat, args);
  va_end(args);
  if (nLength > 0) {
    std::string sText(static_cast<size_t>(nLength) + 1, '\0');
    std::vsnprintf(sText.data(), sText.size(), pszFormat, argsAgain);
    sText.resize(static_cast<size_t>(nLength));
    TerminalWrite(sText);
  }
  va_end(argsAgain);
}

}  // namespace plat
