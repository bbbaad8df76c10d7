// Ends the process on SIGTERM or SIGINT while a scope runs.
#include "platform/os/ExitOnSignal.h"

#include <unistd.h>

namespace plat {

namespace {

volatile sig_atomic_t g_nSignalExitCode = 1;

void ExitNow(int) {
  _exit(g_nSignalExitCode);
}

}  // namespace

ExitOnSignal::ExitOnSignal(int nExitCode) : m_nOldExitCode(g_nSignalExitCode) {
  g_nSignalExitCode = nExitCode;
  struct sigaction action {};
  action.sa_handler = &ExitNow;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, &m_OldTerm);
  sigaction(SIGINT, &action, &m_OldInt);
}

ExitOnSignal::~ExitOnSignal() {
  sigaction(SIGTERM, &m_OldTerm, nullptr);
  sigaction(SIGINT, &m_OldInt, nullptr);
  g_nSignalExitCode = m_nOldExitCode;
}

}  // namespace plat
