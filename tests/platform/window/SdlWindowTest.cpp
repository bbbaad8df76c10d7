// The SDL2 back end: key mapping, input through SDL's own queue, a presented picture after the window was
// resized from outside, one real window under Xvfb, and keys held on the X server before any input came.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gfx/GfxDevice.h"
#include "platform/os/Clock.h"
#include "platform/window/sdl/SdlWindow.h"
#include "tests/support/XvfbServer.h"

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

struct PointerLog {
  static inline std::vector<WindowMessage> s_Messages;
  static intptr_t Proc(uintptr_t hWnd, uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
    if (nMsg == WM_LBUTTONDOWN || nMsg == WM_MOUSEMOVE || nMsg == WM_SIZE)
      s_Messages.push_back({hWnd, nMsg, wParam, lParam});
    return 0;
  }
};

void Pump(WindowSystem& system) {
  WindowMessage msg;
  while (system.PeekMessage(msg))
    system.DispatchMessage(msg);
}

// A desktop maximises or stretches the window; the picture (320 x 200, four coloured quarters) is shown
// scaled evenly into 640 x 300: 480 x 300 at x = 80, black bars either side. A click must land on the
// picture pixel shown under it, and the client area the program knows stays the picture's.
TEST(SdlWindowTest, AfterAnOutsideResizeAClickLandsOnThePicturePixelShownUnderIt) {
  auto pSystem = CreateWindowSystem("sdl");
  if (!pSystem)
    GTEST_SKIP() << "SDL video cannot start here";
  auto* pSdl = static_cast<SdlWindowSystem*>(pSystem.get());
  constexpr int kW = 320;
  constexpr int kH = 200;
  Rect rc{0, 0, kW, kH};
  pSystem->AdjustWindowRect(rc, WS_CAPTION);
  ASSERT_TRUE(pSystem->RegisterClass({"P", &PointerLog::Proc, 0, IDC_ARROW}));
  const WindowHandle h =
      pSystem->CreateWindow({"P", "Vellacor", WS_CAPTION | WS_SYSMENU, 0, 10, 10, rc.Width(), rc.Height(), nullptr});
  ASSERT_NE(h, 0u);
  pSystem->ShowWindow(h, SW_SHOWNORMAL);

  auto pDevice = CreateGfxDevice("soft");
  ASSERT_NE(pDevice, nullptr);
  ASSERT_EQ(pDevice->Create({.nWidth = kW, .nHeight = kH, .pNativeWindow = pSystem->GetNativeWindow()}), GfxResult::Ok);
  constexpr uint32_t kQuarters[] = {0xff0000, 0x00ff00, 0x0000ff, 0xffffff};  // TL, TR, BL, BR
  auto drawAndPresent = [&] {
    ASSERT_EQ(pDevice->BeginScene(), GfxResult::Ok);
    for (int i = 0; i < 4; ++i) {
      const int x = (i % 2) * kW / 2;
      const int y = (i / 2) * kH / 2;
      ASSERT_EQ(pDevice->SetViewport({x, y, x + kW / 2, y + kH / 2}), GfxResult::Ok);
      ASSERT_EQ(pDevice->Clear(0xff000000u | kQuarters[i]), GfxResult::Ok);
    }
    ASSERT_EQ(pDevice->EndScene(), GfxResult::Ok);
    ASSERT_EQ(pDevice->Present(), GfxResult::Ok);
  };
  drawAndPresent();
  Pump(*pSystem);
  PointerLog::s_Messages.clear();

  ASSERT_TRUE(pSdl->ResizeNativeWindow(640, 300));
  Pump(*pSystem);
  drawAndPresent();
  int nNativeW = 0;
  int nNativeH = 0;
  ASSERT_TRUE(pSdl->GetNativeClientSize(nNativeW, nNativeH));
  ASSERT_EQ(nNativeW, 640);
  ASSERT_EQ(nNativeH, 300);
  Rect rcClient;
  ASSERT_TRUE(pSystem->GetClientRect(h, rcClient));
  EXPECT_EQ(rcClient, (Rect{0, 0, kW, kH}));
  for (const WindowMessage& m : PointerLog::s_Messages)
    EXPECT_NE(m.nMsg, static_cast<uint32_t>(WM_SIZE)) << "the program's client area did not change";

  auto shown = [&](int x, int y) {
    uint32_t n = 0xdeadbeef;
    EXPECT_TRUE(pSdl->ReadNativePixel(x, y, n)) << x << "," << y;
    return n;
  };
  auto quarterAt = [&](int x, int y) { return kQuarters[(x >= kW / 2 ? 1 : 0) + (y >= kH / 2 ? 2 : 0)]; };
  EXPECT_EQ(shown(40, 150), 0u);  // bars
  EXPECT_EQ(shown(600, 150), 0u);

  // Clicks inside the picture: the point delivered shows the colour the window shows there.
  struct Click {
    int nX, nY;
    int nExpectedX, nExpectedY;
  };
  const Click kInside[] = {
      {80, 0, 0, 0}, {559, 299, 319, 199}, {200, 60, 80, 40}, {500, 250, 280, 167}, {300, 280, 147, 187},
  };
  for (const Click& c : kInside) {
    PointerLog::s_Messages.clear();
    InputEvent ev;
    ev.eKind = InputKind::MouseDown;
    ev.nX = c.nX;
    ev.nY = c.nY;
    ev.nButton = 1;
    pSystem->InjectInput(ev);
    ev.eKind = InputKind::MouseUp;
    pSystem->InjectInput(ev);
    Pump(*pSystem);
    std::vector<WindowMessage> downs;
    for (const WindowMessage& m : PointerLog::s_Messages)
      if (m.nMsg == WM_LBUTTONDOWN)
        downs.push_back(m);
    ASSERT_EQ(downs.size(), 1u) << c.nX << "," << c.nY;
    const int nX = GetXLParam(downs[0].lParam);
    const int nY = GetYLParam(downs[0].lParam);
    EXPECT_EQ(nX, c.nExpectedX) << c.nX << "," << c.nY;
    EXPECT_EQ(nY, c.nExpectedY) << c.nX << "," << c.nY;
    EXPECT_EQ(shown(c.nX, c.nY), quarterAt(nX, nY)) << c.nX << "," << c.nY;
  }

  // A click in a bar is a click beside the picture: dropped, as outside the window; with the mouse
  // captured it arrives, off the picture on its side.
  auto clickAt = [&](int x, int y) {
    PointerLog::s_Messages.clear();
    InputEvent ev;
    ev.eKind = InputKind::MouseDown;
    ev.nX = x;
    ev.nY = y;
    ev.nButton = 1;
    pSystem->InjectInput(ev);
    Pump(*pSystem);
    std::vector<WindowMessage> downs;
    for (const WindowMessage& m : PointerLog::s_Messages)
      if (m.nMsg == WM_LBUTTONDOWN)
        downs.push_back(m);
    ev.eKind = InputKind::MouseUp;
    pSystem->InjectInput(ev);
    Pump(*pSystem);
    return downs;
  };
  EXPECT_TRUE(clickAt(40, 150).empty());
  EXPECT_TRUE(clickAt(560, 150).empty());
  pSystem->SetCapture(h);
  const std::vector<WindowMessage> captured = clickAt(40, 150);
  pSystem->ReleaseCapture();
  ASSERT_EQ(captured.size(), 1u);
  EXPECT_EQ(GetXLParam(captured[0].lParam), -27);
  EXPECT_EQ(GetYLParam(captured[0].lParam), 100);

  // The way back: moving the cursor to a client point puts it on the window pixel that shows it.
  Point pt{160, 100};
  ASSERT_TRUE(pSystem->ClientToScreen(h, pt));
  PointerLog::s_Messages.clear();
  ASSERT_TRUE(pSystem->SetCursorPos(pt.nX, pt.nY));
  Pump(*pSystem);
  ASSERT_FALSE(PointerLog::s_Messages.empty());
  EXPECT_EQ(PointerLog::s_Messages.back().nMsg, static_cast<uint32_t>(WM_MOUSEMOVE));
  EXPECT_EQ(PointerLog::s_Messages.back().lParam, MakeLParam(160, 100));

  pDevice.reset();
  pSystem->DestroyWindow(h);
}

