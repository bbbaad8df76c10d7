// The private X server: started with -displayfd so the test waits exactly until it accepts connections.
#include "tests/support/XvfbServer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace kivtest {

namespace {

bool IsOnPath(const char* pszProgram) {
  const char* pszPath = std::getenv("PATH");
  const std::string sPath = pszPath ? pszPath : "";
  size_t nStart = 0;
  for (;;) {
    const size_t nEnd = sPath.find(':', nStart);
    const std::string sDir = sPath.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart);
    if (!sDir.empty() && access((sDir + "/" + pszProgram).c_str(), X_OK) == 0)
      return true;
    if (nEnd == std::string::npos)
      return false;
    nStart = nEnd + 1;
  }
}

}  // namespace

bool XvfbServer::IsInstalled() {
  return IsOnPath("Xvfb");
}

bool XvfbServer::CanType() {
  return IsOnPath("xdotool");
}

XvfbServer::XvfbServer(int nWidth, int nHeight) {
  if (!IsInstalled())
    return;
  int fds[2];
  if (pipe(fds) != 0)
    return;
  const std::string sScreen = std::to_string(nWidth) + "x" + std::to_string(nHeight) + "x24";
  m_nPid = fork();
  if (m_nPid == 0) {
    close(fds[0]);
    const std::string sFd = std::to_string(fds[1]);
    const int nNull = open("/dev/null", O_WRONLY);
    if (nNull >= 0)
      dup2(nNull, 2);
    // -noreset: when its last client goes (a program run ends, xdotool has pressed a key) the server keeps its
    // state, so a key held for the next run is still held when it starts.
    execlp("Xvfb", "Xvfb", "-displayfd", sFd.c_str(), "-screen", "0", sScreen.c_str(), "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  if (m_nPid < 0) {
    close(fds[0]);
    return;
  }
  // Xvfb writes its display number once it accepts connections.
  char buf[32] = {};
  size_t nGot = 0;
  while (nGot < sizeof(buf) - 1) {
    const ssize_t n = read(fds[0], buf + nGot, sizeof(buf) - 1 - nGot);
    if (n <= 0)
      break;
    nGot += static_cast<size_t>(n);
    if (buf[nGot - 1] == '\n')
      break;
  }
  close(fds[0]);
  if (nGot > 0 && buf[0] >= '0' && buf[0] <= '9')
    m_sDisplay = ":" + std::string(buf, buf[nGot - 1] == '\n' ? nGot - 1 : nGot);
}

XvfbServer::~XvfbServer() {
  if (m_nPid > 0) {
    kill(m_nPid, SIGTERM);
    waitpid(m_nPid, nullptr, 0);
  }
}

pid_t XvfbServer::StartXdotool(const std::vector<std::vector<std::string>>& commands) const {
  if (m_sDisplay.empty())
    return -1;
  // Everything the children need is made before they are forked: the test program runs threads, and a child of
  // such a program only forks, execs, waits and exits.
  std::vector<std::vector<std::string>> texts;
  for (const std::vector<std::string>& args : commands) {
    texts.push_back({"xdotool"});
    texts.back().insert(texts.back().end(), args.begin(), args.end());
  }
  std::vector<std::vector<char*>> argvs;
  for (std::vector<std::string>& text : texts) {
    argvs.emplace_back();
    for (std::string& s : text)
      argvs.back().push_back(s.data());
    argvs.back().push_back(nullptr);
  }
  std::string sDisplay = "DISPLAY=" + m_sDisplay;
  std::vector<char*> env;
  for (char** p = environ; *p != nullptr; ++p)
    if (std::strncmp(*p, "DISPLAY=", 8) != 0)
      env.push_back(*p);
  env.push_back(sDisplay.data());
  env.push_back(nullptr);
  const pid_t nRun = fork();
  if (nRun != 0)
    return nRun;
  const int nNull = open("/dev/null", O_WRONLY);
  if (nNull >= 0) {
    dup2(nNull, 1);
    dup2(nNull, 2);
  }
  for (std::vector<char*>& argv : argvs) {
    const pid_t nPid = fork();
    if (nPid == 0) {
      execvpe("xdotool", argv.data(), env.data());
      _exit(127);
    }
    int nStatus = 0;
    if (nPid < 0 || waitpid(nPid, &nStatus, 0) != nPid || !WIFEXITED(nStatus) || WEXITSTATUS(nStatus) != 0)
      _exit(1);
  }
  _exit(0);
}

bool XvfbServer::RunXdotool(const std::vector<std::string>& args) const {
  const pid_t nRun = StartXdotool({args});
  bool bOk = false;
  while (!HasEnded(nRun, &bOk))
    usleep(2000);
  return bOk;
}

bool XvfbServer::HasEnded(pid_t nPid, bool* pbOk) {
  if (nPid <= 0) {
    if (pbOk != nullptr)
      *pbOk = false;
    return true;
  }
  int nStatus = 0;
  if (waitpid(nPid, &nStatus, WNOHANG) != nPid)
    return false;
  if (pbOk != nullptr)
    *pbOk = WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0;
  return true;
}

void XvfbServer::UseForSdl() const {
  setenv("DISPLAY", m_sDisplay.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
}

SdlDisplayScope::SdlDisplayScope(const XvfbServer& server) {
  const char* pszDisplay = std::getenv("DISPLAY");
  m_bHadDisplay = pszDisplay != nullptr && pszDisplay[0] != '\0';
  m_sOldDisplay = m_bHadDisplay ? pszDisplay : "";
  server.UseForSdl();
}

SdlDisplayScope::~SdlDisplayScope() {
  if (m_bHadDisplay)
    setenv("DISPLAY", m_sOldDisplay.c_str(), 1);
  else
    unsetenv("DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
}

}  // namespace kivtest
