// The SDL back end's X error handlers, its wait on the X connection and its look at the server's keyboard.
#include "platform/window/sdl/SdlX11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/os/CloseOnSignal.h"
#include "platform/os/FatalLog.h"
#include "platform/os/Terminal.h"
#include "platform/os/Utf8Text.h"
#include "platform/window/WindowTypes.h"

namespace plat {

namespace {

// The server's keymap: one bit per keycode.
constexpr int kKeymapBytes = 32;

// Kinds of error shown so far; past this many a new kind is only counted.
constexpr size_t kMaxShownKinds = 64;
// Core requests have codes below this; the codes from here on belong to extensions, named by the server only.
constexpr int kFirstExtensionRequest = 128;
constexpr int kErrorTextSize = 160;
// What another thread puts into SDL's queue is seen within one slice of a wait: nothing wakes the wait for it.
constexpr uint32_t kWaitSliceMs = 10;

struct XErrorKind {
  int nError;
  int nRequest;
  int nMinor;
};

// Xlib calls the handler on whichever thread read the error, for any of the program's connections.
std::mutex g_ShownLock;
XErrorKind g_ShownKinds[kMaxShownKinds];
size_t g_nShownKinds = 0;
std::atomic<uint64_t> g_nDroppedErrors{0};

// True the first time a kind is seen (and while the table has room for it).
bool IsNewKind(const XErrorKind& kind) {
  const std::lock_guard<std::mutex> lock(g_ShownLock);
  for (size_t i = 0; i < g_nShownKinds; ++i)
    if (g_ShownKinds[i].nError == kind.nError && g_ShownKinds[i].nRequest == kind.nRequest &&
        g_ShownKinds[i].nMinor == kind.nMinor)
      return false;
  if (g_nShownKinds == kMaxShownKinds)
    return false;
  g_ShownKinds[g_nShownKinds++] = kind;
  return true;
}

// Xlib's own handler ends the process on any error, and exit's clean-up then runs under the threads that still
// draw, play and fetch. An error here is a request the server refused (a message to a window that is gone, a
// property it lacks): the request is dropped and the program goes on.
int OnXError(Display* pDisplay, XErrorEvent* pError) {
  g_nDroppedErrors.fetch_add(1, std::memory_order_relaxed);
  const XErrorKind kind{pError->error_code, pError->request_code, pError->minor_code};
  if (!IsNewKind(kind))
    return 0;
  // The texts come from Xlib's error database on this machine (a file: they are shown escaped); no request goes to
  // the server from here.
  char szError[kErrorTextSize] = {};
  XGetErrorText(pDisplay, pError->error_code, szError, sizeof(szError));
  char szRequest[kErrorTextSize] = {};
  if (pError->request_code < kFirstExtensionRequest) {
    char szNumber[16];
    std::snprintf(szNumber, sizeof(szNumber), "%d", pError->request_code);
    XGetErrorDatabaseText(pDisplay, "XRequest", szNumber, "", szRequest, sizeof(szRequest));
  }
  plat::TerminalPrintf(
      "window: X error %s (%d) of request %d.%d%s%s%s, resource 0x%lx, serial %lu: the request is dropped "
      "(later errors of this kind are not shown)\n",
      EscapeText(szError).c_str(), pError->error_code, pError->request_code, pError->minor_code, *szRequest ? " (" : "",
      EscapeText(szRequest).c_str(), *szRequest ? ")" : "", static_cast<unsigned long>(pError->resourceid),
      pError->serial);
  return 0;
}

// Xlib ends the process once this returns, so it never does: a broken connection has no requests left to
// drop, and _exit keeps exit's clean-up from running under the program's other threads.
int OnXIOError(Display* pDisplay) {
  // The display's name comes from the environment: it is shown escaped.
  const char* pszName = pDisplay != nullptr ? DisplayString(pDisplay) : nullptr;
  const std::string sName = EscapeText(pszName != nullptr ? pszName : "", kErrorTextSize);
  char szLine[kErrorTextSize * 4 + 128];
  std::snprintf(szLine, sizeof(szLine),
                "window: the connection to the X server %s was lost; the program ends (status %d)\n", sName.c_str(),
                kX11ConnectionLostExitCode);
  TerminalWrite(szLine);
  // The log says why it stops here; its sink writes straight to the file, whichever thread holds the log.
  WriteFatalLog(szLine);
  // A file the program was writing (an input record) cannot be finished now: the program says so.
  RunEndAtOnceHook("the connection to the X server was lost before the run could close");
  _exit(kX11ConnectionLostExitCode);
}

// The keys named by their keysym, as SDL's x11 driver names them by their place (VirtualKeyFromSdl).
struct KeysymKey {
  KeySym nKeysym;
  int nVirtualKey;
};
constexpr KeysymKey kKeysymKeys[] = {
    {XK_Return, VK_RETURN},
    {XK_KP_Enter, VK_RETURN},
    {XK_Escape, VK_ESCAPE},
    {XK_BackSpace, VK_BACK},
    {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_TAB},
    {XK_space, VK_SPACE},
    {XK_minus, VK_OEM_MINUS},
    {XK_equal, VK_OEM_PLUS},
    {XK_bracketleft, VK_OEM_4},
    {XK_bracketright, VK_OEM_6},
    {XK_backslash, VK_OEM_5},
    {XK_semicolon, VK_OEM_1},
    {XK_apostrophe, VK_OEM_7},
    {XK_grave, VK_OEM_3},
    {XK_comma, VK_OEM_COMMA},
    {XK_period, VK_OEM_PERIOD},
    {XK_slash, VK_OEM_2},
    {XK_Caps_Lock, VK_CAPITAL},
    {XK_Print, VK_SNAPSHOT},
    {XK_Scroll_Lock, VK_SCROLL},
    {XK_Pause, VK_PAUSE},
    {XK_Insert, VK_INSERT},
    {XK_Home, VK_HOME},
    {XK_Prior, VK_PRIOR},
    {XK_Delete, VK_DELETE},
    {XK_End, VK_END},
    {XK_Next, VK_NEXT},
    {XK_Left, VK_LEFT},
    {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT},
    {XK_Down, VK_DOWN},
    {XK_Num_Lock, VK_NUMLOCK},
    {XK_KP_Divide, VK_DIVIDE},
    {XK_KP_Multiply, VK_MULTIPLY},
    {XK_KP_Subtract, VK_SUBTRACT},
    {XK_KP_Add, VK_ADD},
    // The keypad's first level is its second function (Num Lock off); the key is the digit either way.
    {XK_KP_Insert, VK_NUMPAD0},
    {XK_KP_End, VK_NUMPAD0 + 1},
    {XK_KP_Down, VK_NUMPAD0 + 2},
    {XK_KP_Next, VK_NUMPAD0 + 3},
    {XK_KP_Left, VK_NUMPAD0 + 4},
    {XK_KP_Begin, VK_NUMPAD0 + 5},
    {XK_KP_Right, VK_NUMPAD0 + 6},
    {XK_KP_Home, VK_NUMPAD0 + 7},
    {XK_KP_Up, VK_NUMPAD0 + 8},
    {XK_KP_Prior, VK_NUMPAD0 + 9},
    {XK_KP_Delete, VK_DECIMAL},
    {XK_KP_Decimal, VK_DECIMAL},
    {XK_Shift_L, VK_LSHIFT},
    {XK_Shift_R, VK_RSHIFT},
    {XK_Control_L, VK_LCONTROL},
    {XK_Control_R, VK_RCONTROL},
    {XK_Alt_L, VK_LMENU},
    {XK_Alt_R, VK_RMENU},
    {XK_ISO_Level3_Shift, VK_RMENU},  // AltGr, which SDL reports as the right Alt
};

bool GetWmInfo(SDL_Window* pWindow, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return pWindow != nullptr && SDL_GetWindowWMInfo(pWindow, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
}

}  // namespace

void InstallX11ErrorHandlers() {
  XSetErrorHandler(&OnXError);
  XSetIOErrorHandler(&OnXIOError);
}

_XDisplay* GetX11Display(SDL_Window* pWindow) {
  SDL_SysWMinfo info;
  return GetWmInfo(pWindow, info) ? info.info.x11.display : nullptr;
}

unsigned long GetX11Window(SDL_Window* pWindow) {
  SDL_SysWMinfo info;
  return GetWmInfo(pWindow, info) ? info.info.x11.window : 0;
}

uint64_t GetDroppedX11ErrorCount() {
  return g_nDroppedErrors.load(std::memory_order_relaxed);
}

int VirtualKeyFromX11Keysym(unsigned long nKeysym) {
  if (nKeysym >= XK_a && nKeysym <= XK_z)
    return 'A' + static_cast<int>(nKeysym - XK_a);
  if (nKeysym >= XK_A && nKeysym <= XK_Z)
    return 'A' + static_cast<int>(nKeysym - XK_A);
  if (nKeysym >= XK_0 && nKeysym <= XK_9)
    return '0' + static_cast<int>(nKeysym - XK_0);
  if (nKeysym >= XK_F1 && nKeysym <= XK_F24)
    return VK_F1 + static_cast<int>(nKeysym - XK_F1);
  if (nKeysym >= XK_KP_0 && nKeysym <= XK_KP_9)
    return VK_NUMPAD0 + static_cast<int>(nKeysym - XK_KP_0);
  for (const KeysymKey& key : kKeysymKeys)
    if (key.nKeysym == nKeysym)
      return key.nVirtualKey;
  return 0;
}

std::unique_ptr<X11Keyboard> X11Keyboard::Open() {
  const char* pszDriver = SDL_GetCurrentVideoDriver();
  if (pszDriver == nullptr || std::strcmp(pszDriver, "x11") != 0)
    return nullptr;
  Display* pDisplay = XOpenDisplay(nullptr);
  if (pDisplay == nullptr)
    return nullptr;
  return std::unique_ptr<X11Keyboard>(new X11Keyboard(pDisplay));
}

X11Keyboard::~X11Keyboard() {
  XCloseDisplay(m_pDisplay);
}

bool X11Keyboard::ReadHeldKeys(std::bitset<kVirtualKeyCount>& keys) const {
  keys.reset();
  char aKeys[kKeymapBytes] = {};
  if (XQueryKeymap(m_pDisplay, aKeys) == 0)
    return false;
  for (int nByte = 0; nByte < kKeymapBytes; ++nByte) {
    for (int nBit = 0; nBit < 8; ++nBit) {
      if ((static_cast<unsigned char>(aKeys[nByte]) & (1u << nBit)) == 0)
        continue;
      const auto nKeycode = static_cast<KeyCode>(nByte * 8 + nBit);
      const int nKey = VirtualKeyFromX11Keysym(XkbKeycodeToKeysym(m_pDisplay, nKeycode, 0, 0));
      if (nKey <= 0 || nKey >= kVirtualKeyCount)
        continue;
      keys.set(static_cast<size_t>(nKey));
      keys.set(static_cast<size_t>(GenericVirtualKey(nKey)));
    }
  }
  return true;
}

bool WaitForSdlEvents(SDL_Window* pWindow, uint32_t nTimeoutMs) {
  Display* pDisplay = GetX11Display(pWindow);
  const uint64_t nStart = SDL_GetTicks64();
  for (;;) {
    SDL_PumpEvents();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE)
      return true;
    const uint64_t nElapsed = SDL_GetTicks64() - nStart;
    if (nElapsed >= nTimeoutMs)
      return false;
    const auto nSliceMs = static_cast<int>(std::min<uint64_t>(kWaitSliceMs, nTimeoutMs - nElapsed));
    // A close signal ends the wait: the caller acts on it as on a close box.
    const int nCloseFd = GetCloseSignalFd();
    pollfd fds[2] = {{nCloseFd, POLLIN, 0}, {pDisplay != nullptr ? ConnectionNumber(pDisplay) : -1, POLLIN, 0}};
    if (pDisplay == nullptr && nCloseFd < 0) {
      SDL_Delay(static_cast<uint32_t>(nSliceMs));
    } else if (pDisplay == nullptr || XEventsQueued(pDisplay, QueuedAlready) == 0) {
      poll(fds, 2, nSliceMs);
    }
    if (nCloseFd >= 0 && (fds[0].revents & POLLIN) != 0)
      return false;
  }
}

}  // namespace plat
