// Close signals as a request the program's loops act on: the handler only notes the signal and wakes a pipe.
#include "platform/os/CloseOnSignal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/os/Terminal.h"

namespace plat {

namespace {

volatile sig_atomic_t g_nCloseSignal = 0;
// The pipe a close signal writes a byte to; the read end is what the waits poll.
volatile sig_atomic_t g_nWakeRead = -1;
volatile sig_atomic_t g_nWakeWrite = -1;

void WriteStderr(const char* psz) {
  const ssize_t nWritten = write(STDERR_FILENO, psz, std::strlen(psz));
  (void)nWritten;  // nothing more can be done about a stderr that does not take it
}

void OnCloseSignal(int nSignal) {
  const int nSavedErrno = errno;
  if (g_nCloseSignal == 0) {
    g_nCloseSignal = nSignal;
  } else if (nSignal != SIGHUP) {
    // Only async-signal-safe calls: the words are fixed, the status is the signal's.
    WriteStderr(nSignal == SIGINT ? "vellacor: interrupted again while closing; ending at once\n"
                                  : "vellacor: told to stop again while closing; ending at once\n");
    _exit(CloseSignalExitCode(nSignal));
  }
  if (g_nWakeWrite >= 0) {
    const char cWake = 1;
    const ssize_t nWritten = write(g_nWakeWrite, &cWake, 1);
    (void)nWritten;  // a full pipe already wakes its reader
  }
  errno = nSavedErrno;
}

}  // namespace

CloseOnSignal::CloseOnSignal() : m_nOldSignal(g_nCloseSignal) {
  m_nOldFds[0] = g_nWakeRead;
  m_nOldFds[1] = g_nWakeWrite;
  int fds[2] = {-1, -1};
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    g_nWakeRead = fds[0];
    g_nWakeWrite = fds[1];
  } else {
    // The request is still noted; the waits see it when they wake on their own.
    plat::TerminalPrintf("vellacor: no pipe for close signals (%s); they are noticed at the next wake-up\n",
                 std::strerror(errno));
    g_nWakeRead = -1;
    g_nWakeWrite = -1;
  }
  g_nCloseSignal = 0;
  struct sigaction action {};
  action.sa_handler = &OnCloseSignal;
  sigemptyset(&action.sa_mask);
  for (const int nSignal : kCloseSignals)
    sigaddset(&action.sa_mask, nSignal);
  // Restarted: a read or a wait the signal cuts into goes on; the waits that must notice it poll the pipe.
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(kCloseSignals); ++i)
    sigaction(kCloseSignals[i], &action, &m_Old[i]);
}

CloseOnSignal::~CloseOnSignal() {
  for (size_t i = 0; i < std::size(kCloseSignals); ++i)
    sigaction(kCloseSignals[i], &m_Old[i], nullptr);
  const int nRead = g_nWakeRead;
  const int nWrite = g_nWakeWrite;
  g_nWakeRead = m_nOldFds[0];
  g_nWakeWrite = m_nOldFds[1];
  if (nRead >= 0)
    close(nRead);
  if (nWrite >= 0)
    close(nWrite);
  g_nCloseSignal = m_nOldSignal;
}

int GetCloseSignal() {
  return g_nCloseSignal;
}

int GetCloseSignalFd() {
  return g_nWakeRead;
}

void ClearCloseSignalWakeup() {
  const int nRead = g_nWakeRead;
  if (nRead < 0)
    return;
  char buffer[64];
  while (read(nRead, buffer, sizeof(buffer)) > 0) {
  }
}

}  // namespace plat
