// The behaviour every window back end shares: the window record, the queue, key state, accelerators,
// capture and clip, and the translation of input into messages.
#include <poll.h>
#include <strings.h>

#include <algorithm>
#include <atomic>
#include <bitset>
#include <climits>
#include <deque>
#include <map>

#include "platform/os/Clock.h"
#include "platform/os/CloseOnSignal.h"
#include "platform/os/Resources.h"
#include "platform/os/Utf8Steps.h"
#include "platform/os/Utf8Text.h"
#include "platform/window/Accelerators.h"
#include "platform/window/Window.h"

namespace plat {

namespace {

// Answers of the headless screen: a 1024 x 768 desktop with a 30-pixel panel at the bottom.
constexpr int kDefaultScreenWidth = 1024;
// Screen, caption, frame and menu sizes here are the headless answers of NativeMetric and
// NativeWorkArea, which a back end may override. CreateWindow also falls back to a screen of this
// size when GetWorkArea fails.
constexpr int kDefaultScreenHeight = 768;
constexpr int kDefaultPanelHeight = 30;
// These feed FrameInsets through GetSystemMetrics. With the defaults, a captioned window is 3 + 3
// pixels wider and 3 + 23 + 3 taller than its client area: a 640 x 480 client area gives a 646 x
// 509 outer rectangle.
constexpr int kDefaultCaptionHeight = 23;
constexpr int kDefaultDlgFrame = 3;
constexpr int kDefaultMenuHeight = 20;
// HandleMouseButton halves this, so with the default a second click counts as a double click only
// within 2 pixels of the first on each axis.
constexpr int kDefaultDoubleClickSize = 4;
// GetDoubleClickTime answers this; it is not a metric, so SetMetricOverride cannot change it.
constexpr uint32_t kDoubleClickTimeMs = 500;

// Touch handles that the engine never closes are dropped beyond this many.
constexpr size_t kMaxOpenTouchHandles = 1024;
// Text input longer than this in one record is cut, between characters (a back end reports a few at a time).
constexpr size_t kMaxTextBytes = 1024;
// OpenFolder refuses longer paths; a path of exactly 4096 bytes passes.
constexpr size_t kMaxFolderPathBytes = 4096;
// Keeps wheel deltas inside the 16 bits of the message.
constexpr int kMaxWheelNotches = 273;

// Bits of a key message's lParam as HandleKey builds them. Bit 29 is set for a system key while
// Alt is down. Bit 30 is set when the key was already down, and on every key-up. Bit 31 is set on
// key-up. DefWindowProc reads bit 29 to recognise Alt+F4.
constexpr uint32_t kAltDownBit = 1u << 29;
constexpr uint32_t kPreviousDownBit = 1u << 30;
constexpr uint32_t kKeyUpBit = 1u << 31;

// Compares names without regard to case for ASCII letters only, turning a-z into A-Z by
// subtracting 32, so "Main" and "MAIN" name the same class. Every other byte must match exactly,
// and names of different lengths never match.
constexpr bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char ca = (a[i] >= 'a' && a[i] <= 'z') ? static_cast<char>(a[i] - 32) : a[i];
    const char cb = (b[i] >= 'a' && b[i] <= 'z') ? static_cast<char>(b[i] - 32) : b[i];
    if (ca != cb)
      return false;
  }
  return true;
}

// Process-wide: a replay blocks the input before its window exists, and a test may make several windows in turn.
std::atomic_bool g_bUserInputBlocked{false};

