// The SDL2 back end: key mapping, input through SDL's own queue, and one real window under Xvfb.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/os/Clock.h"
#include "platform/window/sdl/SdlWindow.h"

namespace {

using namespace plat;

TEST(SdlWindowTest, KeysMapToVirtualKeys) {
  // SDL's scancode and keycode numbers, written out so the test needs no SDL header.
  struct Case {
    int nScancode;
    int nKeycode;
    int nExpected;
  };
  const Case kCases[] = {
      {4, 'a', 'A'},  // a letter follows the layout's keycode
      {4, 'q', 'Q'},  // (an AZERTY keyboard's A key types q)
      {30, '1', '1'},        {39, '0', '0'},       {58, 0, VK_F1},      {62, 0, VK_F5},          {69, 0, VK_F1 + 11},
      {104, 0, VK_F1 + 12},  {115, 0, VK_F1 + 23}, {40, 13, VK_RETURN}, {89, 0, VK_NUMPAD0 + 1}, {98, 0, VK_NUMPAD0},
      {224, 0, VK_LCONTROL}, {230, 0, VK_RMENU},   {0, 0, 0},  // unknown key: none
  };
  for (const Case& c : kCases)
    EXPECT_EQ(VirtualKeyFromSdl(c.nScancode, c.nKeycode), c.nExpected) << c.nScancode;
}

intptr_t DefaultProc(uintptr_t hWnd, uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
  return 0;
}

TEST(SdlWindowTest, InjectedInputTakesSdlsQueueOnTheDummyDriver) {
  auto pSystem = CreateWindowSystem("sdl");
  if (!pSystem)
    GTEST_SKIP() << "SDL video cannot start here";
  ASSERT_TRUE(pSystem->RegisterClass({"C", &DefaultProc, 0, IDC_ARROW}));
  const WindowHandle h = pSystem->CreateWindow({"C", "Vellacor", WS_CAPTION | WS_SYSMENU, 0, 0, 0, 327, 249, nullptr});
  ASSERT_NE(h, 0u);
  pSystem->ShowWindow(h, SW_SHOWNORMAL);
  EXPECT_NE(pSystem->GetNativeWindow(), nullptr);

  InputEvent click;
  click.eKind = InputKind::MouseDown;
  click.nX = 20;
  click.nY = 30;
  click.nButton = 1;
  pSystem->InjectInput(click);
  InputEvent text;
  text.eKind = InputKind::Text;
  text.sText = "z";
  pSystem->InjectInput(text);

  std::vector<WindowMessage> got;
  WindowMessage msg;
  while (pSystem->PeekMessage(msg))
    if (msg.nMsg == WM_LBUTTONDOWN || msg.nMsg == WM_CHAR)
      got.push_back(msg);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].nMsg, WM_LBUTTONDOWN);  // order kept across the two paths
  EXPECT_EQ(got[0].lParam, MakeLParam(20, 30));
  EXPECT_EQ(got[1].wParam, static_cast<uintptr_t>('z'));
  pSystem->DestroyWindow(h);
}

