// The shared window behaviour on the headless back end: window life, queue order, input translation,
// accelerators, capture and clip, metrics, message boxes and touch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/Accelerators.h"
#include "platform/window/null/NullWindow.h"
#include "tests/support/FakeClock.h"
#include "tests/support/IllFormedUtf8.h"

namespace {

using namespace plat;

// Records what reaches the window procedure and hands everything on to the default handling.
struct Recorder {
  // Points at the system whose windows use Proc, because the procedure passes every message except
  // WM_CREATE to that system's default handling. SetUp points it at the fixture's system, and
  // DoubleClicks repoints it for each case.
  static inline WindowSystem* s_pSystem = nullptr;
  // Holds every message the procedure received, in order, whether it was sent directly or
  // dispatched from the queue. Tests clear it so they see only what their own steps cause.
  static inline std::vector<WindowMessage> s_Seen;
  // The value answered to WM_CREATE. CreationFailures sets it to -1 to make creation fail, then
  // puts it back to 0.
  static inline intptr_t s_nCreateAnswer = 0;

  static intptr_t Proc(uintptr_t hWnd, uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
    s_Seen.push_back({hWnd, nMsg, wParam, lParam});
    // WM_CREATE skips the default handling, so the answer is entirely under the test's control.
    if (nMsg == WM_CREATE)
      return s_nCreateAnswer;
    return s_pSystem->DefWindowProc(hWnd, nMsg, wParam, lParam);
  }
};

class WindowSystemTest : public ::testing::Test {
protected:
  // Resets the shared Recorder state before each test, since its statics outlive any one fixture.
  void SetUp() override {
    Recorder::s_pSystem = &m_System;
    Recorder::s_Seen.clear();
    Recorder::s_nCreateAnswer = 0;
  }

  // Registers the class and creates a window at 48,10. Its outer size is the 921 by 690 client
  // area plus a 3-pixel frame on each side and a 23-pixel caption. It then shows the window and
  // drains the queue, so creation, activation and the first paint are done and cleared before the
  // caller's steps. A class style of 0 leaves out CS_DBLCLKS, so repeated presses never become
  // double clicks.
  WindowHandle Open(uint32_t nClassStyle = CS_DBLCLKS) {
    WindowClass wc;
    wc.sClassName = "VELLACORClass";
    wc.pfnProc = &Recorder::Proc;
    wc.nStyle = nClassStyle;
    m_System.RegisterClass(wc);
    WindowDesc desc;
    desc.sClassName = "VELLACORClass";
    desc.sTitle = "Vellacor";
    desc.nStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    desc.nX = 48;
    desc.nY = 10;
    desc.nWidth = 921 + 6;
    desc.nHeight = 690 + 6 + 23;
    const WindowHandle h = m_System.CreateWindow(desc);
    m_System.ShowWindow(h, SW_SHOWNORMAL);
    Drain();
    Recorder::s_Seen.clear();
    return h;
  }

  // Takes every message, translating and dispatching it as a message loop does.
  std::vector<WindowMessage> Drain(uintptr_t hAccel = 0) {
    std::vector<WindowMessage> taken;
    WindowMessage msg;
    while (m_System.PeekMessage(msg)) {
      taken.push_back(msg);
      // WM_QUIT is taken but neither translated nor dispatched, and draining stops there, so
      // anything behind it stays queued.
      if (msg.nMsg == WM_QUIT)
        break;
      // The accelerator result is ignored, so a key that fires a command is still translated and
      // dispatched. The accelerator test relies on that when it checks that the key reaches the
      // window.
      if (hAccel != 0)
        m_System.TranslateAccelerator(msg.hWnd, hAccel, msg);
      // Translation runs before dispatch, so a character made from a key press is read right after
      // that press, ahead of key releases already queued (see the Ctrl+X order below).
      m_System.TranslateMessage(msg);
      m_System.DispatchMessage(msg);
    }
    return taken;
  }

  // Puts the same value in nButton and nVirtualKey, so one helper serves both mouse and key
  // events. In these tests button 1 is the left button and 3 the physical right one. Coordinates
  // are client coordinates, as the mouse and clip tests show.
  void Input(InputKind eKind, int nX = 0, int nY = 0, int nButtonOrKey = 0) {
    InputEvent ev;
    ev.eKind = eKind;
    ev.nX = nX;
    ev.nY = nY;
    ev.nButton = nButtonOrKey;
    ev.nVirtualKey = nButtonOrKey;
    m_System.InjectInput(ev);
  }
  void Key(int nKey, bool bDown) { Input(bDown ? InputKind::KeyDown : InputKind::KeyUp, 0, 0, nKey); }

  // Reduces messages to their kinds so whole sequences can be compared at once.
  static std::vector<uint32_t> Kinds(const std::vector<WindowMessage>& msgs) {
    std::vector<uint32_t> kinds;
    for (const WindowMessage& m : msgs)
      kinds.push_back(m.nMsg);
    return kinds;
  }