// The kinds HandleInput drops while user input is blocked. Focus changes, close requests, moves,
// sizes, minimise/maximise/restore, exposure and display changes fall to the default case, so they
// still reach the window.
bool IsUserInput(InputKind eKind) {
  switch (eKind) {
    case InputKind::MouseMove:
    case InputKind::MouseDown:
    case InputKind::MouseUp:
    case InputKind::MouseWheel:
    case InputKind::KeyDown:
    case InputKind::KeyUp:
    case InputKind::Text:
    case InputKind::TouchDown:
    case InputKind::TouchMove:
    case InputKind::TouchUp:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Only input arriving afterwards is affected; messages already in the queue stay there. While the
// block is on, IsKeyDown answers false whatever the recorded key state says.
void SetUserInputBlocked(bool bBlocked) {
  g_bUserInputBlocked.store(bBlocked);
}

bool IsUserInputBlocked() {
  return g_bUserInputBlocked.load();
}

// One record per WindowSystem, holding at most one window; hWnd 0 means there is none. Every
// member of WindowSystem reads and writes this record rather than storing state of its own.
struct WindowSystemState {
  std::vector<WindowClass> classes;

  // The one window.
  WindowHandle hWnd = 0;
  // Each CreateWindow takes the next value, so the first window is 0x101. A handle kept from a
  // destroyed window does not equal the next window's handle, and IsWindow rejects it.
  uintptr_t nLastHandle = 0x100;
  // Null for a window created without a class name (as CreateMainWindow does); SendMessage then
  // falls back to DefWindowProc.
  WindowProc pfnProc = nullptr;
  uint32_t nClassStyle = 0;
  std::string sTitle;
  uint32_t nStyle = 0;
  uint32_t nExStyle = 0;
  // The client rectangle is never stored. MakeSpec derives it from this rectangle and the style
  // through FrameInsets each time it is asked.
  Rect rcWindow;  // outer, screen coordinates
  bool bVisible = false;
  bool bMinimized = false;
  bool bMaximized = false;
  // Set while DestroyWindow runs. A DestroyWindow call from inside the WM_DESTROY handler answers
  // true without sending the message again, and PumpInput turns no close signal into a request
  // meanwhile.
  bool bDestroying = false;
  bool bActive = false;
  // Set by showing, moving, resizing, style changes, exposure and InvalidateWindow. Cleared when
  // PeekMessage hands out WM_PAINT or when ValidateWindow (and so DefWindowProc's WM_PAINT) runs.
  bool bPaintPending = false;

  // Holds posted messages, input messages and translated characters. WM_QUIT and WM_PAINT are
  // never stored here: PeekMessage makes them up from bQuitPending and bPaintPending once the
  // queue is empty.
  std::deque<WindowMessage> queue;
  bool bQuitPending = false;
  int nQuitCode = 0;
  // A close signal has been turned into the window's close request (once: the close it asks for runs).
  bool bCloseSignalTaken = false;

  // The key and physical button state as input reported it. A generic modifier is kept as the OR
  // of its two sides.
  std::bitset<kVirtualKeyCount> asyncKeys;
  // Keys input has reported on (down or up) since the window took the keyboard; the others are as the system held
  // them then (heldKeysAtActivation), or while no window has the keyboard as it holds them now.
  std::bitset<kVirtualKeyCount> reportedKeys;
  // Meaningful only while bHeldKeysKnown is true, which SetActive sets only when the back end
  // could answer at activation.
  std::bitset<kVirtualKeyCount> heldKeysAtActivation;
  bool bHeldKeysKnown = false;
  // The state as the messages taken so far saw it; only NoteTakenMessage changes it. Buttons here
  // are logical (after the swap) because they follow the messages.
  std::bitset<kVirtualKeyCount> syncKeys;
  bool bSwapButtons = false;

  // Screen coordinates, always kept inside the clip rectangle when there is one.
  Point ptCursor;
  // Starts at 0, so the cursor shows from the start.
  int nCursorCount = 0;
  int nCursorShape = IDC_ARROW;
  WindowHandle hCapture = 0;
  std::optional<Rect> clip;

  // The down message of the last single click; reset to 0 after a double click, so the third click
  // is a single one again.
  uint32_t nLastClickMsg = 0;
  uint32_t nLastClickTime = 0;
  Point ptLastClick;

  std::map<int, int> metricOverrides;
  std::optional<Rect> workAreaOverride;

  std::vector<WindowSystem::ShownMessageBox> boxes;
  std::vector<std::string> openedFolders;
  std::vector<uint32_t> beeps;
  // Answers taken by MessageBox in the order QueueMessageBoxAnswer added them.
  std::deque<int> boxAnswers;
  std::string sClipboard;

  bool bTouchWindow = false;
  // Each WM_TOUCH handle maps to the records it carries. HandleTouch puts one record in each
  // batch, and the batch lives until CloseTouchInputHandle, DestroyWindow or the limit in
  // HandleTouch drops it.
  std::map<intptr_t, std::vector<TouchInput>> touchBatches;
  intptr_t nLastTouchHandle = 0;
  // A back end's finger keeps the same contact id from its down to its up. Ids only grow, so a
  // finger put down again gets a new one.
  std::map<int64_t, uint32_t> touchContacts;  // back end's finger -> contact id
  uint32_t nLastContactId = 0;
  // The first finger down while no finger is primary; -1 when there is none.
  int64_t nPrimaryTouch = -1;

  // Handles start at 1 and only grow, so 0 stays free as the failure answer.
  std::map<uintptr_t, std::vector<Accelerator>> accelerators;
  uintptr_t nLastAccel = 0;
};

// Every member reaches its state through m_pState, which therefore exists from construction to
// destruction.
WindowSystem::WindowSystem() : m_pState(std::make_unique<WindowSystemState>()) {}

WindowSystem::~WindowSystem() = default;

// --- The window -------------------------------------------------------------------------------

namespace {
// How far the client edges lie inside the outer edges, per side.
struct Insets {
  int nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
};
}  // namespace

// A style with every bit of WS_CAPTION gets the dialog frame on all sides plus the caption on top;
// WS_BORDER or WS_THICKFRAME alone gets one pixel per side; anything else (a bare popup) gets
// none. The sizes come from GetSystemMetrics, so metric overrides change the layout too.
static Insets FrameInsets(const WindowSystem& ws, uint32_t nStyle) {
  Insets in;
  if ((nStyle & WS_CAPTION) == WS_CAPTION) {
    // The engine adds the vertical dialog frame to widths and the horizontal one to heights; reading
    // outer sizes back the same way keeps the client size exact when the two differ.
    const int fw = ws.GetSystemMetrics(SM_CYDLGFRAME);
    const int fh = ws.GetSystemMetrics(SM_CXDLGFRAME);
    in = {fw, fh + ws.GetSystemMetrics(SM_CYCAPTION), fw, fh};
  } else if ((nStyle & (WS_BORDER | WS_THICKFRAME)) != 0) {
    in = {1, 1, 1, 1};
  }
  return in;
}

bool WindowSystem::HasWindow() const {
  return m_pState->hWnd != 0;
}

// Translates the record into what a back end is asked to show. Full screen is chosen only for a
// captionless, topmost popup that covers the whole screen: on the headless screen,
// CreateMainWindow's full-screen form at 1024 x 768 qualifies, while 800 x 600 does not.
WindowSystem::NativeSpec WindowSystem::MakeSpec() const {
  const WindowSystemState& s = *m_pState;
  NativeSpec spec;
  spec.sTitle = s.sTitle;
  const Insets in = FrameInsets(*this, s.nStyle);
  spec.rcClient = {s.rcWindow.nLeft + in.nLeft, s.rcWindow.nTop + in.nTop, s.rcWindow.nRight - in.nRight,
                   s.rcWindow.nBottom - in.nBottom};
  const bool bCaption = (s.nStyle & WS_CAPTION) == WS_CAPTION;
  // Borderless means no caption here, so a WS_BORDER window is borderless for the back end even
  // though FrameInsets gives it a one-pixel frame.
  spec.bBorderless = !bCaption;
  spec.bTopmost = (s.nExStyle & WS_EX_TOPMOST) != 0;
  spec.bResizable = (s.nStyle & WS_THICKFRAME) != 0;
  spec.bFullScreen = !bCaption && (s.nStyle & WS_POPUP) != 0 && spec.bTopmost && s.rcWindow.nLeft <= 0 &&
                     s.rcWindow.nTop <= 0 && s.rcWindow.nRight >= GetSystemMetrics(SM_CXSCREEN) &&
                     s.rcWindow.nBottom >= GetSystemMetrics(SM_CYSCREEN);
  return spec;
}

// A class name that differs only in ASCII case from a registered one counts as already registered.
bool WindowSystem::RegisterClass(const WindowClass& wc) {
  if (wc.sClassName.empty() || wc.pfnProc == nullptr)
    return false;
  for (const WindowClass& c : m_pState->classes) {
    if (SameName(c.sClassName, wc.sClassName))
      return false;
  }
  m_pState->classes.push_back(wc);
  return true;
}

// A window already created from the class keeps running, because CreateWindow copied the procedure
// and class style into the record.
bool WindowSystem::UnregisterClass(std::string_view sClassName) {
  auto& classes = m_pState->classes;
  const auto it = std::find_if(classes.begin(), classes.end(),
                               [&](const WindowClass& c) { return SameName(c.sClassName, sClassName); });
  if (it == classes.end())
    return false;
  classes.erase(it);
  return true;
}

// Order: check for a free slot and a class, work out the size and position, fill the record,
// NativeCreate, WM_CREATE, then WM_SIZE and WM_MOVE, then show if asked. After each message the
// handle is checked again, because the procedure may destroy the window from inside any of them.
WindowHandle WindowSystem::CreateWindow(const WindowDesc& desc) {
  WindowSystemState& s = *m_pState;
  if (s.hWnd != 0)
    return 0;
  WindowProc pfnProc = nullptr;
  uint32_t nClassStyle = 0;
  // An empty class name is allowed: the window then has no procedure and no class style, so
  // messages go to DefWindowProc and double clicks are never made.
  if (!desc.sClassName.empty()) {
    const auto it = std::find_if(s.classes.begin(), s.classes.end(),
                                 [&](const WindowClass& c) { return SameName(c.sClassName, desc.sClassName); });
    if (it == s.classes.end())
      return 0;
    pfnProc = it->pfnProc;
    nClassStyle = it->nStyle;
  }
  Rect work;
  // The size and position are taken inside the work area, so a panel at the bottom is not covered.
  if (!GetWorkArea(work))
    work = {0, 0, kDefaultScreenWidth, kDefaultScreenHeight};
  int nWidth = desc.nWidth;
  int nHeight = desc.nHeight;
  // Either size left as CW_USEDEFAULT replaces both. On the headless 1024 x 738 work area that
  // gives 768 x 553 (738 * 3 / 4 rounded down).
  if (nWidth == CW_USEDEFAULT || nHeight == CW_USEDEFAULT) {
    nWidth = work.Width() * 3 / 4;
    nHeight = work.Height() * 3 / 4;
  }
  // Checked after defaulting, so a zero or negative size, or a default on an empty area, fails
  // before any state changes.
  if (nWidth < 1 || nHeight < 1)
    return 0;
  int nX = desc.nX;
  int nY = desc.nY;
  // Centred in the work area: with 768 x 553 on 1024 x 738 that is x = (1024 - 768) / 2 = 128 and
  // y = (738 - 553) / 2 = 92.
  if (nX == CW_USEDEFAULT || nY == CW_USEDEFAULT) {
    nX = work.nLeft + (work.Width() - nWidth) / 2;
    nY = work.nTop + (work.Height() - nHeight) / 2;
  }

  // The handle is assigned before NativeCreate and WM_CREATE, so IsWindow already accepts it when
  // SendMessage delivers WM_CREATE.
  s.hWnd = ++s.nLastHandle;
  s.pfnProc = pfnProc;
  s.nClassStyle = nClassStyle;
  s.sTitle = desc.sTitle;
  // Visibility is kept only in bVisible; GetWindowStyle adds WS_VISIBLE back, and the desc's own
  // bit is read below to decide on showing.
  s.nStyle = desc.nStyle & ~WS_VISIBLE;
  s.nExStyle = desc.nExStyle;
  s.rcWindow = {nX, nY, nX + nWidth, nY + nHeight};
  s.bVisible = s.bMinimized = s.bMaximized = s.bDestroying = s.bPaintPending = false;
  // A back end that cannot show the window leaves no record behind and sends no message.
  if (!NativeCreate(MakeSpec())) {
    s.hWnd = 0;
    return 0;
  }
  const WindowHandle hWnd = s.hWnd;
  // The lparam points at the caller's desc, so it is valid only during this call.
  if (SendMessage(hWnd, WM_CREATE, 0, reinterpret_cast<intptr_t>(&desc)) == -1) {
    // If the procedure destroyed the window itself, DestroyWindow already ran NativeDestroy and
    // cleared the record, so only a window that is still ours is undone here.
    if (s.hWnd == hWnd) {
      NativeDestroy();
      s.hWnd = 0;
    }
    return 0;
  }
  if (s.hWnd != hWnd)
    return 0;  // the procedure destroyed it
  Rect rcClient;
  GetClientRect(hWnd, rcClient);
  // Both messages carry the client size and client origin derived from the stored outer rectangle,
  // packed by MakeLParam.
  SendMessage(hWnd, WM_SIZE, SIZE_RESTORED, MakeLParam(rcClient.nRight, rcClient.nBottom));
  Point ptOrigin;
  ClientToScreen(hWnd, ptOrigin);
  SendMessage(hWnd, WM_MOVE, 0, MakeLParam(ptOrigin.nX, ptOrigin.nY));
  if ((desc.nStyle & WS_VISIBLE) != 0 && s.hWnd == hWnd)
    ShowWindow(hWnd, SW_SHOW);
  // Showing sends more messages, so the window can be gone even here; then the answer is 0.
  return s.hWnd == hWnd ? hWnd : 0;
}

// Sends WM_DESTROY while the handle is still valid, so the procedure can still use calls that take
// it. Then the back end's window, any capture, the touch registration and every open touch batch
// go with the record.
bool WindowSystem::DestroyWindow(WindowHandle hWnd) {
  WindowSystemState& s = *m_pState;
  if (!IsWindow(hWnd))
    return false;
  if (s.bDestroying)
    return true;
  s.bDestroying = true;
  SendMessage(hWnd, WM_DESTROY, 0, 0);
  NativeDestroy();
  // Capture is dropped with the window so GetCapture does not answer a handle that no longer
  // exists.
  if (s.hCapture == hWnd) {
    s.hCapture = 0;
    NativeCapture(false);
  }
  s.hWnd = 0;
  s.pfnProc = nullptr;
  s.bVisible = s.bMinimized = s.bMaximized = s.bActive = s.bPaintPending = false;
  s.bDestroying = false;
  s.bTouchWindow = false;
  s.touchBatches.clear();
  s.touchContacts.clear();
  s.nPrimaryTouch = -1;
  return true;
}

// Handle 0 is never a window, even while no window exists and hWnd is also 0.
bool WindowSystem::IsWindow(WindowHandle hWnd) const {
  return hWnd != 0 && hWnd == m_pState->hWnd;
}

WindowHandle WindowSystem::GetMainWindow() const {
  return m_pState->hWnd;
}

// Does nothing without a window or when the state does not change, so WM_ACTIVATEAPP is sent only
// on a real change and goes out after the key state has been updated.
void WindowSystem::SetActive(bool bActive) {
  WindowSystemState& s = *m_pState;
  if (s.hWnd == 0 || s.bActive == bActive)
    return;
  s.bActive = bActive;
  // What happened to the keys while another window had the keyboard came as no input: the system says.
  s.reportedKeys.reset();
  // The system's keys are read once when the keyboard is gained. On losing it the snapshot is
  // marked unknown, and IsKeyDown then asks the system at each question.
  s.bHeldKeysKnown = bActive && NativeHeldKeys(s.heldKeysAtActivation);
  if (!bActive) {
    // Keys let go while another window had the focus would otherwise stay down for ever.
    s.asyncKeys.reset();
    s.syncKeys.reset();
    if (s.hCapture != 0) {
      s.hCapture = 0;
      NativeCapture(false);
    }
  }
  SendMessage(s.hWnd, WM_ACTIVATEAPP, bActive ? 1 : 0, 0);
}

// Answers the visibility from before the call. Hiding and minimising take the keyboard away; every
// other command shows the window, asks for a paint and activates it.
bool WindowSystem::ShowWindow(WindowHandle hWnd, int nCmdShow) {
  WindowSystemState& s = *m_pState;
  if (!IsWindow(hWnd))
    return false;
  const bool bWasVisible = s.bVisible;
  Rect rcClient;
  switch (nCmdShow) {
    case SW_HIDE:
      s.bVisible = false;
      NativeShow(nCmdShow);
      SetActive(false);
      return bWasVisible;
    // A minimised window still counts as visible. WM_SIZE with SIZE_MINIMIZED goes out only on the
    // change into the minimised state.
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
      s.bVisible = true;
      NativeShow(nCmdShow);
      if (!s.bMinimized) {
        s.bMinimized = true;
        SendMessage(hWnd, WM_SIZE, SIZE_MINIMIZED, 0);
      }
      SetActive(false);
      return bWasVisible;
    // The stored outer rectangle is not changed here, so the WM_SIZE carries the current client
    // size.
    case SW_SHOWMAXIMIZED:
      s.bVisible = true;
      s.bMinimized = false;
      s.bMaximized = true;
      NativeShow(nCmdShow);
      GetClientRect(hWnd, rcClient);
      SendMessage(hWnd, WM_SIZE, SIZE_MAXIMIZED, MakeLParam(rcClient.nRight, rcClient.nBottom));
      break;
    // Only SW_RESTORE and SW_SHOWNORMAL clear the maximised state; SW_SHOW and the others keep it.
    // WM_SIZE goes out only when leaving the minimised state.
    default: {
      const bool bWasMinimized = s.bMinimized;
      s.bVisible = true;
      s.bMinimized = false;
      if (nCmdShow == SW_RESTORE || nCmdShow == SW_SHOWNORMAL)
        s.bMaximized = false;
      NativeShow(nCmdShow);
      if (bWasMinimized) {
        GetClientRect(hWnd, rcClient);
        SendMessage(hWnd, WM_SIZE, SIZE_RESTORED, MakeLParam(rcClient.nRight, rcClient.nBottom));
      }
      break;
    }
  }
  // The procedure may have destroyed the window during WM_SIZE. Only the showing branches reach
  // this point, and they all leave the window not minimised, so a paint is asked for and the
  // window takes the keyboard.
  if (IsWindow(hWnd)) {
    if (!bWasVisible || !s.bMinimized)
      s.bPaintPending = true;
    SetActive(true);
  }
  return bWasVisible;
}

bool WindowSystem::IsWindowVisible(WindowHandle hWnd) const {
  return IsWindow(hWnd) && m_pState->bVisible;
}

bool WindowSystem::IsIconic(WindowHandle hWnd) const {
  return IsWindow(hWnd) && m_pState->bMinimized;
}

// The back end is asked to raise the window even when it is hidden or minimised, but only a
// visible, non-minimised window becomes active. The answer is true for any live window.
bool WindowSystem::SetForegroundWindow(WindowHandle hWnd) {
  if (!IsWindow(hWnd))
    return false;
  NativeRaise();
  if (m_pState->bVisible && !m_pState->bMinimized)
    SetActive(true);
  return true;
}

bool WindowSystem::SetWindowText(WindowHandle hWnd, std::string_view sTitle) {
  if (!IsWindow(hWnd))
    return false;
  m_pState->sTitle = std::string(sTitle);
  NativeUpdate(MakeSpec());
  return true;
}

std::string WindowSystem::GetWindowText(WindowHandle hWnd) const {
  return IsWindow(hWnd) ? m_pState->sTitle : std::string();
}

// WM_SIZE goes out only when the outer size changed, and WM_MOVE only when the position did.
// Moving a captioned 100 x 100 window to (10, 10) with the default metrics sends only WM_MOVE,
// with the client origin (13, 36).
bool WindowSystem::MoveWindow(WindowHandle hWnd, int nX, int nY, int nWidth, int nHeight) {
  WindowSystemState& s = *m_pState;
  if (!IsWindow(hWnd) || nWidth < 1 || nHeight < 1)
    return false;
  const Rect rcOld = s.rcWindow;
  s.rcWindow = {nX, nY, nX + nWidth, nY + nHeight};
  NativeUpdate(MakeSpec());
  Rect rcClient;
  GetClientRect(hWnd, rcClient);
  if (rcOld.Width() != nWidth || rcOld.Height() != nHeight) {
    SendMessage(hWnd, WM_SIZE, SIZE_RESTORED, MakeLParam(rcClient.nRight, rcClient.nBottom));
    s.bPaintPending = true;
  }
  // Checked again because the procedure may have destroyed the window while handling WM_SIZE.
  if (IsWindow(hWnd) && (rcOld.nLeft != nX || rcOld.nTop != nY)) {
    Point pt;
    ClientToScreen(hWnd, pt);
    SendMessage(hWnd, WM_MOVE, 0, MakeLParam(pt.nX, pt.nY));
  }
  return true;
}

// The outer rectangle stays the same, so adding or removing a caption changes the client size
// without a WM_SIZE; a paint is asked for instead.
bool WindowSystem::SetWindowStyle(WindowHandle hWnd, uint32_t nStyle, uint32_t nExStyle) {
  if (!IsWindow(hWnd))
    return false;
  m_pState->nStyle = nStyle & ~WS_VISIBLE;
  m_pState->nExStyle = nExStyle;
  NativeUpdate(MakeSpec());
  m_pState->bPaintPending = true;
  return true;
}

uint32_t WindowSystem::GetWindowStyle(WindowHandle hWnd) const {
  if (!IsWindow(hWnd))
    return 0;
  return m_pState->nStyle | (m_pState->bVisible ? WS_VISIBLE : 0);
}

bool WindowSystem::GetWindowRect(WindowHandle hWnd, Rect& rc) const {
  if (!IsWindow(hWnd))
    return false;
  rc = m_pState->rcWindow;
  return true;
}

// Clamped at 0, so an outer rectangle smaller than its frames gives an empty client area rather
// than a negative one: 5 x 5 with a caption gives width 0.
bool WindowSystem::GetClientRect(WindowHandle hWnd, Rect& rc) const {
  if (!IsWindow(hWnd))
    return false;
  const Rect rcScreen = MakeSpec().rcClient;
  rc = {0, 0, std::max(0, rcScreen.Width()), std::max(0, rcScreen.Height())};
  return true;
}

// The window's client origin in screen coordinates is added, from the same derivation MakeSpec
// uses.
bool WindowSystem::ClientToScreen(WindowHandle hWnd, Point& pt) const {
  if (!IsWindow(hWnd))
    return false;
  const Rect rc = MakeSpec().rcClient;
  pt.nX += rc.nLeft;
  pt.nY += rc.nTop;
  return true;
}

bool WindowSystem::ScreenToClient(WindowHandle hWnd, Point& pt) const {
  if (!IsWindow(hWnd))
    return false;
  const Rect rc = MakeSpec().rcClient;
  pt.nX -= rc.nLeft;
  pt.nY -= rc.nTop;
  return true;
}

// Works without a window and only widens the rectangle by the frames of nStyle: a captioned {0, 0,
// 640, 480} becomes {-3, -26, 643, 483} with the default metrics.
void WindowSystem::AdjustWindowRect(Rect& rc, uint32_t nStyle) const {
  const Insets in = FrameInsets(*this, nStyle);
  rc.nLeft -= in.nLeft;
  rc.nTop -= in.nTop;
  rc.nRight += in.nRight;
  rc.nBottom += in.nBottom;
}

// Registers no class, so the window gets no procedure. The full-screen form is a topmost popup at
// the origin with exactly the given size; MakeSpec asks the back end for full screen only when
// that size covers the screen.
bool WindowSystem::CreateMainWindow(const char* pszTitle, int nWidth, int nHeight, bool bFullScreen) {
  WindowDesc desc;
  desc.sTitle = pszTitle ? pszTitle : "";
  if (bFullScreen) {
    desc.nStyle = WS_POPUP | WS_SYSMENU;
    desc.nExStyle = WS_EX_APPWINDOW | WS_EX_TOPMOST;
    desc.nX = desc.nY = 0;
  } else {
    desc.nStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  }
  desc.nWidth = nWidth;
  desc.nHeight = nHeight;
  return CreateWindow(desc) != 0;
}

void WindowSystem::DestroyMainWindow() {
  DestroyWindow(m_pState->hWnd);
}

// --- Messages ---------------------------------------------------------------------------------

void WindowSystem::NoteTakenMessage(const WindowMessage& msg) {
  // Brings syncKeys up to the message being taken. Key messages carry generic modifier codes, so
  // side-specific keys are never set here (GetKeyState maps them). Button state follows the
  // logical button of the message, which differs from the physical one while buttons are swapped.
  WindowSystemState& s = *m_pState;
  switch (msg.nMsg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
      // A posted message can carry any wParam, so only codes inside the bitset are used.
      if (msg.wParam < kVirtualKeyCount)
        s.syncKeys[msg.wParam] = msg.nMsg == WM_KEYDOWN || msg.nMsg == WM_SYSKEYDOWN;
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      s.syncKeys[VK_LBUTTON] = true;
      break;
    case WM_LBUTTONUP:
      s.syncKeys[VK_LBUTTON] = false;
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      s.syncKeys[VK_RBUTTON] = true;
      break;
    case WM_RBUTTONUP:
      s.syncKeys[VK_RBUTTON] = false;
      break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      s.syncKeys[VK_MBUTTON] = true;
      break;
    case WM_MBUTTONUP:
      s.syncKeys[VK_MBUTTON] = false;
      break;
    default:
      break;
  }
}

// Pumps the back end first, so input that arrived since the last call is queued before the choice.
// Taking a message from the queue updates syncKeys before it is returned.
bool WindowSystem::PeekMessage(WindowMessage& msg) {
  PumpInput();
  WindowSystemState& s = *m_pState;
  if (!s.queue.empty()) {
    msg = s.queue.front();
    s.queue.pop_front();
    NoteTakenMessage(msg);
    return true;
  }
  // WM_QUIT comes only once the queue is empty, carries no window, holds the exit code in wParam
  // and is given once per PostQuitMessage.
  if (s.bQuitPending) {
    s.bQuitPending = false;
    msg = {0, WM_QUIT, static_cast<uintptr_t>(s.nQuitCode), 0};
    return true;
  }
  // A paint request made while the window is hidden or minimised is kept and delivered once it
  // shows again.
  if (s.bPaintPending && s.hWnd != 0 && s.bVisible && !s.bMinimized) {
    s.bPaintPending = false;
    msg = {s.hWnd, WM_PAINT, 0, 0};
    return true;
  }
  return false;
}

// Pumps first, so the newest input can be dropped too. Each removed message passes through
// NoteTakenMessage, so the key state ends as if the messages had been read. A zero or negative
// nMax removes nothing.
int WindowSystem::RemoveQueuedMessages(WindowHandle hWnd, uint32_t nMsg, int nMax) {
  PumpInput();
  std::deque<WindowMessage>& queue = m_pState->queue;
  int nRemoved = 0;
  for (auto it = queue.begin(); it != queue.end() && nRemoved < nMax;) {
    if (it->nMsg != nMsg || it->hWnd != hWnd) {
      ++it;
      continue;
    }
    const WindowMessage msg = *it;
    it = queue.erase(it);
    NoteTakenMessage(msg);
    ++nRemoved;
  }
  return nRemoved;
}

// Queues the message as it is, without checking its window; DispatchMessage later answers 0 for a
// window that is gone.
void WindowSystem::PostMessage(const WindowMessage& msg) {
  m_pState->queue.push_back(msg);
}

// Handle 0 is accepted for a message to no window; PeekMessage returns it, and DispatchMessage
// gives it to no procedure.
bool WindowSystem::PostMessage(WindowHandle hWnd, uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
  if (hWnd != 0 && !IsWindow(hWnd))
    return false;
  PostMessage(WindowMessage{hWnd, nMsg, wParam, lParam});
  return true;
}

void WindowSystem::PostQuitMessage(int nExitCode) {
  m_pState->bQuitPending = true;
  m_pState->nQuitCode = nExitCode;
}

// Calls the procedure synchronously and returns its answer; nothing passes through the queue. A
// message for a window that is gone answers 0.
intptr_t WindowSystem::SendMessage(WindowHandle hWnd, uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
  if (!IsWindow(hWnd))
    return 0;
  if (m_pState->pfnProc != nullptr)
    return m_pState->pfnProc(hWnd, nMsg, wParam, lParam);
  return DefWindowProc(hWnd, nMsg, wParam, lParam);
}

intptr_t WindowSystem::DispatchMessage(const WindowMessage& msg) {
  if (!IsWindow(msg.hWnd))
    return 0;
  return SendMessage(msg.hWnd, msg.nMsg, msg.wParam, msg.lParam);
}

// Reads GetKeyState, the state as the taken messages saw it, so PeekMessage has already noted this
// key's own down. Ctrl+C gives character 3 ('C' - 'A' + 1). Ctrl+Alt+letter gives nothing here,
// since on some layouts it types through text input.
bool WindowSystem::TranslateMessage(const WindowMessage& msg) {
  if (msg.nMsg != WM_KEYDOWN && msg.nMsg != WM_SYSKEYDOWN)
    return false;
  const int nKey = static_cast<int>(msg.wParam);
  uintptr_t nChar = 0;
  if (GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0 && nKey >= 'A' && nKey <= 'Z')
    nChar = static_cast<uintptr_t>(nKey - 'A' + 1);
  else if (nKey == VK_BACK || nKey == VK_TAB || nKey == VK_RETURN || nKey == VK_ESCAPE)
    nChar = static_cast<uintptr_t>(nKey);
  if (nChar == 0)
    return false;
  const uint32_t nCharMsg = msg.nMsg == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  // The character comes next, before anything queued after the key.
  m_pState->queue.push_front(WindowMessage{msg.hWnd, nCharMsg, nChar, msg.lParam});
  return true;
}

intptr_t WindowSystem::DefWindowProc(WindowHandle hWnd, uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
  switch (nMsg) {
    case WM_CLOSE:
      DestroyWindow(hWnd);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are masked off before the command is compared.
      switch (wParam & 0xFFF0u) {
        case SC_CLOSE:
          SendMessage(hWnd, WM_CLOSE, 0, 0);
          break;
        case SC_MINIMIZE:
          ShowWindow(hWnd, SW_MINIMIZE);
          break;
        case SC_MAXIMIZE:
          ShowWindow(hWnd, SW_SHOWMAXIMIZED);
          break;
        case SC_RESTORE:
          ShowWindow(hWnd, SW_RESTORE);
          break;
        default:
          break;
      }
      return 0;
    case WM_SYSKEYDOWN:
      // HandleKey sets the Alt bit only on system keys while Alt is down, so F4 alone or
      // Ctrl+Alt+F4 does not close the window.
      if (wParam == static_cast<uintptr_t>(VK_F4) && (static_cast<uint32_t>(lParam) & kAltDownBit) != 0)
        SendMessage(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_PAINT:
      // A procedure that hands WM_PAINT to this function clears the request, so PeekMessage does
      // not produce the same paint again at once.
      ValidateWindow(hWnd);
      return 0;
    default:
      return 0;
  }
}

// ready checks the same conditions PeekMessage uses to produce a message, so a true answer means
// the next PeekMessage returns one. The wait is skipped when something is already there, and the
// back end is pumped again after it.
bool WindowSystem::WaitMessage(uint32_t nTimeoutMs) {
  auto ready = [this] {
    const WindowSystemState& s = *m_pState;
    return !s.queue.empty() || s.bQuitPending || (s.bPaintPending && s.hWnd != 0 && s.bVisible && !s.bMinimized);
  };
  PumpInput();
  if (ready())
    return true;
  NativeWait(nTimeoutMs);
  PumpInput();
  return ready();
}

void WindowSystem::InvalidateWindow(WindowHandle hWnd) {
  if (IsWindow(hWnd))
    m_pState->bPaintPending = true;
}

void WindowSystem::ValidateWindow(WindowHandle hWnd) {
  if (IsWindow(hWnd))
    m_pState->bPaintPending = false;
}

// --- Accelerators -----------------------------------------------------------------------------

uintptr_t WindowSystem::CreateAcceleratorTable(const std::vector<Accelerator>& entries) {
  // An empty table or one over kMaxAcceleratorEntries gets no handle. The entries are copied, so
  // the caller's vector may change afterwards.
  if (entries.empty() || entries.size() > kMaxAcceleratorEntries)
    return 0;
  const uintptr_t h = ++m_pState->nLastAccel;
  m_pState->accelerators[h] = entries;
  return h;
}

// An empty name, a missing resource and text ParseAcceleratorText rejects all answer 0.
uintptr_t WindowSystem::LoadAccelerators(std::string_view sName) {
  if (sName.empty())
    return 0;
  const auto data = FindEmbeddedResource(sName, "ACCELERATORS");
  if (!data)
    return 0;
  std::vector<Accelerator> entries;
  const std::string_view sText(reinterpret_cast<const char*>(data->data()), data->size());
  if (!ParseAcceleratorText(sText, entries))
    return 0;
  return CreateAcceleratorTable(entries);
}

bool WindowSystem::DestroyAcceleratorTable(uintptr_t hAccel) {
  return m_pState->accelerators.erase(hAccel) != 0;
}

// Entries are tried in table order and the first match wins. A virtual-key entry matches only a
// key-down, with Shift and Ctrl exactly as flagged; a character entry matches WM_CHAR or
// WM_SYSCHAR by character code and ignores Shift and Ctrl. Alt must match in both cases.
bool WindowSystem::TranslateAccelerator(WindowHandle hWnd, uintptr_t hAccel, const WindowMessage& msg) {
  if (!IsWindow(hWnd))
    return false;
  const auto it = m_pState->accelerators.find(hAccel);
  if (it == m_pState->accelerators.end())
    return false;
  const bool bKey = msg.nMsg == WM_KEYDOWN || msg.nMsg == WM_SYSKEYDOWN;
  const bool bChar = msg.nMsg == WM_CHAR || msg.nMsg == WM_SYSCHAR;
  if (!bKey && !bChar)
    return false;
  const bool bShift = GetKeyState(VK_SHIFT) < 0;
  const bool bControl = GetKeyState(VK_CONTROL) < 0;
  const bool bAlt = GetKeyState(VK_MENU) < 0;
  for (const Accelerator& acc : it->second) {
    const bool bVirt = (acc.nFlags & FVIRTKEY) != 0;
    if (bVirt != bKey || acc.nKey != msg.wParam)
      continue;
    if (bVirt && (((acc.nFlags & FSHIFT) != 0) != bShift || ((acc.nFlags & FCONTROL) != 0) != bControl))
      continue;
    if (((acc.nFlags & FALT) != 0) != bAlt)
      continue;
    // The high word 1 of wParam marks the command as coming from an accelerator.
    SendMessage(hWnd, WM_COMMAND, MakeWParam(acc.nCommand, 1), 0);
    return true;
  }
  return false;
}

// --- Keys and buttons -------------------------------------------------------------------------

bool WindowSystem::IsKeyDown(int nVirtualKey) const {
  // Code 0 and codes outside the bitset are never down, and neither is any key while user input is
  // blocked.
  if (nVirtualKey <= 0 || nVirtualKey >= kVirtualKeyCount || IsUserInputBlocked())
    return false;
  const WindowSystemState& s = *m_pState;
  const auto nKey = static_cast<size_t>(nVirtualKey);
  // Keys input has reported since the last change of focus answer from asyncKeys. Other keys
  // answer from the snapshot while active, from the system while inactive, and from asyncKeys only
  // when the back end cannot tell.
  if (!s.reportedKeys[nKey]) {
    // With the keyboard, every change comes as input, so the state when it came is enough: no request to the
    // system at every question.
    if (s.bActive && s.bHeldKeysKnown)
      return s.heldKeysAtActivation[nKey];
    std::bitset<kVirtualKeyCount> held;
    if (!s.bActive && NativeHeldKeys(held))
      return held[nKey];
  }
  return s.asyncKeys[nKey];
}

// A side-specific question such as VK_LSHIFT is also true while the generic VK_SHIFT is down in
// syncKeys, since queued messages carry only generic codes. A generic question reads only the
// generic bit.
int16_t WindowSystem::GetKeyState(int nVirtualKey) const {
  if (nVirtualKey <= 0 || nVirtualKey >= kVirtualKeyCount)
    return 0;
  const auto& keys = m_pState->syncKeys;
  bool bDown = keys[static_cast<size_t>(nVirtualKey)];
  // Queued key messages carry the generic modifier codes; a side-specific question reads those.
  const int nGeneric = GenericVirtualKey(nVirtualKey);
  if (nGeneric != nVirtualKey)
    bDown = bDown || keys[static_cast<size_t>(nGeneric)];
  return bDown ? static_cast<int16_t>(0x8000) : 0;
}

void WindowSystem::SetSwapButtons(bool bSwap) {
  m_pState->bSwapButtons = bSwap;
}

// --- Cursor, capture, clip ----------------------------------------------------------------------

int WindowSystem::ShowCursor(bool bShow) {
  // A counter rather than a flag: two hides take the count to -2, and two shows are then needed
  // before the cursor appears again.
  m_pState->nCursorCount += bShow ? 1 : -1;
  NativeCursor(m_pState->nCursorCount >= 0, m_pState->nCursorShape);
  return m_pState->nCursorCount;
}

void WindowSystem::SetCursorShape(int nCursor) {
  // Any shape other than the two supported becomes the arrow.
  if (nCursor != IDC_ARROW && nCursor != IDC_WAIT)
    nCursor = IDC_ARROW;
  m_pState->nCursorShape = nCursor;
  NativeCursor(m_pState->nCursorCount >= 0, nCursor);
}

int WindowSystem::GetCursorShape() const {
  return m_pState->nCursorShape;
}

// The last known position in screen coordinates; there is always one, so the answer is always
// true.
bool WindowSystem::GetCursorPos(Point& pt) const {
  pt = m_pState->ptCursor;
  return true;
}

// The position is first pulled inside the clip, whose right and bottom edges are exclusive. With a
// window, the back end moves the pointer in client coordinates. The default NativeWarp feeds a
// mouse move through HandleInput, which updates ptCursor and may queue WM_MOUSEMOVE.
bool WindowSystem::SetCursorPos(int nX, int nY) {
  WindowSystemState& s = *m_pState;
  if (s.clip) {
    nX = std::clamp(nX, s.clip->nLeft, s.clip->nRight - 1);
    nY = std::clamp(nY, s.clip->nTop, s.clip->nBottom - 1);
  }
  if (s.hWnd == 0) {
    s.ptCursor = {nX, nY};
    return true;
  }
  Point pt{nX, nY};
  ScreenToClient(s.hWnd, pt);
  if (!NativeWarp(pt.nX, pt.nY))
    s.ptCursor = {nX, nY};
  return true;
}

// A handle that is not the window leaves capture as it was; the previous capture is answered
// either way.
WindowHandle WindowSystem::SetCapture(WindowHandle hWnd) {
  const WindowHandle hOld = m_pState->hCapture;
  if (IsWindow(hWnd)) {
    m_pState->hCapture = hWnd;
    NativeCapture(true);
  }
  return hOld;
}

bool WindowSystem::ReleaseCapture() {
  m_pState->hCapture = 0;
  NativeCapture(false);
  return true;
}

WindowHandle WindowSystem::GetCapture() const {
  return m_pState->hCapture;
}

// A null rectangle frees the cursor; an empty or inverted one is refused. The cursor is pulled
// inside, and the back end receives the clip in client coordinates: {100, 100, 200, 200} with a
// client origin of (13, 36) becomes {87, 64, 187, 164}.
bool WindowSystem::ClipCursor(const Rect* pScreenRect) {
  WindowSystemState& s = *m_pState;
  if (pScreenRect == nullptr) {
    s.clip.reset();
    NativeClip(nullptr);
    return true;
  }
  if (pScreenRect->Width() <= 0 || pScreenRect->Height() <= 0)
    return false;
  s.clip = *pScreenRect;
  s.ptCursor.nX = std::clamp(s.ptCursor.nX, s.clip->nLeft, s.clip->nRight - 1);
  s.ptCursor.nY = std::clamp(s.ptCursor.nY, s.clip->nTop, s.clip->nBottom - 1);
  if (s.hWnd != 0) {
    Rect rcClient = *s.clip;
    const Rect rcWindowClient = MakeSpec().rcClient;
    rcClient.nLeft -= rcWindowClient.nLeft;
    rcClient.nRight -= rcWindowClient.nLeft;
    rcClient.nTop -= rcWindowClient.nTop;
    rcClient.nBottom -= rcWindowClient.nTop;
    NativeClip(&rcClient);
  }
  return true;
}

bool WindowSystem::GetClipCursor(Rect& rc) const {
  if (m_pState->clip)
    rc = *m_pState->clip;
  else
    rc = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return true;
}

// --- Screen -------------------------------------------------------------------------------------

int WindowSystem::GetSystemMetrics(int nIndex) const {
  // Overrides come first, even for SM_SWAPBUTTON; then the swap setting; then the back end.
  const auto it = m_pState->metricOverrides.find(nIndex);
  if (it != m_pState->metricOverrides.end())
    return it->second;
  if (nIndex == SM_SWAPBUTTON)
    return m_pState->bSwapButtons ? 1 : 0;
  return NativeMetric(nIndex);
}

// The headless answers; an index not listed answers 0.
int WindowSystem::NativeMetric(int nIndex) const {
  switch (nIndex) {
    case SM_CXSCREEN:
      return kDefaultScreenWidth;
    case SM_CYSCREEN:
      return kDefaultScreenHeight;
    case SM_CYCAPTION:
      return kDefaultCaptionHeight;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return kDefaultDlgFrame;
    case SM_CYMENU:
      return kDefaultMenuHeight;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return kDefaultDoubleClickSize;
    case SM_CMONITORS:
      return 1;
    default:
      return 0;
  }
}

// An override is returned as set, even an empty one, but the answer is then false. A back end's
// empty area is not copied into rc.
bool WindowSystem::GetWorkArea(Rect& rc) const {
  if (m_pState->workAreaOverride) {
    rc = *m_pState->workAreaOverride;
    return rc.Width() > 0 && rc.Height() > 0;
  }
  Rect rcNative;
  if (!NativeWorkArea(rcNative) || rcNative.Width() <= 0 || rcNative.Height() <= 0)
    return false;
  rc = rcNative;
  return true;
}

// The screen minus the bottom panel: 1024 x 738 with the defaults.
bool WindowSystem::NativeWorkArea(Rect& rc) const {
  rc = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) - kDefaultPanelHeight};
  return true;
}

uint32_t WindowSystem::GetDoubleClickTime() const {
  return kDoubleClickTimeMs;
}

void WindowSystem::SetMetricOverride(int nIndex, int nValue) {
  m_pState->metricOverrides[nIndex] = nValue;
}

void WindowSystem::SetWorkAreaOverride(const Rect& rc) {
  m_pState->workAreaOverride = rc;
}

// Drops the work-area override as well as every metric override.
void WindowSystem::ClearMetricOverrides() {
  m_pState->metricOverrides.clear();
  m_pState->workAreaOverride.reset();
}

// --- Message boxes and the clipboard ------------------------------------------------------------

int WindowSystem::MessageBox(WindowHandle hWnd, std::string_view sText, std::string_view sCaption, uint32_t nType) {
  // The low four bits of nType select the buttons. Yes/no kinds default to IDYES, all others to
  // IDOK. A queued answer is used without asking the back end, and every box is recorded with its
  // answer whichever way it was answered.
  WindowSystemState& s = *m_pState;
  const uint32_t nButtons = nType & 0x0Fu;
  const int nDefault = (nButtons == MB_YESNO || nButtons == MB_YESNOCANCEL) ? IDYES : IDOK;
  int nAnswer = nDefault;
  if (!s.boxAnswers.empty()) {
    nAnswer = s.boxAnswers.front();
    s.boxAnswers.pop_front();
  } else {
    nAnswer = NativeMessageBox(sText, sCaption, nType, nDefault);
  }
  s.boxes.push_back({std::string(sText), std::string(sCaption), nType, nAnswer});
  return nAnswer;
}

const std::vector<WindowSystem::ShownMessageBox>& WindowSystem::GetShownMessageBoxes() const {
  return m_pState->boxes;
}

void WindowSystem::QueueMessageBoxAnswer(int nAnswer) {
  m_pState->boxAnswers.push_back(nAnswer);
}

// The text is kept here even when the back end fails, so GetClipboardText answers it where the
// back end gives no clipboard.
bool WindowSystem::SetClipboardText(std::string_view sText) {
  m_pState->sClipboard = std::string(sText);
  return NativeSetClipboard(sText);
}

std::string WindowSystem::GetClipboardText() const {
  if (auto s = NativeGetClipboard())
    return *s;
  return m_pState->sClipboard;
}

// Bytes from 0x80 up pass, so UTF-8 paths are accepted. The path is recorded before the back end
// is asked, so a refused path still appears in GetOpenedFolders.
bool WindowSystem::OpenFolder(std::string_view sPath) {
  if (sPath.empty() || sPath.front() != '/' || sPath.size() > kMaxFolderPathBytes)
    return false;
  for (const char c : sPath) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      return false;
  }
  std::string s(sPath);
  m_pState->openedFolders.push_back(s);
  return NativeOpenFolder(s);
}

