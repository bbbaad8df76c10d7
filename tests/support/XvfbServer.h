// A private X server (Xvfb) for the length of one test, for the few tests that need a real window.
#pragma once

#include <sys/types.h>

#include <string>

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

private:
  pid_t m_nPid = -1;
  std::string m_sDisplay;
};

}  // namespace kivtest
