// A private X server (Xvfb) for the length of one test, for the few tests that need a real window.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace kivtest {

class XvfbServer {
public:
  // Starts Xvfb with one screen of that size; GetDisplay stays empty when it could not start.
  explicit XvfbServer(int nWidth = 1024, int nHeight = 768);
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // ":N", or empty.
  const std::string& GetDisplay() const { return m_sDisplay; }
  // Points DISPLAY at this server and SDL at its X11 driver (for programs started after this call).
  void UseForSdl() const;

  // Whether Xvfb is on the PATH; tests skip themselves without it.
  static bool IsInstalled();

  // Whether xdotool is on the PATH: the tests that type on this server's keyboard skip themselves without it.
  static bool CanType();
  // Starts xdotool on this server with each of these argument lists in turn, the next once the last has ended
  // well (keys arrive as a person's do, at the window that has the keyboard focus), and answers the process id
  // of the whole run; -1 when it cannot start.
  pid_t StartXdotool(const std::vector<std::vector<std::string>>& commands) const;
  // Whether that run has ended (it is then reaped); *pbOk tells whether every command ended with status 0.
  static bool HasEnded(pid_t nPid, bool* pbOk);
  // Runs xdotool on this server with one argument list and waits for it (a key held or let go before the program
  // asks); true when it ended with status 0.
  bool RunXdotool(const std::vector<std::string>& args) const;

  // Whether a window of that name is on this server: one that is a dialog of another window (bDialog), or one that
  // is not.
  bool HasWindow(const std::string& sName, bool bDialog) const;
  // Presses the close box of the window of that name that is no dialog, as a window manager does it (the window is
  // asked to close; a program may answer with more than one event); false when there is none. The request has
  // reached the program's connection when this returns.
  bool PressCloseBox(const std::string& sName) const;
  // Moves the pointer to a point of the window of that name that is no dialog (its own pixels); false when there is
  // none. The move has reached the program's connection when this returns.
  bool MovePointerInto(const std::string& sName, int nX, int nY) const;

private:
  pid_t m_nPid = -1;
  std::string m_sDisplay;
};

// Points SDL at the server for the length of a scope (UseForSdl), then gives DISPLAY back as it was and lets SDL
// choose its driver again.
class SdlDisplayScope {
public:
  explicit SdlDisplayScope(const XvfbServer& server);
  ~SdlDisplayScope();
  SdlDisplayScope(const SdlDisplayScope&) = delete;
  SdlDisplayScope& operator=(const SdlDisplayScope&) = delete;

private:
  bool m_bHadDisplay = false;
  std::string m_sOldDisplay;
};

}  // namespace kivtest