const std::vector<std::string>& WindowSystem::GetOpenedFolders() const {
  return m_pState->openedFolders;
}

// Only recorded; no back end is asked.
void WindowSystem::MessageBeep(uint32_t nType) {
  m_pState->beeps.push_back(nType);
}

const std::vector<uint32_t>& WindowSystem::GetBeeps() const {
  return m_pState->beeps;
}

// --- Desktop services ----------------------------------------------------------------------------

WindowHandle WindowSystem::GetForegroundWindow() const {
  // Needs all of a window, visibility, not minimised and the keyboard.
  const WindowSystemState& s = *m_pState;
  return s.hWnd != 0 && s.bVisible && !s.bMinimized && s.bActive ? s.hWnd : 0;
}

bool WindowSystem::QueryPaletteDisplay(bool& bPalette) const {
  bPalette = false;
  return false;
}

bool WindowSystem::DetachInputContext(WindowHandle) {
  return false;
}

bool WindowSystem::DisableWindowGhosting() {
  return false;
}

// --- Touch -----------------------------------------------------------------------------------------

bool WindowSystem::RegisterTouchWindow(WindowHandle hWnd, uint32_t nFlags) {
  // The flags are not kept; registering twice succeeds both times.
  if (!IsWindow(hWnd))
    return false;
  m_pState->bTouchWindow = true;
  return true;
}

