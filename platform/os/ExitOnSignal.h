// Ends the process on SIGTERM, SIGINT or SIGHUP while a scope runs: a modal box that ends a failed start cannot
// hold a program that was told to stop.
#pragma once

#include <csignal>

namespace plat {

// The exit status ExitOnSignal takes for "128 + the signal's number", as a close a signal asked for returns.
inline constexpr int kExitWithSignalStatus = -1;

class ExitOnSignal {
public:
  // While this lives, SIGTERM, SIGINT and SIGHUP end the process at once with this exit status (or the
  // signal's, for kExitWithSignalStatus), writing
  // sLastWords (up to 1,023 bytes) to stderr first; the handlers that stood before (the program's turn them into
  // a close, see CloseOnSignal.h) come back when it ends.
  explicit ExitOnSignal(int nExitCode, const char* pszLastWords = nullptr);
  ~ExitOnSignal();
  ExitOnSignal(const ExitOnSignal&) = delete;
  ExitOnSignal& operator=(const ExitOnSignal&) = delete;

private:
  struct sigaction m_OldTerm {};
  struct sigaction m_OldInt {};
  struct sigaction m_OldHup {};
  int m_nOldExitCode = 0;
  char m_szOldLastWords[1024] = {};
};

}  // namespace plat