TEST(SdlWindowTest, WithoutADisplayTheUnnamedChoiceRunsHeadless) {
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  unsetenv(kWindowBackendEnv);
  EXPECT_EQ(CreateWindowSystem("sdl"), nullptr);  // asked for by name: no stand-in
  auto pSystem = CreateWindowSystem(nullptr);
  ASSERT_NE(pSystem, nullptr);
  EXPECT_STREQ(pSystem->GetName(), "null");
}

struct ClickLog {
  static inline std::vector<WindowMessage> s_Clicks;
  static intptr_t Proc(uintptr_t hWnd, uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
    if (nMsg == WM_LBUTTONDOWN)
      s_Clicks.push_back({hWnd, nMsg, wParam, lParam});
    return 0;
  }
};

TEST(SdlWindowTest, RealWindowUnderXvfbOpensAtItsSizeAndTakesAClick) {
  if (!kivtest::XvfbServer::IsInstalled())
    GTEST_SKIP() << "Xvfb is not installed";
  kivtest::XvfbServer server;
  ASSERT_FALSE(server.GetDisplay().empty()) << "Xvfb did not start";
  server.UseForSdl();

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

// Keys held on the X server's keyboard are down as the server holds them while no input has reported on them (Shift
// held through the start, before there is a window), each under its own virtual key and the generic one, and up
// once let go. A key input has reported on is as input said, whatever the server holds.
TEST(SdlWindowTest, UnderXvfbAKeyNoInputReportedOnIsAsTheServerHoldsIt) {
  if (!kivtest::XvfbServer::IsInstalled())
    GTEST_SKIP() << "Xvfb is not installed";
  if (!kivtest::XvfbServer::CanType())
    GTEST_SKIP() << "xdotool is not installed";
  kivtest::XvfbServer server;
  ASSERT_FALSE(server.GetDisplay().empty()) << "Xvfb did not start";
  const kivtest::SdlDisplayScope display(server);
  auto pSystem = CreateWindowSystem("sdl");
  ASSERT_NE(pSystem, nullptr);
  ASSERT_EQ(pSystem->GetMainWindow(), 0u);

  const struct {
    const char* pszKeysym;
    int nVirtualKey;
    int nGeneric;
  } kKeys[] = {
      // xdotool presses a right-hand modifier together with the left one: only left ones are held here.
      {"Shift_L", VK_LSHIFT, VK_SHIFT},
      {"Control_L", VK_LCONTROL, VK_CONTROL},
      {"Alt_L", VK_LMENU, VK_MENU},
      {"a", 'A', 'A'},
      {"5", '5', '5'},
      {"F5", VK_F5, VK_F5},
      {"Escape", VK_ESCAPE, VK_ESCAPE},
      {"KP_End", VK_NUMPAD0 + 1, VK_NUMPAD0 + 1},
  };
  constexpr int kNeverHeld[] = {VK_RSHIFT, VK_RCONTROL, VK_RMENU,       'B',       '6',
                                VK_F4,     VK_RETURN,   VK_NUMPAD0 + 2, VK_LBUTTON};
  std::vector<std::string> keys;
  for (const auto& key : kKeys) {
    EXPECT_FALSE(pSystem->IsKeyDown(key.nVirtualKey)) << key.pszKeysym;
    keys.push_back(key.pszKeysym);
  }
  std::vector<std::string> args = {"keydown"};
  args.insert(args.end(), keys.begin(), keys.end());
  ASSERT_TRUE(server.RunXdotool(args));
  for (const auto& key : kKeys) {
    SCOPED_TRACE(key.pszKeysym);
    EXPECT_TRUE(pSystem->IsKeyDown(key.nVirtualKey));
    EXPECT_TRUE(pSystem->IsKeyDown(key.nGeneric));
    EXPECT_LT(pSystem->GetAsyncKeyState(key.nVirtualKey), 0);
    EXPECT_EQ(pSystem->GetKeyState(key.nVirtualKey), 0) << "no message has said so";
  }
  for (const int nKey : kNeverHeld)
    EXPECT_FALSE(pSystem->IsKeyDown(nKey)) << nKey;
  args[0] = "keyup";
  ASSERT_TRUE(server.RunXdotool(args));
  for (const auto& key : kKeys)
    EXPECT_FALSE(pSystem->IsKeyDown(key.nGeneric)) << key.pszKeysym;

  // Held on the server, but input says the left Shift went up (as a window that had the keyboard would hear).
  ASSERT_TRUE(server.RunXdotool({"keydown", "Shift_L"}));
  ASSERT_TRUE(pSystem->IsKeyDown(VK_SHIFT));
  InputEvent up;
  up.eKind = InputKind::KeyUp;
  up.nVirtualKey = VK_LSHIFT;
  pSystem->InjectInput(up);
  WindowMessage msg;
  while (pSystem->PeekMessage(msg)) {
  }
  EXPECT_FALSE(pSystem->IsKeyDown(VK_LSHIFT));
  EXPECT_FALSE(pSystem->IsKeyDown(VK_SHIFT));
  ASSERT_TRUE(server.RunXdotool({"keyup", "Shift_L"}));
}

}  // namespace