bool WindowSystem::UnregisterTouchWindow(WindowHandle hWnd) {
  if (!IsWindow(hWnd) || !m_pState->bTouchWindow)
    return false;
  m_pState->bTouchWindow = false;
  return true;
}

bool WindowSystem::IsTouchWindow(WindowHandle hWnd) const {
  return IsWindow(hWnd) && m_pState->bTouchWindow;
}

// The buffer must hold the whole batch; exactly the batch's records are copied, and the rest of
// the buffer is left as it was.
bool WindowSystem::GetTouchInputInfo(intptr_t hTouch, uint32_t nCount, TouchInput* pInputs) const {
  const auto it = m_pState->touchBatches.find(hTouch);
  if (it == m_pState->touchBatches.end() || pInputs == nullptr || nCount < it->second.size())
    return false;
  std::copy(it->second.begin(), it->second.end(), pInputs);
  return true;
}

bool WindowSystem::CloseTouchInputHandle(intptr_t hTouch) {
  return m_pState->touchBatches.erase(hTouch) != 0;
}

// --- Input ------------------------------------------------------------------------------------------

void WindowSystem::InjectInput(const InputEvent& ev) {
  // The default NativeInject handles the event itself and answers true, so this fallback runs only
  // for a back end that refuses to take it.
  if (!NativeInject(ev))
    HandleInput(ev);
}

