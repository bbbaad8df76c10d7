// Turns SIGTERM, SIGINT and SIGHUP into a request to close, which the program's loops and dialog waits act on as
// a press of the game window's close box: a program told to stop ends as its player would end it.
#pragma once

#include <csignal>

namespace plat {

// The signals that ask the program to close, in the order CloseOnSignal keeps their old handlers.
inline constexpr int kCloseSignals[] = {SIGTERM, SIGINT, SIGHUP};

class CloseOnSignal {
public:
  // While this lives, the first of the close signals is kept (GetCloseSignal) and wakes GetCloseSignalFd. A
  // SIGTERM or SIGINT after it, while the close runs, ends the process at once with 128 + its number (a user
  // who asks twice means it); a repeated SIGHUP is one hang-up told twice (by the terminal and by the shell) and
  // is ignored. Any earlier request is forgotten; the handlers that stood before come back when it ends.
  CloseOnSignal();
  ~CloseOnSignal();
  CloseOnSignal(const CloseOnSignal&) = delete;
  CloseOnSignal& operator=(const CloseOnSignal&) = delete;

private:
  struct sigaction m_Old[sizeof(kCloseSignals) / sizeof(kCloseSignals[0])]{};
  int m_nOldFds[2] = {-1, -1};
  int m_nOldSignal = 0;
};

// The signal that asked the program to close (the first one); 0 while none did.
int GetCloseSignal();
// A descriptor that becomes readable when a close signal comes, for a wait that polls it beside its own; -1
// while no CloseOnSignal lives.
int GetCloseSignalFd();
// Empties that descriptor: the request is being acted on, and a wait need not wake for it again.
void ClearCloseSignalWakeup();
// The exit status of a program that closed because a signal asked it to: 128 + the signal's number, as a shell
// reports a program the signal ended.
inline constexpr int CloseSignalExitCode(int nSignal) {
  return 128 + nSignal;
}

}  // namespace plat
