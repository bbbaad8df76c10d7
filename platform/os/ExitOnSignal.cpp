// Ends the process on SIGTERM, SIGINT or SIGHUP while a scope runs.
#include "platform/os/ExitOnSignal.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/os/Utf8Text.h"

namespace plat {

namespace {

volatile sig_atomic_t g_nSignalExitCode = 1;
char g_szLastWords[1024];

void ExitNow(int nSignal) {
  const size_t nLength = std::strlen(g_szLastWords);
  if (nLength > 0) {
    const ssize_t nWritten = write(STDERR_FILENO, g_szLastWords, nLength);
    (void)nWritten;  // nothing more can be done about a stderr that does not take it
  }
  _exit(g_nSignalExitCode == kExitWithSignalStatus ? 128 + nSignal : g_nSignalExitCode);
}

}  // namespace

ExitOnSignal::ExitOnSignal(int nExitCode, const char* pszLastWords) : m_nOldExitCode(g_nSignalExitCode) {
  std::memcpy(m_szOldLastWords, g_szLastWords, sizeof(g_szLastWords));
  // Written as the terminal's writer would: the handler itself can only copy bytes.
  SafeLineTextInto(pszLastWords != nullptr ? pszLastWords : "", g_szLastWords, sizeof(g_szLastWords));
  g_nSignalExitCode = nExitCode;
  struct sigaction action {};
  action.sa_handler = &ExitNow;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, &m_OldTerm);
  sigaction(SIGINT, &action, &m_OldInt);
  sigaction(SIGHUP, &action, &m_OldHup);
}

ExitOnSignal::~ExitOnSignal() {
  sigaction(SIGTERM, &m_OldTerm, nullptr);
  sigaction(SIGINT, &m_OldInt, nullptr);
  sigaction(SIGHUP, &m_OldHup, nullptr);
  g_nSignalExitCode = m_nOldExitCode;
  std::memcpy(g_szLastWords, m_szOldLastWords, sizeof(g_szLastWords));
}

}  // namespace plat