bool WindowSystem::NativeInject(const InputEvent& ev) {
  HandleInput(ev);
  return true;
}

bool WindowSystem::NativeWarp(int nClientX, int nClientY) {
  InputEvent ev;
  ev.eKind = InputKind::MouseMove;
  ev.nX = nClientX;
  ev.nY = nClientY;
  HandleInput(ev);
  return true;
}

void WindowSystem::NativeWait(uint32_t nTimeoutMs) {
  // On the system's clock a close signal ends the wait at once; a clock of the program's own (a test's, a
  // replay's) moves only as the program sleeps on it.
  const int nCloseFd = GetCloseSignalFd();
  // Only the system clock can be cut short by the signal's descriptor; a program clock, or no
  // descriptor, sleeps the whole timeout.
  if (nCloseFd < 0 || &GetClock() != &GetSystemClock()) {
    SleepMs(nTimeoutMs);
    return;
  }
  pollfd fd{nCloseFd, POLLIN, 0};
  // Clamped because poll takes an int timeout. Its result is not read: a wake-up is found by the
  // PumpInput that follows.
  poll(&fd, 1, static_cast<int>(std::min<uint32_t>(nTimeoutMs, INT_MAX)));
}

// Back-end events are queued before a pending close request, so the request comes after the input
// that preceded it.
void WindowSystem::PumpInput() {
  NativePump();
  if (GetCloseSignal() == 0)
    return;
  // Taken or not, the wake-up is seen: a wait must not spin on it while the close runs.
  ClearCloseSignalWakeup();
  // The signal becomes a request only once, only for a live window, and not while that window is
  // being destroyed.
  WindowSystemState& s = *m_pState;
  if (s.bCloseSignalTaken || s.hWnd == 0 || s.bDestroying)
    return;
  // A signal that asks the program to close is a press of the close box: the same message, in the same place
  // among the input, down the same path to the window's end.
  s.bCloseSignalTaken = true;
  // Fed through HandleInput like a press of the close box, so the window gets WM_SYSCOMMAND with
  // SC_CLOSE at its place in the queue.
  InputEvent ev;
  ev.eKind = InputKind::CloseRequest;
  HandleInput(ev);
}