  // Declared before m_System, so it is constructed first and destroyed last. The tests expect the
  // system's times and waits to follow this clock, starting at 1000 ms (see the touch record's
  // time and WaitMessage).
  kivtest::FakeClock m_Clock{1000};
  NullWindowSystem m_System;
};

// Creation sends WM_CREATE, WM_SIZE and WM_MOVE straight to the procedure, before any showing.
// With the outer 927 by 719 at 100,50, WM_SIZE carries the client size 921 by 690 (927-6,
// 719-6-23). WM_MOVE carries the client origin 103,76 (100+3, 50+3+23).
TEST_F(WindowSystemTest, WindowLifeSendsItsMessagesInOrder) {
  WindowClass wc{"VELLACORClass", &Recorder::Proc, 0, IDC_ARROW};
  ASSERT_TRUE(m_System.RegisterClass(wc));
  EXPECT_FALSE(m_System.RegisterClass(wc));  // a name registers once (ignoring case below)
  wc.sClassName = "vellacorclass";
  EXPECT_FALSE(m_System.RegisterClass(wc));

  // The class name differs in case from the registered one and still resolves.
  WindowDesc desc{"VellacorCLASS", "Vellacor", WS_CAPTION | WS_SYSMENU, 0, 100, 50, 927, 719, nullptr};
  const WindowHandle h = m_System.CreateWindow(desc);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(m_System.CreateWindow(desc), 0u);  // one window at a time
  EXPECT_EQ(Kinds(Recorder::s_Seen), (std::vector<uint32_t>{WM_CREATE, WM_SIZE, WM_MOVE}));
  EXPECT_EQ(Recorder::s_Seen[1].lParam, MakeLParam(921, 690));
  EXPECT_EQ(Recorder::s_Seen[2].lParam, MakeLParam(103, 76));  // client origin: frame 3, caption 23
  EXPECT_FALSE(m_System.IsWindowVisible(h));

  Recorder::s_Seen.clear();
  // Showing the hidden window answers false. It sends WM_ACTIVATEAPP with 1 at once and only
  // queues WM_PAINT, which the drain then delivers.
  EXPECT_FALSE(m_System.ShowWindow(h, SW_SHOWNORMAL));
  EXPECT_EQ(Kinds(Recorder::s_Seen), (std::vector<uint32_t>{WM_ACTIVATEAPP}));
  EXPECT_EQ(Recorder::s_Seen[0].wParam, 1u);
  EXPECT_EQ(Kinds(Drain()), (std::vector<uint32_t>{WM_PAINT}));

  Rect rc;
  ASSERT_TRUE(m_System.GetClientRect(h, rc));
  EXPECT_EQ(rc, (Rect{0, 0, 921, 690}));
  Point pt{10, 20};
  // The client point 10,20 plus the origin 103,76 gives 113,96.
  m_System.ClientToScreen(h, pt);
  EXPECT_EQ(pt, (Point{113, 96}));
  Rect rcOuter{0, 0, 921, 690};
  // Adds the frame and caption back: 921+6 = 927 wide and 690+6+23 = 719 high.
  m_System.AdjustWindowRect(rcOuter, WS_CAPTION);
  EXPECT_EQ(rcOuter.Width(), 927);
  EXPECT_EQ(rcOuter.Height(), 719);

  Recorder::s_Seen.clear();
  // Destruction sends only WM_DESTROY. After it, every call the test tries refuses the handle.
  ASSERT_TRUE(m_System.DestroyWindow(h));
  EXPECT_EQ(Kinds(Recorder::s_Seen), (std::vector<uint32_t>{WM_DESTROY}));
  EXPECT_FALSE(m_System.IsWindow(h));
  EXPECT_FALSE(m_System.DestroyWindow(h));
  EXPECT_EQ(m_System.PostMessage(h, WM_COMMAND, 1, 0), false);
}

// Each refusal returns 0. A refused WM_CREATE also leaves no main window behind, so the final
// creation with the same description succeeds under the one-window rule.
TEST_F(WindowSystemTest, CreationFailures) {
  WindowDesc desc{"NoSuchClass", "t", WS_CAPTION, 0, 0, 0, 100, 100, nullptr};
  EXPECT_EQ(m_System.CreateWindow(desc), 0u);
  ASSERT_TRUE(m_System.RegisterClass({"C", &Recorder::Proc, 0, IDC_ARROW}));
  desc.sClassName = "C";
  desc.nWidth = 0;
  EXPECT_EQ(m_System.CreateWindow(desc), 0u);
  desc.nWidth = 100;
  Recorder::s_nCreateAnswer = -1;  // the procedure refuses WM_CREATE
  EXPECT_EQ(m_System.CreateWindow(desc), 0u);
  EXPECT_EQ(m_System.GetMainWindow(), 0u);
  Recorder::s_nCreateAnswer = 0;
  EXPECT_NE(m_System.CreateWindow(desc), 0u);
}

// Posted and input messages come out in arrival order, then WM_QUIT, then WM_PAINT, whatever order
// the calls were made in; here the invalidation came first and the quit second. The quit carries
// the exit code 7 in wParam and no window. This loop only peeks, so nothing is dispatched.
TEST_F(WindowSystemTest, QueueGivesPostedThenQuitThenPaint) {
  const WindowHandle h = Open();
  m_System.InvalidateWindow(h);
  m_System.PostQuitMessage(7);
  m_System.PostMessage(h, WM_COMMAND, 40066, 0);
  Input(InputKind::MouseMove, 5, 6);
  std::vector<WindowMessage> got;
  WindowMessage msg;
  while (m_System.PeekMessage(msg))
    got.push_back(msg);
  ASSERT_EQ(Kinds(got), (std::vector<uint32_t>{WM_COMMAND, WM_MOUSEMOVE, WM_QUIT, WM_PAINT}));
  EXPECT_EQ(got[2].wParam, 7u);
  EXPECT_EQ(got[2].hWnd, 0u);
}

TEST_F(WindowSystemTest, RemoveQueuedMessagesTakesOnlyOneKindUpToTheLimit) {
  const WindowHandle h = Open(0);  // no double clicks: every press is a WM_LBUTTONDOWN
  // Three presses and releases, at x 10, 11 and 12.
  for (int i = 0; i < 3; ++i) {
    Input(InputKind::MouseDown, 10 + i, 20, 1);
    Input(InputKind::MouseUp, 10 + i, 20, 1);
  }
  m_System.PostMessage(h, WM_COMMAND, 40037, 3);
  m_System.PostMessage(0, WM_LBUTTONDOWN, 0, 0);  // not the window's: stays
  // Asks for at most 2 of the window's presses. The two oldest, at x 10 and 11, go; the press at x
  // 12 and the one posted to window 0 stay.
  EXPECT_EQ(m_System.RemoveQueuedMessages(h, WM_LBUTTONDOWN, 2), 2);
  std::vector<WindowMessage> got = Drain();
  ASSERT_EQ(Kinds(got), (std::vector<uint32_t>{WM_LBUTTONUP, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_COMMAND,
                                               WM_LBUTTONDOWN}));
  EXPECT_EQ(got[2].lParam, MakeLParam(12, 20)) << "the oldest go first";
  EXPECT_EQ(got[5].hWnd, 0u);
  // With no key press queued, nothing is removed and 0 is answered.
  EXPECT_EQ(m_System.RemoveQueuedMessages(h, WM_KEYDOWN, 64), 0);
  // A key press dropped from the queue still counts as seen: its state is down until its release is read.
  Key(VK_SPACE, true);
  EXPECT_EQ(m_System.RemoveQueuedMessages(h, WM_KEYDOWN, 64), 1);
  EXPECT_LT(m_System.GetKeyState(VK_SPACE), 0);
}

// The press at -5,10 lies left of the client area and, without capture, is dropped. After
// SetCapture, the move and release outside are delivered with negative client coordinates. The
// press carries MK_LBUTTON; the release carries 0 because no button is then down.
TEST_F(WindowSystemTest, MouseMessagesUseClientCoordinatesAndCapture) {
  const WindowHandle h = Open();
  Input(InputKind::MouseDown, 30, 40, 1);
  Input(InputKind::MouseUp, 30, 40, 1);
  Input(InputKind::MouseDown, -5, 10, 1);  // outside, not captured: another window's click
  m_System.SetCapture(h);
  Input(InputKind::MouseMove, -5, -2);
  Input(InputKind::MouseUp, -5, -2, 1);
  const auto msgs = Drain();
  ASSERT_EQ(Kinds(msgs), (std::vector<uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE, WM_LBUTTONUP}));
  EXPECT_EQ(msgs[0].lParam, MakeLParam(30, 40));
  EXPECT_EQ(msgs[0].wParam, MK_LBUTTON);
  EXPECT_EQ(msgs[1].wParam, 0u);
  // Left of and above the client area: the words hold the two's complement; read signed they are negative.
  EXPECT_EQ(LoWord(static_cast<uintptr_t>(msgs[2].lParam)), 65531u);
  EXPECT_EQ(GetXLParam(msgs[2].lParam), -5);
  EXPECT_EQ(GetYLParam(msgs[2].lParam), -2);
  // Releasing capture leaves no capture window.
  m_System.ReleaseCapture();
  EXPECT_EQ(m_System.GetCapture(), 0u);
}