// An X server of our own for the length of one test.
class Xvfb {
public:
  Xvfb() {
    if (!OnPath("Xvfb"))
      return;
    int fds[2];
    if (pipe(fds) != 0)
      return;
    m_nPid = fork();
    if (m_nPid == 0) {
      close(fds[0]);
      const std::string sFd = std::to_string(fds[1]);
      const int nNull = open("/dev/null", O_WRONLY);
      dup2(nNull, 2);
      execlp("Xvfb", "Xvfb", "-displayfd", sFd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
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
  ~Xvfb() {
    if (m_nPid > 0) {
      kill(m_nPid, SIGTERM);
      waitpid(m_nPid, nullptr, 0);
    }
  }
  const std::string& GetDisplay() const { return m_sDisplay; }

  static bool OnPath(const char* pszProgram) {
    const char* pszPath = std::getenv("PATH");
    std::string sPath = pszPath ? pszPath : "";
    size_t nStart = 0;
    while (nStart <= sPath.size()) {
      const size_t nEnd = sPath.find(':', nStart);
      const std::string sDir = sPath.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart);
      if (!sDir.empty() && access((sDir + "/" + pszProgram).c_str(), X_OK) == 0)
        return true;
      if (nEnd == std::string::npos)
        break;
      nStart = nEnd + 1;
    }
    return false;
  }

private:
  pid_t m_nPid = -1;
  std::string m_sDisplay;
};

struct ClickLog {
  static inline std::vector<WindowMessage> s_Clicks;
  static intptr_t Proc(uintptr_t hWnd, uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
    if (nMsg == WM_LBUTTONDOWN)
      s_Clicks.push_back({hWnd, nMsg, wParam, lParam});
    return 0;
  }
};

TEST(SdlWindowTest, RealWindowUnderXvfbOpensAtItsSizeAndTakesAClick) {
  if (!Xvfb::OnPath("Xvfb"))
    GTEST_SKIP() << "Xvfb is not installed";
  Xvfb server;
  ASSERT_FALSE(server.GetDisplay().empty()) << "Xvfb did not start";
  setenv("DISPLAY", server.GetDisplay().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);

  auto pSystem = CreateWindowSystem("sdl");
  ASSERT_NE(pSystem, nullptr);
  auto* pSdl = static_cast<SdlWindowSystem*>(pSystem.get());
  EXPECT_EQ(pSystem->GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(pSystem->GetSystemMetrics(SM_CYSCREEN), 768);

  // The client size the start-up fits for a 1024 x 738 work area: 921 x 690.
  constexpr int kClientW = 921;
  constexpr int kClientH = 690;
  Rect rc{0, 0, kClientW, kClientH};
  pSystem->AdjustWindowRect(rc, WS_CAPTION);
  ASSERT_TRUE(pSystem->RegisterClass({"VELLACORClass", &ClickLog::Proc, CS_DBLCLKS, IDC_ARROW}));
  const WindowHandle h = pSystem->CreateWindow({"VELLACORClass", "Vellacor", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                                0, 40, 20, rc.Width(), rc.Height(), nullptr});
  ASSERT_NE(h, 0u);
  pSystem->ShowWindow(h, SW_SHOWNORMAL);

  // Let the server map the window and report back.
  WindowMessage msg;
  for (int i = 0; i < 50; ++i) {
    while (pSystem->PeekMessage(msg))
      pSystem->DispatchMessage(msg);
    SleepMs(10);
  }
  int nW = 0;
  int nH = 0;
  ASSERT_TRUE(pSdl->GetNativeClientSize(nW, nH));
  EXPECT_EQ(nW, kClientW);
  EXPECT_EQ(nH, kClientH);
  Rect rcClient;
  pSystem->GetClientRect(h, rcClient);
  EXPECT_EQ(rcClient, (Rect{0, 0, kClientW, kClientH}));

  // A click at the client point that shows logical (512, 384) of the 1024 x 768 screen.
  const int nClientX = 512 * kClientW / 1024;
  const int nClientY = 384 * kClientH / 768;
  InputEvent ev;
  ev.eKind = InputKind::MouseDown;
  ev.nX = nClientX;
  ev.nY = nClientY;
  ev.nButton = 1;
  pSystem->InjectInput(ev);
  ev.eKind = InputKind::MouseUp;
  pSystem->InjectInput(ev);
  for (int i = 0; i < 20 && ClickLog::s_Clicks.empty(); ++i) {
    while (pSystem->PeekMessage(msg))
      pSystem->DispatchMessage(msg);
    SleepMs(5);
  }
  ASSERT_EQ(ClickLog::s_Clicks.size(), 1u);
  const int nX = GetXLParam(ClickLog::s_Clicks[0].lParam);
  const int nY = GetYLParam(ClickLog::s_Clicks[0].lParam);
  EXPECT_EQ(nX, nClientX);
  EXPECT_EQ(nY, nClientY);
  // Scaled back into the logical screen, it lands where it was aimed (within the rounding of one pixel).
  EXPECT_NEAR(nX * 1024.0 / kClientW, 512.0, 1.0);
  EXPECT_NEAR(nY * 768.0 / kClientH, 384.0, 1.0);
  pSystem->DestroyWindow(h);
}

}  // namespace