// Addresses the current window; every caller has already checked that there is one.
void WindowSystem::PostInput(uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
  m_pState->queue.push_back(WindowMessage{m_pState->hWnd, nMsg, wParam, lParam});
}

// The left and right flags follow the logical buttons: with swapped buttons, the physical right
// button sets MK_LBUTTON. Shift and Ctrl come from the generic modifier bits.
uintptr_t WindowSystem::MouseKeyFlags() const {
  const WindowSystemState& s = *m_pState;
  const bool bLeft = s.asyncKeys[s.bSwapButtons ? VK_RBUTTON : VK_LBUTTON];
  const bool bRight = s.asyncKeys[s.bSwapButtons ? VK_LBUTTON : VK_RBUTTON];
  uintptr_t n = 0;
  if (bLeft)
    n |= MK_LBUTTON;
  if (bRight)
    n |= MK_RBUTTON;
  if (s.asyncKeys[VK_MBUTTON])
    n |= MK_MBUTTON;
  if (s.asyncKeys[VK_SHIFT])
    n |= MK_SHIFT;
  if (s.asyncKeys[VK_CONTROL])
    n |= MK_CONTROL;
  return n;
}

void WindowSystem::HandleMouseButton(const InputEvent& ev, bool bDown) {
  WindowSystemState& s = *m_pState;
  // Back-end buttons are 1 for left, 2 for middle and 3 for right; any other number is ignored
  // before any state changes.
  static constexpr int kPhysicalKey[] = {0, VK_LBUTTON, VK_MBUTTON, VK_RBUTTON};
  if (ev.nButton < 1 || ev.nButton > 3)
    return;
  // The physical button state is recorded before the client-area test, so a click outside the
  // window still counts in IsKeyDown.
  s.asyncKeys[static_cast<size_t>(kPhysicalKey[ev.nButton])] = bDown;
  s.reportedKeys[static_cast<size_t>(kPhysicalKey[ev.nButton])] = true;
  int nLogical = ev.nButton;
  // Swapping exchanges 1 and 3 (4 - 1 = 3) and leaves the middle button alone.
  if (s.bSwapButtons && nLogical != 2)
    nLogical = 4 - nLogical;
  Rect rcClient;
  if (!GetClientRect(s.hWnd, rcClient))
    return;
  if (!rcClient.Contains(ev.nX, ev.nY) && s.hCapture != s.hWnd)
    return;  // another window's click
  static constexpr uint32_t kDownMsg[] = {0, WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDOWN};
  const uint32_t nDown = kDownMsg[nLogical];
  // Relies on each up message following its down message in numbering, and the double-click
  // message following that.
  uint32_t nMsg = bDown ? nDown : nDown + 1;
  if (bDown) {
    const uint32_t nNow = GetTickMs();
    const int nHalfX = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
    const int nHalfY = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    // A double click needs the class style CS_DBLCLKS, the same logical button, a gap within
    // GetDoubleClickTime and a distance within half the double-click size. With the defaults, a
    // second left click 150 ms later and 3 pixels away is a single click. The unsigned subtraction
    // stays right across a wrap of the tick count.
    const bool bDouble = (s.nClassStyle & CS_DBLCLKS) != 0 && s.nLastClickMsg == nDown &&
                         nNow - s.nLastClickTime <= GetDoubleClickTime() &&
                         std::abs(ev.nX - s.ptLastClick.nX) <= nHalfX && std::abs(ev.nY - s.ptLastClick.nY) <= nHalfY;
    if (bDouble) {
      nMsg = nDown + 2;
      s.nLastClickMsg = 0;  // a third click starts again
    } else {
      s.nLastClickMsg = nDown;
      s.nLastClickTime = nNow;
      s.ptLastClick = {ev.nX, ev.nY};
    }
  }
  PostInput(nMsg, MouseKeyFlags(), MakeLParam(ev.nX, ev.nY));
}