// IsKeyDown reports the physical buttons, while the messages report the logical ones: the physical
// right button (3) becomes WM_LBUTTONDOWN with MK_LBUTTON. GetKeyState, read after the messages,
// follows what the messages said, so the left button counts as down.
TEST_F(WindowSystemTest, SwappedButtonsSendLogicalMessagesButKeepPhysicalState) {
  Open();
  m_System.SetSwapButtons(true);
  EXPECT_EQ(m_System.GetSystemMetrics(SM_SWAPBUTTON), 1);
  Input(InputKind::MouseDown, 1, 1, 3);  // the physical right button
  EXPECT_TRUE(m_System.IsKeyDown(VK_RBUTTON));
  EXPECT_FALSE(m_System.IsKeyDown(VK_LBUTTON));
  const auto msgs = Drain();
  ASSERT_EQ(Kinds(msgs), (std::vector<uint32_t>{WM_LBUTTONDOWN}));
  EXPECT_EQ(msgs[0].wParam, MK_LBUTTON);
  EXPECT_LT(m_System.GetKeyState(VK_LBUTTON), 0);  // as the messages saw it
}

// Each case builds its own system and window, so class registration and the one-window rule start
// afresh, but all cases share the fixture's clock for the gaps. Three clicks are made at y 10: the
// second comes the gap later at nSecondX, and the third 100 ms after that at the same x.
TEST_F(WindowSystemTest, DoubleClicks) {
  struct Case {
    uint32_t nClassStyle;
    uint32_t nGapMs;
    int nSecondX;
    std::vector<uint32_t> expected;
  };
  // With CS_DBLCLKS, a 200 ms gap at the same x makes the second press a double click and the
  // third a plain press, since a pair ends with its double click. A 600 ms gap, or a second click
  // 20 pixels away at x 30, makes the second press plain; the third, 100 ms later at the same
  // place, then pairs with it. Without CS_DBLCLKS every press stays WM_LBUTTONDOWN.
  const Case kCases[] = {
      {CS_DBLCLKS,
       200,
       10,
       {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
      {CS_DBLCLKS,
       600,
       10,
       {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
      {CS_DBLCLKS,
       200,
       30,
       {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
      {0, 200, 10, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
  };
  for (const Case& c : kCases) {
    NullWindowSystem system;
    Recorder::s_pSystem = &system;
    system.RegisterClass({"C", &Recorder::Proc, c.nClassStyle, IDC_ARROW});
    const WindowHandle h = system.CreateWindow({"C", "t", WS_CAPTION, 0, 0, 0, 200, 200, nullptr});
    system.ShowWindow(h, SW_SHOW);
    auto click = [&](int x) {
      InputEvent ev;
      ev.eKind = InputKind::MouseDown;
      ev.nX = x;
      ev.nY = 10;
      ev.nButton = 1;
      system.InjectInput(ev);
      ev.eKind = InputKind::MouseUp;
      system.InjectInput(ev);
    };
    click(10);
    m_Clock.Advance(c.nGapMs);
    click(c.nSecondX);
    m_Clock.Advance(100);
    click(c.nSecondX);  // third click: a pair only after a plain first click
    std::vector<uint32_t> kinds;
    WindowMessage msg;
    // WM_PAINT is left out so the cases compare only mouse messages.
    while (system.PeekMessage(msg))
      if (msg.nMsg != WM_PAINT)
        kinds.push_back(msg.nMsg);
    EXPECT_EQ(kinds, c.expected) << "style " << c.nClassStyle << " gap " << c.nGapMs << " x " << c.nSecondX;
  }
  // The last local system is gone, so the pointer goes back to the fixture's system.
  Recorder::s_pSystem = &m_System;
}

TEST_F(WindowSystemTest, KeysTranslateIntoKeyAndCharacterMessages) {
  Open();
  Key(VK_LCONTROL, true);
  Key('X', true);
  Key('X', false);
  Key(VK_LCONTROL, false);
  InputEvent text;
  text.eKind = InputKind::Text;
  text.sText =
      "a\xC3\xA9\xE2\x82\xAC\xFF"
      "b";  // a, e-acute, euro sign, a broken byte, b
  m_System.InjectInput(text);
  const auto msgs = Drain();
  // The two key presses come first, then the character translated from the X press, then the two
  // releases. After them comes one WM_CHAR per well-formed character of the text; the broken byte
  // gives none, so four characters arrive.
  ASSERT_EQ(Kinds(msgs), (std::vector<uint32_t>{WM_KEYDOWN, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYUP, WM_CHAR, WM_CHAR,
                                                WM_CHAR, WM_CHAR}));
  EXPECT_EQ(msgs[0].wParam, static_cast<uintptr_t>(VK_CONTROL));  // generic code in the message
  // Matches 'X' (0x58) with only its low five bits kept: 0x58 & 0x1F = 0x18.
  EXPECT_EQ(msgs[2].wParam, 0x18u);                               // Ctrl+X types a control character
  EXPECT_EQ(msgs[5].wParam, static_cast<uintptr_t>('a'));
  EXPECT_EQ(msgs[6].wParam, 0xE9u);
  EXPECT_EQ(msgs[7].wParam, 0x20ACu);
  EXPECT_EQ(msgs[8].wParam, static_cast<uintptr_t>('b'));
  // msgs[3] is the X release; bit 31 of its lParam is set for a key going up.
  EXPECT_NE(static_cast<uint32_t>(msgs[3].lParam) & (1u << 31), 0u);  // key up
}

// A typed byte of no well-formed character types nothing, and never the character an overlong form spells; the
// characters round it still arrive.
TEST_F(WindowSystemTest, TypedBytesOfNoWellFormedCharacterTypeNothing) {
  // Each ill-formed sequence is put between x and y in a single text event, and exactly those two
  // characters must come out.
  Open();
  for (const kivtest::IllFormedUtf8& bad : kivtest::kIllFormedUtf8) {
    InputEvent text;
    text.eKind = InputKind::Text;
    text.sText = "x" + std::string(bad.sBytes) + "y";
    m_System.InjectInput(text);
    const auto msgs = Drain();
    ASSERT_EQ(Kinds(msgs), (std::vector<uint32_t>{WM_CHAR, WM_CHAR})) << bad.pszWhat;
    EXPECT_EQ(msgs[0].wParam, static_cast<uintptr_t>('x')) << bad.pszWhat;
    EXPECT_EQ(msgs[1].wParam, static_cast<uintptr_t>('y')) << bad.pszWhat;
  }
}

// With Alt held, both presses arrive as WM_SYSKEYDOWN. The default handling turns Alt+F4 into
// WM_CLOSE and that into destruction, so WM_DESTROY is the last message the procedure saw and the
// window is gone.
TEST_F(WindowSystemTest, AltF4ClosesThroughTheDefaultHandling) {
  const WindowHandle h = Open();
  Key(VK_LMENU, true);
  Key(VK_F4, true);
  const auto msgs = Drain();
  EXPECT_EQ(msgs[0].nMsg, WM_SYSKEYDOWN);
  EXPECT_EQ(msgs[1].nMsg, WM_SYSKEYDOWN);
  EXPECT_FALSE(m_System.IsWindow(h));
  const auto seen = Kinds(Recorder::s_Seen);
  EXPECT_NE(std::find(seen.begin(), seen.end(), WM_CLOSE), seen.end());
  EXPECT_EQ(seen.back(), WM_DESTROY);
}

TEST_F(WindowSystemTest, CloseRequestBecomesCloseAndDestroy) {
  const WindowHandle h = Open();
  // A close request from outside reaches the procedure as WM_SYSCOMMAND. Passing that to the
  // default handling yields WM_CLOSE, and passing that on yields WM_DESTROY.
  Input(InputKind::CloseRequest);
  Drain();
  EXPECT_EQ(Kinds(Recorder::s_Seen), (std::vector<uint32_t>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
  EXPECT_FALSE(m_System.IsWindow(h));
}

TEST_F(WindowSystemTest, AcceleratorsSendCommandsAndLeaveTheKeyMessage) {
  const WindowHandle h = Open();
  std::vector<Accelerator> table;
  // The text has one entry per line: key, command, then flags. A line starting with ';' is a
  // comment. The X entry needs Control and the Return entry needs Alt.
  ASSERT_TRUE(
      ParseAcceleratorText("; the game's keys\n"
                           "VK_F5, 40066, VIRTKEY\n"
                           "\"X\", 40003, VIRTKEY, CONTROL\n"
                           "VK_RETURN, 40008, VIRTKEY, ALT\n",
                           table));
  const uintptr_t hAccel = m_System.CreateAcceleratorTable(table);
  ASSERT_NE(hAccel, 0u);

  struct Case {
    std::vector<int> keys;  // pressed in order, released in reverse
    uint16_t nCommand;      // 0: none
    uint32_t nKeyMsg;       // how the last key arrives
  };
  // F5 alone gives 40066, and Control then X gives 40003. X alone gives nothing, as its entry
  // needs Control, and Shift with F5 gives nothing, as the F5 entry has no SHIFT. Alt with Return
  // gives 40008, and Return arrives as WM_SYSKEYDOWN because Alt is held.
  const Case kCases[] = {
      {{VK_F5}, 40066, WM_KEYDOWN},        {{VK_LCONTROL, 'X'}, 40003, WM_KEYDOWN},       {{'X'}, 0, WM_KEYDOWN},
      {{VK_LSHIFT, VK_F5}, 0, WM_KEYDOWN}, {{VK_LMENU, VK_RETURN}, 40008, WM_SYSKEYDOWN},
  };
  for (const Case& c : kCases) {
    Recorder::s_Seen.clear();
    for (int k : c.keys)
      Key(k, true);
    for (auto it = c.keys.rbegin(); it != c.keys.rend(); ++it)
      Key(*it, false);
    Drain(hAccel);
    std::vector<uintptr_t> commands;
    bool bKeySeen = false;
    for (const WindowMessage& m : Recorder::s_Seen) {
      if (m.nMsg == WM_COMMAND)
        commands.push_back(m.wParam);
      if (m.nMsg == c.nKeyMsg && m.wParam == static_cast<uintptr_t>(c.keys.back()))
        bKeySeen = true;
    }
    // Exactly one command per case, so releases do not fire it again. Its wParam has the command
    // in the low word and 1 in the high word.
    if (c.nCommand != 0)
      EXPECT_EQ(commands, std::vector<uintptr_t>{MakeWParam(c.nCommand, 1)}) << c.nCommand;
    else
      EXPECT_TRUE(commands.empty());
    EXPECT_TRUE(bKeySeen) << "the key still reaches the window";
  }
  EXPECT_TRUE(m_System.IsWindow(h));
  // A table is destroyed only once; the second attempt fails. An unknown table name loads as 0.
  EXPECT_TRUE(m_System.DestroyAcceleratorTable(hAccel));
  EXPECT_FALSE(m_System.DestroyAcceleratorTable(hAccel));
  EXPECT_EQ(m_System.LoadAccelerators("NOSUCHTABLE"), 0u);
}

TEST(AcceleratorTextTest, MalformedDescriptionsAreRefused) {
  const char* kBad[] = {
      "VK_F5, 0, VIRTKEY",                        // command 0
      "VK_F5, 65536, VIRTKEY",                    // command too large
      "VK_NOPE, 1, VIRTKEY",                      // unknown key name
      "\"XY\", 1, VIRTKEY",                       // two characters
      "\"#\", 1, VIRTKEY",                        // no key of its own
      "VK_F5, 1, VIRTKEY, BOGUS",                 // unknown flag
      "VK_F5",                                    // no command
      "VK_F5, 1x, VIRTKEY",                       // junk after the number
      "300, 1",                                   // key code out of range
      "VK_F5,1,VIRTKEY,ALT,ALT,ALT,ALT,ALT,ALT",  // too many fields
  };
  for (const char* psz : kBad) {
    std::vector<Accelerator> entries{{FVIRTKEY, 1, 1}};
    std::string sError;
    EXPECT_FALSE(ParseAcceleratorText(psz, entries, &sError)) << psz;
    EXPECT_TRUE(entries.empty()) << psz;
    EXPECT_EQ(sError.rfind("line 1", 0), 0u) << sError;
  }
  std::string sMany;
  // One line more than kMaxAcceleratorEntries is refused. So is text one byte over
  // kMaxAcceleratorTextBytes, even when it is all comment characters.
  for (size_t i = 0; i <= kMaxAcceleratorEntries; ++i)
    sMany += "VK_F1, 1, VIRTKEY\n";
  std::vector<Accelerator> entries;
  EXPECT_FALSE(ParseAcceleratorText(sMany, entries));
  EXPECT_FALSE(ParseAcceleratorText(std::string(kMaxAcceleratorTextBytes + 1, ';'), entries));

  // A quoted letter with VIRTKEY is stored as its upper case. "^C" without VIRTKEY is the control
  // character 3 with no flags. A plain number is a key code, 65 being 'A', and VK_F24 is 0x87.
  // CRLF endings and a last line without a newline are accepted.
  ASSERT_TRUE(
      ParseAcceleratorText("\"a\", 7, VIRTKEY, SHIFT\r\n\"^C\", 8\n65, 9, VIRTKEY\nVK_F24, 10, VIRTKEY", entries));
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].nKey, 'A');
  EXPECT_EQ(entries[0].nFlags, FVIRTKEY | FSHIFT);
  EXPECT_EQ(entries[1].nKey, 3u);
  EXPECT_EQ(entries[1].nFlags, 0u);
  EXPECT_EQ(entries[2].nKey, 'A');
  EXPECT_EQ(entries[3].nKey, 0x87u);
}

// The clip spans client x 10 to 110 and y 10 to 60, with the right and bottom edges excluded. A
// move to client 500,5 is pulled in to 109,10, both in the message and in the cursor position,
// which is read in screen coordinates.
TEST_F(WindowSystemTest, ClipKeepsTheCursorInsideItsRectangle) {
  const WindowHandle h = Open();
  Point origin;
  // Converting the default point gives the client origin on screen, which the clip rectangle is
  // built from because the clip is in screen coordinates.
  m_System.ClientToScreen(h, origin);
  const Rect clip{origin.nX + 10, origin.nY + 10, origin.nX + 110, origin.nY + 60};
  ASSERT_TRUE(m_System.ClipCursor(&clip));
  Input(InputKind::MouseMove, 500, 5);
  auto msgs = Drain();
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].lParam, MakeLParam(109, 10));
  Point pt;
  m_System.GetCursorPos(pt);
  EXPECT_EQ(pt, (Point{origin.nX + 109, origin.nY + 10}));
  // A rectangle with no width is refused.
  const Rect empty{5, 5, 5, 9};
  EXPECT_FALSE(m_System.ClipCursor(&empty));
  // Passing nullptr lifts the clip, which then covers the whole 1024 by 768 screen.
  ASSERT_TRUE(m_System.ClipCursor(nullptr));
  Rect rc;
  m_System.GetClipCursor(rc);
  EXPECT_EQ(rc, (Rect{0, 0, 1024, 768}));
  EXPECT_EQ(m_System.GetEvents().back(), "clip off");
}

// The counter starts at 0. Each hide lowers it and each show raises it by one, returning the new
// value. The events record hiding at -1 and showing again at 0. An unknown shape falls back to
// IDC_ARROW.
TEST_F(WindowSystemTest, CursorCounterAndShape) {
  EXPECT_EQ(m_System.ShowCursor(false), -1);
  EXPECT_EQ(m_System.GetEvents().back(), "cursor hidden");
  EXPECT_EQ(m_System.ShowCursor(false), -2);
  EXPECT_EQ(m_System.ShowCursor(true), -1);
  EXPECT_EQ(m_System.ShowCursor(true), 0);
  EXPECT_EQ(m_System.GetEvents().back(), "cursor shown");
  m_System.SetCursorShape(IDC_WAIT);
  EXPECT_EQ(m_System.GetCursorShape(), IDC_WAIT);
  m_System.SetCursorShape(12345);
  EXPECT_EQ(m_System.GetCursorShape(), IDC_ARROW);
}

// The headless screen is 1024 wide with a 23-pixel caption, and its work area is 1024 by 738.
// Overrides replace single metrics and the work area. An empty work-area override makes
// GetWorkArea fail, and ClearMetricOverrides brings the metric defaults back.
TEST_F(WindowSystemTest, MetricsHaveHeadlessDefaultsAndOverrides) {
  EXPECT_EQ(m_System.GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(m_System.GetSystemMetrics(SM_CYCAPTION), 23);
  Rect work;
  ASSERT_TRUE(m_System.GetWorkArea(work));
  EXPECT_EQ(work, (Rect{0, 0, 1024, 738}));
  m_System.SetMetricOverride(SM_CXSCREEN, 1920);
  m_System.SetMetricOverride(SM_CYSCREEN, 1080);
  m_System.SetWorkAreaOverride({0, 0, 1920, 1040});
  EXPECT_EQ(m_System.GetSystemMetrics(SM_CXSCREEN), 1920);
  ASSERT_TRUE(m_System.GetWorkArea(work));
  EXPECT_EQ(work.Height(), 1040);
  m_System.SetWorkAreaOverride({0, 0, 0, 0});
  EXPECT_FALSE(m_System.GetWorkArea(work));
  m_System.ClearMetricOverrides();
  EXPECT_EQ(m_System.GetSystemMetrics(SM_CXSCREEN), 1024);
}

// Without a queued answer, a box answers IDOK for MB_OK and IDYES for MB_YESNO. A queued answer
// serves the next box. Every box is recorded with its caption and answer, scripted or not.
TEST_F(WindowSystemTest, MessageBoxesAreRecordedAndAnswered) {
  EXPECT_EQ(m_System.MessageBox(0, "Saved.", "Vellacor", MB_OK), IDOK);
  EXPECT_EQ(m_System.MessageBox(0, "Quit?", "Vellacor", MB_YESNO | MB_ICONQUESTION), IDYES);
  m_System.QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(m_System.MessageBox(0, "Go on?", "Special Message #1", MB_OKCANCEL), IDCANCEL);
  const auto& boxes = m_System.GetShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[2].sCaption, "Special Message #1");
  EXPECT_EQ(boxes[2].nAnswer, IDCANCEL);
  EXPECT_EQ(m_System.GetEvents().back(), "box Vellacor: Quit?");  // a scripted answer shows nothing
}

// Left shift also counts as the generic shift, but not as right shift. Losing focus releases the
// held keys and sends WM_ACTIVATEAPP with 0 at once. A key pressed while inactive is dropped, so
// only the earlier shift press comes out. Bringing the window forward sends WM_ACTIVATEAPP with 1.
TEST_F(WindowSystemTest, LosingTheFocusDeactivatesAndLetsKeysGo) {
  const WindowHandle h = Open();
  Key(VK_LSHIFT, true);
  EXPECT_TRUE(m_System.IsKeyDown(VK_SHIFT));
  EXPECT_TRUE(m_System.IsKeyDown(VK_LSHIFT));
  EXPECT_FALSE(m_System.IsKeyDown(VK_RSHIFT));
  Input(InputKind::FocusLost);
  EXPECT_FALSE(m_System.IsKeyDown(VK_LSHIFT));
  ASSERT_FALSE(Recorder::s_Seen.empty());
  EXPECT_EQ(Recorder::s_Seen.back().nMsg, WM_ACTIVATEAPP);
  EXPECT_EQ(Recorder::s_Seen.back().wParam, 0u);
  Key('A', true);                                                  // keys while inactive are not the window's
  EXPECT_EQ(Kinds(Drain()), (std::vector<uint32_t>{WM_KEYDOWN}));  // only the shift from before
  m_System.SetForegroundWindow(h);
  EXPECT_EQ(Recorder::s_Seen.back().nMsg, WM_ACTIVATEAPP);
  EXPECT_EQ(Recorder::s_Seen.back().wParam, 1u);
}

// Minimising sends WM_SIZE with SIZE_MINIMIZED, then WM_ACTIVATEAPP. Restoring sends WM_SIZE with
// SIZE_RESTORED, then WM_ACTIVATEAPP. An invalidation while minimised queues no paint.
TEST_F(WindowSystemTest, MinimiseAndRestore) {
  const WindowHandle h = Open();
  m_System.ShowWindow(h, SW_MINIMIZE);
  EXPECT_TRUE(m_System.IsIconic(h));
  m_System.InvalidateWindow(h);
  EXPECT_TRUE(Drain().empty());  // nothing to paint while minimised
  m_System.ShowWindow(h, SW_RESTORE);
  EXPECT_FALSE(m_System.IsIconic(h));
  const auto seen = Kinds(Recorder::s_Seen);
  EXPECT_EQ(seen, (std::vector<uint32_t>{WM_SIZE, WM_ACTIVATEAPP, WM_SIZE, WM_ACTIVATEAPP}));
  EXPECT_EQ(Recorder::s_Seen[0].wParam, SIZE_MINIMIZED);
  EXPECT_EQ(Recorder::s_Seen[2].wParam, SIZE_RESTORED);
}

// Before RegisterTouchWindow, a touch reaches nothing. After it, the press and release of touch 77
// each become one WM_TOUCH holding one record. The move of touch 99, which never went down,
// becomes none. The records keep the raw coordinates, carry the fake clock's 1000 ms, are marked
// primary and share one id.
TEST_F(WindowSystemTest, TouchRecordsReachOnlyARegisteredWindow) {
  const WindowHandle h = Open();
  InputEvent ev;
  ev.eKind = InputKind::TouchDown;
  ev.nX = 12345;
  ev.nY = 6789;
  ev.nTouchId = 77;
  m_System.InjectInput(ev);
  EXPECT_TRUE(Drain().empty());

  ASSERT_TRUE(m_System.RegisterTouchWindow(h, TWF_WANTPALM));
  m_System.InjectInput(ev);
  ev.eKind = InputKind::TouchMove;
  ev.nTouchId = 99;  // never went down
  m_System.InjectInput(ev);
  ev.nTouchId = 77;
  ev.eKind = InputKind::TouchUp;
  m_System.InjectInput(ev);
  WindowMessage msg;
  std::vector<TouchInput> records;
  while (m_System.PeekMessage(msg)) {
    if (msg.nMsg != WM_TOUCH)
      continue;
    ASSERT_EQ(msg.wParam, 1u);
    TouchInput in;
    // Asking for zero records is refused and one record is read. Once the handle is closed, it
    // reads nothing more.
    EXPECT_FALSE(m_System.GetTouchInputInfo(msg.lParam, 0, &in));
    ASSERT_TRUE(m_System.GetTouchInputInfo(msg.lParam, 1, &in));
    EXPECT_TRUE(m_System.CloseTouchInputHandle(msg.lParam));
    EXPECT_FALSE(m_System.GetTouchInputInfo(msg.lParam, 1, &in));
    records.push_back(in);
  }
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].nFlags, TOUCHEVENTF_DOWN | TOUCHEVENTF_PRIMARY);
  EXPECT_EQ(records[1].nFlags, TOUCHEVENTF_UP | TOUCHEVENTF_PRIMARY);
  EXPECT_EQ(records[0].nId, records[1].nId);
  EXPECT_EQ(records[0].nX, 12345);
  EXPECT_EQ(records[0].nTime, 1000u);
}

// With nothing queued, waiting sleeps the whole 10 ms on the fake clock and answers false. With a
// message queued, it answers true at once and the clock stays where it was.
TEST_F(WindowSystemTest, WaitingSleepsOnlyWhenNothingIsThere) {
  Open();
  const uint32_t nBefore = m_Clock.GetTickMs();
  EXPECT_FALSE(m_System.WaitMessage(10));
  EXPECT_EQ(m_Clock.GetTickMs(), nBefore + 10);
  m_System.PostMessage(0, WM_USER, 0, 0);
  EXPECT_TRUE(m_System.WaitMessage(10));
  EXPECT_EQ(m_Clock.GetTickMs(), nBefore + 10);
}

TEST_F(WindowSystemTest, ScriptedKeysAndTheClipboard) {
  // Scripted keys set the state directly. VK_RSHIFT and kKeyRightShift name the same key, and a
  // held right shift makes the generic shift read as down (negative). The codes -1 and 4096 read
  // as not down.
  m_System.SetKeyDown(VK_RSHIFT, true);
  EXPECT_TRUE(m_System.IsKeyDown(kKeyRightShift));
  EXPECT_LT(m_System.GetAsyncKeyState(VK_SHIFT), 0);
  m_System.SetKeyDown(VK_RSHIFT, false);
  EXPECT_EQ(m_System.GetAsyncKeyState(VK_SHIFT), 0);
  EXPECT_FALSE(m_System.IsKeyDown(-1));
  EXPECT_FALSE(m_System.IsKeyDown(4096));
  ASSERT_TRUE(m_System.SetClipboardText("log text"));
  EXPECT_EQ(m_System.GetClipboardText(), "log text");
}

// Only the plain absolute path is opened and logged. A relative path, one with a line break, an
// empty one and a 5001-character one are refused, so the list of opened folders holds one entry.
TEST_F(WindowSystemTest, FoldersOpenOnlyAsOnePlainAbsolutePath) {
  EXPECT_TRUE(m_System.OpenFolder("/home/u/.local/share/Morvane/Vellacor/"));
  EXPECT_EQ(m_System.GetEvents().back(), "open /home/u/.local/share/Morvane/Vellacor/");
  EXPECT_FALSE(m_System.OpenFolder("relative/folder"));
  EXPECT_FALSE(m_System.OpenFolder("/tmp/a\nb"));
  EXPECT_FALSE(m_System.OpenFolder(""));
  EXPECT_FALSE(m_System.OpenFolder("/" + std::string(5000, 'a')));
  EXPECT_EQ(m_System.GetOpenedFolders().size(), 1u);
}

}  // namespace

// No window is foreground before one is opened; the shown, active window is. It stops being
// foreground on losing focus or being minimised, and is foreground again after
// SetForegroundWindow.
TEST_F(WindowSystemTest, ForegroundWindowOnlyWhileShownAndActive) {
  EXPECT_EQ(m_System.GetForegroundWindow(), 0u);
  const WindowHandle h = Open();
  EXPECT_EQ(m_System.GetForegroundWindow(), h);
  InputEvent ev;
  ev.eKind = InputKind::FocusLost;
  m_System.InjectInput(ev);
  Drain();
  EXPECT_EQ(m_System.GetForegroundWindow(), 0u);
  m_System.SetForegroundWindow(h);
  EXPECT_EQ(m_System.GetForegroundWindow(), h);
  m_System.ShowWindow(h, SW_MINIMIZE);
  EXPECT_EQ(m_System.GetForegroundWindow(), 0u);
}

// Beeps are kept in call order. The headless back end answers false for palette display, also
// setting the flag to false. It answers false for detaching the input context and for disabling
// ghosting, and reports one monitor.
TEST_F(WindowSystemTest, BeepsAreRecordedAndTheMissingServicesSaySo) {
  const WindowHandle h = Open();
  m_System.MessageBeep(MB_OK);
  m_System.MessageBeep(MB_ICONERROR);
  EXPECT_EQ(m_System.GetBeeps(), (std::vector<uint32_t>{MB_OK, MB_ICONERROR}));
  bool bPalette = true;
  EXPECT_FALSE(m_System.QueryPaletteDisplay(bPalette));
  EXPECT_FALSE(bPalette);
  EXPECT_FALSE(m_System.DetachInputContext(h));
  EXPECT_FALSE(m_System.DisableWindowGhosting());
  EXPECT_EQ(m_System.GetSystemMetrics(SM_CMONITORS), 1);
}
