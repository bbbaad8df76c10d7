// Ends the process on SIGTERM or SIGINT while a scope runs: a modal box that ends a failed start cannot
// hold a program that was told to stop.
#pragma once

#include <csignal>

namespace plat {

class ExitOnSignal {
public:
  // While this lives, SIGTERM and SIGINT end the process at once with this exit status, writing sLastWords
  // (up to 1,023 bytes) to stderr first; the handlers that stood before (the window layer turns both into a
  // close request) come back when it ends.
  explicit ExitOnSignal(int nExitCode, const char* pszLastWords = nullptr);
  ~ExitOnSignal();
  ExitOnSignal(const ExitOnSignal&) = delete;
  ExitOnSignal& operator=(const ExitOnSignal&) = delete;

private:
  struct sigaction m_OldTerm {};
  struct sigaction m_OldInt {};
  int m_nOldExitCode = 0;
  char m_szOldLastWords[1024] = {};
};

}  // namespace plat