// The key state is tracked even with no window or when inactive; messages go out only while the
// window is active.
void WindowSystem::HandleKey(const InputEvent& ev, bool bDown) {
  WindowSystemState& s = *m_pState;
  const int nKey = ev.nVirtualKey;
  if (nKey <= 0 || nKey >= kVirtualKeyCount)
    return;
  const bool bWasDown = s.asyncKeys[static_cast<size_t>(nKey)];
  s.asyncKeys[static_cast<size_t>(nKey)] = bDown;
  s.reportedKeys[static_cast<size_t>(nKey)] = true;
  const int nGeneric = GenericVirtualKey(nKey);
  if (nGeneric != nKey) {
    s.reportedKeys[static_cast<size_t>(nGeneric)] = true;
    // Relies on each right-side code following its left-side code, so the generic bit becomes the
    // OR of both sides: releasing left Shift while right Shift is held leaves VK_SHIFT down.
    const size_t nLeft = static_cast<size_t>(nGeneric == VK_SHIFT     ? VK_LSHIFT
                                             : nGeneric == VK_CONTROL ? VK_LCONTROL
                                                                      : VK_LMENU);
    s.asyncKeys[static_cast<size_t>(nGeneric)] = s.asyncKeys[nLeft] || s.asyncKeys[nLeft + 1];
  }
  if (s.hWnd == 0 || !s.bActive)
    return;
  // The release of Alt itself counts as with Alt, so it arrives as WM_SYSKEYUP, matching its
  // WM_SYSKEYDOWN.
  const bool bAlt = s.asyncKeys[VK_MENU] || (!bDown && nGeneric == VK_MENU);
  const bool bControl = s.asyncKeys[VK_CONTROL];
  // Alt without Ctrl (Ctrl+Alt types characters on some layouts) and F10 are the system keys.
  const bool bSys = (bAlt && !bControl) || nKey == VK_F10;
  uint32_t nMsg = 0;
  if (bDown)
    nMsg = bSys ? WM_SYSKEYDOWN : WM_KEYDOWN;
  else
    nMsg = bSys ? WM_SYSKEYUP : WM_KEYUP;
  uint32_t nFlags = 1;  // repeat count
  if (bAlt && bSys)
    nFlags |= kAltDownBit;
  // On key-down the bit marks an auto-repeat or a key already down; every key-up has it.
  if (bDown ? (bWasDown || ev.bRepeat) : true)
    nFlags |= kPreviousDownBit;
  if (!bDown)
    nFlags |= kKeyUpBit;
  // wParam is the generic code, so either Shift arrives as VK_SHIFT; the side is only available
  // through IsKeyDown.
  PostInput(nMsg, static_cast<uintptr_t>(nGeneric), static_cast<intptr_t>(nFlags));
}

