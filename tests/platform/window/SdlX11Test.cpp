// The SDL back end under X: a refused request is logged and dropped while the program goes on, a lost
// connection ends the program with its own status, and the program's dialogs open and close many times over
// (also while their owner closes) without a request to a window that is gone.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/os/FatalLog.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Dialog.h"
#include "platform/window/DialogLayout.h"
#include "platform/window/Window.h"
#include "platform/window/dialog/DialogPainter.h"
#include "platform/window/dialog/SdlDialogHost.h"
#include "platform/window/sdl/SdlX11.h"
#include "tests/support/XvfbServer.h"

// Last: Xlib's header defines plain words (None, Bool, Status).
#include <X11/Xlib.h>

namespace {

using namespace plat;

// Runs fnBody in a process of its own under a private X server, as the other real-window tests do: the X
// libraries that SDL loads and unloads leave records behind at exit that the leak checker would lay at this
// program's door, and an X error handled wrongly ends only that process.
void RunUnderXvfb(const std::function<void(const kivtest::XvfbServer&)>& fnBody) {
  if (!kivtest::XvfbServer::IsInstalled())
    GTEST_SKIP() << "Xvfb is not installed";
  kivtest::XvfbServer server;
  ASSERT_FALSE(server.GetDisplay().empty()) << "Xvfb did not start";
  const pid_t nChild = fork();
  ASSERT_GE(nChild, 0);
  if (nChild == 0) {
    server.UseForSdl();
    setenv(kDialogFontEnv, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 1);
    fnBody(server);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int nStatus = 0;
  ASSERT_EQ(waitpid(nChild, &nStatus, 0), nChild);
  EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0)
      << "the window test failed in its process (status " << nStatus << ")";
}

intptr_t QuietProc(uintptr_t, uint32_t, uintptr_t, intptr_t) {
  return 0;
}

// A window that was there and is gone, as a closed dialog's is.
::Window GoneWindow(Display* pDisplay) {
  const ::Window w = XCreateSimpleWindow(pDisplay, DefaultRootWindow(pDisplay), 0, 0, 10, 10, 0, 0, 0);
  XDestroyWindow(pDisplay, w);
  XSync(pDisplay, False);
  return w;
}

void SendTo(Display* pDisplay, ::Window w) {
  XClientMessageEvent e{};
  e.type = ClientMessage;
  e.window = w;
  e.format = 8;
  XSendEvent(pDisplay, w, False, NoEventMask, reinterpret_cast<XEvent*>(&e));
}

size_t CountOf(const std::string& sText, const std::string& sPart) {
  size_t n = 0;
  for (size_t i = sText.find(sPart); i != std::string::npos; i = sText.find(sPart, i + 1))
    ++n;
  return n;
}

// Requests to a window that is gone, through SDL's own connection and through a second one opened the way
// SDL opens its extra connections, each more than once: every one is dropped, each kind is shown once, and
// the window still works afterwards; an error the server sends while the connections close is dropped too.
TEST(SdlX11Test, AnXErrorIsLoggedOnceAndTheProgramGoesOn) {
  RunUnderXvfb([](const kivtest::XvfbServer&) {
    auto pSystem = CreateWindowSystem("sdl");
    ASSERT_NE(pSystem, nullptr);
    ASSERT_TRUE(pSystem->RegisterClass({"X", &QuietProc, 0, IDC_ARROW}));
    const WindowHandle h =
        pSystem->CreateWindow({"X", "Vellacor", WS_CAPTION | WS_SYSMENU, 0, 0, 0, 320, 200, nullptr});
    ASSERT_NE(h, 0u);
    pSystem->ShowWindow(h, SW_SHOWNORMAL);
    Display* pSdlDisplay = GetX11Display(static_cast<SDL_Window*>(pSystem->GetNativeWindow()));
    ASSERT_NE(pSdlDisplay, nullptr);
    Display* pSecond = XOpenDisplay(nullptr);
    ASSERT_NE(pSecond, nullptr);

    const uint64_t nBefore = GetDroppedX11ErrorCount();
    ::testing::internal::CaptureStderr();
    struct Case {
      Display* pDisplay;
      void (*pfnRequest)(Display*, ::Window);
    };
    const Case kCases[] = {
        {pSdlDisplay, &SendTo},
        {pSdlDisplay, [](Display* p, ::Window w) { XMapWindow(p, w); }},
        {pSecond, &SendTo},
    };
    constexpr int kTimes = 3;
    for (const Case& c : kCases) {
      const ::Window w = GoneWindow(c.pDisplay);
      for (int i = 0; i < kTimes; ++i) {
        c.pfnRequest(c.pDisplay, w);
        XSync(c.pDisplay, False);
      }
    }
    WindowMessage msg;
    while (pSystem->PeekMessage(msg))
      pSystem->DispatchMessage(msg);
    EXPECT_TRUE(pSystem->IsWindow(h));

    // Left for the connections' end to find.
    SendTo(pSecond, GoneWindow(pSecond));
    XCloseDisplay(pSecond);
    SendTo(pSdlDisplay, GoneWindow(pSdlDisplay));
    XFlush(pSdlDisplay);
    pSystem->DestroyWindow(h);
    pSystem.reset();
    const std::string sLog = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(GetDroppedX11ErrorCount() - nBefore, std::size(kCases) * kTimes + 2) << sLog;
    // One line per kind, whatever the connection: the message sent and the window mapped.
    EXPECT_EQ(CountOf(sLog, "window: X error "), 2u) << sLog;
    EXPECT_EQ(CountOf(sLog, "BadWindow (invalid Window parameter) (3) of request 25.0 (X_SendEvent)"), 1u) << sLog;
    EXPECT_EQ(CountOf(sLog, "of request 8.0 (X_MapWindow)"), 1u) << sLog;
    EXPECT_NE(sLog.find("the request is dropped"), std::string::npos) << sLog;
  });
}

// Xlib ends the process once its handler for a broken connection returns: when the X server goes away the
// program's handler says so in one line and leaves with its own status, before exit's clean-up can run under
// other threads.
TEST(SdlX11Test, ALostConnectionEndsTheProgramWithItsOwnStatus) {
  if (!kivtest::XvfbServer::IsInstalled())
    GTEST_SKIP() << "Xvfb is not installed";
  auto pServer = std::make_unique<kivtest::XvfbServer>();
  const std::string sDisplay = pServer->GetDisplay();
  ASSERT_FALSE(sDisplay.empty()) << "Xvfb did not start";
  int ready[2];
  int log[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(log), 0);
  const pid_t nChild = fork();
  ASSERT_GE(nChild, 0);
  if (nChild == 0) {
    close(ready[0]);
    close(log[0]);
    dup2(log[1], 2);
    // A write to the server that is gone would otherwise end the process by the signal before Xlib reads the
    // end of the connection.
    signal(SIGPIPE, SIG_IGN);
    InstallX11ErrorHandlers();
    // The program's log, as the program hands it over: here it marks its copy of the line on stderr.
    plat::SetFatalLogSink([](const char* pszLine) {
      const std::string sMarked = std::string("log: ") + pszLine;
      return write(2, sMarked.data(), sMarked.size()) == static_cast<ssize_t>(sMarked.size());
    });
    Display* pDisplay = XOpenDisplay(sDisplay.c_str());
    if (pDisplay == nullptr)
      _exit(2);
    const char cReady = 1;
    if (write(ready[1], &cReady, 1) != 1)
      _exit(2);
    for (int i = 0; i < 1000; ++i) {
      XSync(pDisplay, False);
      usleep(10000);
    }
    _exit(3);
  }
  close(ready[1]);
  close(log[1]);
  char cReady = 0;
  ASSERT_EQ(read(ready[0], &cReady, 1), 1) << "the child could not connect";
  close(ready[0]);
  pServer.reset();
  std::string sLog;
  char buf[256];
  for (ssize_t n; (n = read(log[0], buf, sizeof(buf))) > 0;)
    sLog.append(buf, static_cast<size_t>(n));
  close(log[0]);
  int nStatus = 0;
  ASSERT_EQ(waitpid(nChild, &nStatus, 0), nChild);
  ASSERT_TRUE(WIFEXITED(nStatus)) << "ended by signal " << (WIFSIGNALED(nStatus) ? WTERMSIG(nStatus) : 0);
  EXPECT_EQ(WEXITSTATUS(nStatus), kX11ConnectionLostExitCode) << sLog;
  EXPECT_NE(sLog.find("window: the connection to the X server " + sDisplay + " was lost; the program ends"),
            std::string::npos)
      << sLog;
  EXPECT_NE(sLog.find("log: window: the connection to the X server " + sDisplay + " was lost; the program ends"),
            std::string::npos)
      << "the line did not reach the program's log\n"
      << sLog;
}

intptr_t EndingProc(Dialog& dlg, uint32_t nMsg, uintptr_t wParam, intptr_t) {
  if (nMsg == WM_COMMAND && (LoWord(wParam) == IDOK || LoWord(wParam) == IDCANCEL)) {
    dlg.EndDialog(LoWord(wParam));
    return 1;
  }
  return nMsg == WM_INITDIALOG ? 1 : 0;
}

// A close box pressed, as the window manager says it: to the dialog, or to the game window under it.
void AskToClose(Display* pDisplay, ::Window w) {
  XClientMessageEvent e{};
  e.type = ClientMessage;
  e.window = w;
  e.message_type = XInternAtom(pDisplay, "WM_PROTOCOLS", False);
  e.format = 32;
  e.data.l[0] = static_cast<long>(XInternAtom(pDisplay, "WM_DELETE_WINDOW", False));
  e.data.l[1] = CurrentTime;
  XSendEvent(pDisplay, w, False, NoEventMask, reinterpret_cast<XEvent*>(&e));
  XFlush(pDisplay);
}

// The program's own dialog, opened and closed by its close box many times in a row while it waits for input;
// every other time the game window's close box is pressed instead, which ends the dialog, and the game window
// is destroyed at once and made anew. No request of the program's may reach a window that is gone: the
// server refuses none, also when the connections close at the end.
TEST(SdlX11Test, DialogsOpenAndCloseManyTimesAlsoWhileTheirOwnerCloses) {
  RunUnderXvfb([](const kivtest::XvfbServer&) {
    const uint64_t nBefore = GetDroppedX11ErrorCount();
    auto pSystem = CreateWindowSystem("sdl");
    ASSERT_NE(pSystem, nullptr);
    SetActiveWindowSystem(pSystem.get());
    ASSERT_TRUE(pSystem->RegisterClass({"VELLACORClass", &QuietProc, CS_DBLCLKS, IDC_ARROW}));
    auto makeOwner = [&] {
      const WindowHandle h =
          pSystem->CreateWindow({"VELLACORClass", "Vellacor", WS_CAPTION | WS_SYSMENU, 0, 40, 20, 640, 480, nullptr});
      pSystem->ShowWindow(h, SW_SHOWNORMAL);
      return h;
    };
    WindowHandle hOwner = makeOwner();
    ASSERT_NE(hOwner, 0u);
    Display* pCloser = XOpenDisplay(nullptr);
    ASSERT_NE(pCloser, nullptr);
    DialogLayout layout;
    ASSERT_TRUE(
        ParseDialogLayout("dialog GOTO_LEVEL 120 60\ncaption \"Level\"\nedit 11 10 10 60 12 number\n"
                          "button 1 10 35 40 14 \"OK\" default\nbutton 2 60 35 40 14 \"Cancel\"\n",
                          layout));

    constexpr int kRounds = 150;
    constexpr int kMaxPumps = 100;
    constexpr uint32_t kPumpWaitMs = 20;
    int nEnded = 0;
    for (int nRound = 0; nRound < kRounds; ++nRound) {
      const bool bOwnerCloses = nRound % 2 == 1;
      Dialog dlg(layout, &EndingProc, 0);
      dlg.Init();
      SdlDialogHost host;
      ASSERT_TRUE(host.Open(dlg, hOwner));
      host.EndWhenTheOwnerCloses(true);
      host.Pump(0);
      ASSERT_FALSE(dlg.IsEnded()) << "round " << nRound;
      const ::Window nTarget =
          GetX11Window(bOwnerCloses ? static_cast<SDL_Window*>(pSystem->GetNativeWindow()) : host.GetNativeWindow());
      ASSERT_NE(nTarget, 0u);
      AskToClose(pCloser, nTarget);
      // The close arrives while the dialog waits; the window goes the moment the dialog sees it.
      for (int i = 0; i < kMaxPumps && host.Pump(kPumpWaitMs); ++i) {
      }
      nEnded += dlg.IsEnded() ? 1 : 0;
      host.Close();
      if (bOwnerCloses) {
        // The close request the dialog kept for its owner reaches it, and the owner goes at once.
        WindowMessage msg;
        while (pSystem->PeekMessage(msg))
          pSystem->DispatchMessage(msg);
        pSystem->DestroyWindow(hOwner);
        hOwner = makeOwner();
        ASSERT_NE(hOwner, 0u);
      }
    }
    EXPECT_EQ(nEnded, kRounds);
    XCloseDisplay(pCloser);
    pSystem->DestroyWindow(hOwner);
    SetActiveWindowSystem(nullptr);
    // SDL's connections close here: the server's answer to anything still on its way is read now.
    pSystem.reset();
    EXPECT_EQ(GetDroppedX11ErrorCount(), nBefore) << "a request reached a window that was gone";
  });
}

}  // namespace