// Touch is dropped unless the window registered for it. Each event becomes its own WM_TOUCH batch
// with one record, timed by the program's tick count.
void WindowSystem::HandleTouch(const InputEvent& ev) {
  WindowSystemState& s = *m_pState;
  if (!s.bTouchWindow)
    return;
  TouchInput in;
  in.nX = ev.nX;
  in.nY = ev.nY;
  in.nMask = TOUCHINPUTMASKF_TIMEFROMSYSTEM;
  in.nTime = GetTickMs();
  auto it = s.touchContacts.find(ev.nTouchId);
  // A repeated down for a finger already in contact keeps its id. The first finger down while none
  // is primary becomes primary.
  if (ev.eKind == InputKind::TouchDown) {
    if (it == s.touchContacts.end())
      it = s.touchContacts.emplace(ev.nTouchId, ++s.nLastContactId).first;
    if (s.nPrimaryTouch < 0)
      s.nPrimaryTouch = ev.nTouchId;
    in.nFlags = TOUCHEVENTF_DOWN;
  } else {
    // A move or up for an unknown finger is dropped, so every record carries an id.
    if (it == s.touchContacts.end())
      return;  // a finger that went down before the window took touch
    in.nFlags = ev.eKind == InputKind::TouchMove ? TOUCHEVENTF_MOVE : TOUCHEVENTF_UP;
  }
  in.nId = it->second;
  if (s.nPrimaryTouch == ev.nTouchId)
    in.nFlags |= TOUCHEVENTF_PRIMARY;
  // The record of the up still carries the primary flag; the finger stops being primary
  // afterwards.
  if (ev.eKind == InputKind::TouchUp) {
    s.touchContacts.erase(it);
    if (s.nPrimaryTouch == ev.nTouchId)
      s.nPrimaryTouch = -1;
  }
  // The map is ordered by handle, so its first entry is the oldest batch, and that one is dropped
  // to make room.
  if (s.touchBatches.size() >= kMaxOpenTouchHandles)
    s.touchBatches.erase(s.touchBatches.begin());
  const intptr_t hTouch = ++s.nLastTouchHandle;
  s.touchBatches[hTouch] = {in};
  // wParam is the number of records in the batch.
  PostInput(WM_TOUCH, 1, hTouch);
}

// Blocked user input is dropped first. Keys are handled before the window check so the key state
// stays right even without a window. Everything else needs a window.
void WindowSystem::HandleInput(const InputEvent& ev) {
  WindowSystemState& s = *m_pState;
  if (IsUserInput(ev.eKind) && IsUserInputBlocked())
    return;
  switch (ev.eKind) {
    case InputKind::KeyDown:
    case InputKind::KeyUp:
      HandleKey(ev, ev.eKind == InputKind::KeyDown);
      return;
    default:
      break;
  }
  if (s.hWnd == 0)
    return;
  switch (ev.eKind) {
    case InputKind::MouseMove:
    case InputKind::MouseDown:
    case InputKind::MouseUp: {
      // Back-end coordinates are client coordinates. They go to screen coordinates, are clamped to
      // the clip there, and come back to client coordinates, so a button message never reports a
      // point outside the clip.
      InputEvent at = ev;
      Point pt{ev.nX, ev.nY};
      ClientToScreen(s.hWnd, pt);
      if (s.clip) {
        pt.nX = std::clamp(pt.nX, s.clip->nLeft, s.clip->nRight - 1);
        pt.nY = std::clamp(pt.nY, s.clip->nTop, s.clip->nBottom - 1);
      }
      s.ptCursor = pt;
      ScreenToClient(s.hWnd, pt);
      at.nX = pt.nX;
      at.nY = pt.nY;
      if (ev.eKind != InputKind::MouseMove) {
        HandleMouseButton(at, ev.eKind == InputKind::MouseDown);
        return;
      }
      Rect rcClient;
      GetClientRect(s.hWnd, rcClient);
      // A move outside the client area without capture still updates ptCursor, but queues no
      // message.
      if (!rcClient.Contains(at.nX, at.nY) && s.hCapture != s.hWnd)
        return;
      const WindowMessage msg{s.hWnd, WM_MOUSEMOVE, MouseKeyFlags(), MakeLParam(at.nX, at.nY)};
      // Moves pile up faster than frames take them; like a desktop queue, keep only the latest.
      if (!s.queue.empty() && s.queue.back().nMsg == WM_MOUSEMOVE && s.queue.back().hWnd == s.hWnd)
        s.queue.back() = msg;
      else
        s.queue.push_back(msg);
      return;
    }
    case InputKind::MouseWheel: {
      // A zero delta queues nothing. The lparam is the cursor's screen position, not a client
      // position, and the button flags go in the low word of wParam.
      const int nNotches = std::clamp(ev.nWheel, -kMaxWheelNotches, kMaxWheelNotches);
      if (nNotches == 0)
        return;
      PostInput(WM_MOUSEWHEEL, MakeWParam(static_cast<int>(MouseKeyFlags()), nNotches * WHEEL_DELTA),
                MakeLParam(s.ptCursor.nX, s.ptCursor.nY));
      return;
    }
    case InputKind::Text: {
      // Text typed while the window is inactive is dropped. The text is first cut, between
      // characters, to at most kMaxTextBytes. Each character becomes one WM_CHAR with its code
      // point and a repeat count of 1.
      if (!s.bActive)
        return;
      std::string_view sText(ev.sText);
      sText = sText.substr(0, Utf8StepFit(sText, kMaxTextBytes));
      while (!sText.empty()) {
        uint32_t nCode = 0;
        const int nLength = WellFormedUtf8Char(sText, &nCode);
        if (nLength == 0) {
          sText.remove_prefix(1);  // a byte of no well-formed character types nothing
          continue;
        }
        sText.remove_prefix(static_cast<size_t>(nLength));
        PostInput(WM_CHAR, nCode, 1);
      }
      return;
    }
    case InputKind::FocusGained:
      SetActive(true);
      return;
    case InputKind::FocusLost:
      SetActive(false);
      return;
    case InputKind::CloseRequest:
      PostInput(WM_SYSCOMMAND, SC_CLOSE, 0);
      return;
    // The event gives the new client origin in screen coordinates; the outer rectangle shifts by
    // the same amount, so the frame stays around it.
    case InputKind::Moved: {
      const Rect rcClient = MakeSpec().rcClient;
      const int dx = ev.nX - rcClient.nLeft;
      const int dy = ev.nY - rcClient.nTop;
      if (dx == 0 && dy == 0)
        return;
      s.rcWindow = {s.rcWindow.nLeft + dx, s.rcWindow.nTop + dy, s.rcWindow.nRight + dx, s.rcWindow.nBottom + dy};
      PostInput(WM_MOVE, 0, MakeLParam(ev.nX, ev.nY));
      return;
    }
    // The event gives the new client size. The paint request stands even when the size is
    // unchanged; otherwise the outer rectangle grows by the difference, and the WM_SIZE reports
    // the maximised state as it is stored.
    case InputKind::Resized: {
      if (ev.nX < 1 || ev.nY < 1)
        return;
      Rect rcClient;
      GetClientRect(s.hWnd, rcClient);
      s.bPaintPending = true;
      if (ev.nX == rcClient.nRight && ev.nY == rcClient.nBottom)
        return;  // the answer to our own resize
      s.rcWindow.nRight += ev.nX - rcClient.nRight;
      s.rcWindow.nBottom += ev.nY - rcClient.nBottom;
      PostInput(WM_SIZE, s.bMaximized ? SIZE_MAXIMIZED : SIZE_RESTORED, MakeLParam(ev.nX, ev.nY));
      return;
    }
    // Repeated minimise reports are ignored; the window keeps its visibility and the keyboard.
    case InputKind::Minimized:
      if (!s.bMinimized) {
        s.bMinimized = true;
        PostInput(WM_SIZE, SIZE_MINIMIZED, 0);
      }
      return;
    // A report of the state the window is already in is ignored unless the window was minimised.
    // Otherwise the state changes, a paint is asked for, and WM_SIZE carries the stored client
    // size.
    case InputKind::Maximized:
    case InputKind::Restored: {
      const bool bMax = ev.eKind == InputKind::Maximized;
      if (!s.bMinimized && s.bMaximized == bMax)
        return;
      s.bMinimized = false;
      s.bMaximized = bMax;
      s.bPaintPending = true;
      Rect rcClient;
      GetClientRect(s.hWnd, rcClient);
      PostInput(WM_SIZE, bMax ? SIZE_MAXIMIZED : SIZE_RESTORED, MakeLParam(rcClient.nRight, rcClient.nBottom));
      return;
    }
    case InputKind::Exposed:
      s.bPaintPending = true;
      return;
    case InputKind::DisplayChanged:
      PostInput(WM_DISPLAYCHANGE, 32, MakeLParam(ev.nX, ev.nY));
      return;
    case InputKind::TouchDown:
    case InputKind::TouchMove:
    case InputKind::TouchUp:
      HandleTouch(ev);
      return;
    default:
      return;
  }
}

}  // namespace plat
