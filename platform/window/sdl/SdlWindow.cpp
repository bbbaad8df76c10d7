// The SDL2 window back end.
#include "platform/window/sdl/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/SdlVideoHints.h"
#include "platform/os/Terminal.h"
#include "platform/os/Utf8Text.h"
#include "platform/window/MessageBoxText.h"
#include "platform/window/dialog/MessageBoxDialog.h"
#include "platform/window/sdl/SdlX11.h"

namespace plat {

namespace {

// SDL tells nothing about the desktop's frames; these are the sizes this layer converts outer sizes with.
constexpr int kCaptionHeight = 23;
constexpr int kDlgFrame = 3;
constexpr int kMenuHeight = 20;
constexpr int kDoubleClickSize = 4;
constexpr int kMaxTouches = 10;
// A box's text on the terminal: as much as the box itself would show.
constexpr size_t kMostBoxTextOnTerminal = static_cast<size_t>(kMessageBoxMaxLines) * kMaxDialogTextBytes;

}  // namespace

// Picks a virtual key in a fixed order: the keycode for Latin letters, then ranges of scancodes,
// then single scancodes. For example, a key whose layout gives keycode 'q' returns 'Q' wherever
// that key sits.
int VirtualKeyFromSdl(int nScancode, int nKeycode) {
  // Letters follow the keyboard layout, as desktop virtual keys do; the rest follow the key's place.
  if (nKeycode >= 'a' && nKeycode <= 'z')
    return nKeycode - 'a' + 'A';
  // A letter key whose layout yields no Latin letter still maps by its place on the keyboard.
  if (nScancode >= SDL_SCANCODE_A && nScancode <= SDL_SCANCODE_Z)
    return 'A' + (nScancode - SDL_SCANCODE_A);
  // SDL numbers the 0 key after 9, so only 1 to 9 form this run; 0 is handled in the switch below.
  if (nScancode >= SDL_SCANCODE_1 && nScancode <= SDL_SCANCODE_9)
    return '1' + (nScancode - SDL_SCANCODE_1);
  if (nScancode >= SDL_SCANCODE_F1 && nScancode <= SDL_SCANCODE_F12)
    return VK_F1 + (nScancode - SDL_SCANCODE_F1);
  // SDL's F13 to F24 are not numbered right after F12, so they get their own run offset by 12: F15
  // gives VK_F1 + 14.
  if (nScancode >= SDL_SCANCODE_F13 && nScancode <= SDL_SCANCODE_F24)
    return VK_F1 + 12 + (nScancode - SDL_SCANCODE_F13);
  // The keypad's 0 follows its 9 in SDL's numbering, so only 1 to 9 are a run here and the keypad
  // 0 is in the switch.
  if (nScancode >= SDL_SCANCODE_KP_1 && nScancode <= SDL_SCANCODE_KP_9)
    return VK_NUMPAD0 + 1 + (nScancode - SDL_SCANCODE_KP_1);
  switch (nScancode) {
    case SDL_SCANCODE_0:
      return '0';
    case SDL_SCANCODE_RETURN:
      return VK_RETURN;
    case SDL_SCANCODE_ESCAPE:
      return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE:
      return VK_BACK;
    case SDL_SCANCODE_TAB:
      return VK_TAB;
    case SDL_SCANCODE_SPACE:
      return VK_SPACE;
    case SDL_SCANCODE_MINUS:
      return VK_OEM_MINUS;
    case SDL_SCANCODE_EQUALS:
      return VK_OEM_PLUS;
    case SDL_SCANCODE_LEFTBRACKET:
      return VK_OEM_4;
    case SDL_SCANCODE_RIGHTBRACKET:
      return VK_OEM_6;
    case SDL_SCANCODE_BACKSLASH:
      return VK_OEM_5;
    case SDL_SCANCODE_SEMICOLON:
      return VK_OEM_1;
    case SDL_SCANCODE_APOSTROPHE:
      return VK_OEM_7;
    case SDL_SCANCODE_GRAVE:
      return VK_OEM_3;
    case SDL_SCANCODE_COMMA:
      return VK_OEM_COMMA;
    case SDL_SCANCODE_PERIOD:
      return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH:
      return VK_OEM_2;
    case SDL_SCANCODE_CAPSLOCK:
      return VK_CAPITAL;
    case SDL_SCANCODE_PRINTSCREEN:
      return VK_SNAPSHOT;
    case SDL_SCANCODE_SCROLLLOCK:
      return VK_SCROLL;
    case SDL_SCANCODE_PAUSE:
      return VK_PAUSE;
    case SDL_SCANCODE_INSERT:
      return VK_INSERT;
    case SDL_SCANCODE_HOME:
      return VK_HOME;
    case SDL_SCANCODE_PAGEUP:
      return VK_PRIOR;
    case SDL_SCANCODE_DELETE:
      return VK_DELETE;
    case SDL_SCANCODE_END:
      return VK_END;
    case SDL_SCANCODE_PAGEDOWN:
      return VK_NEXT;
    case SDL_SCANCODE_RIGHT:
      return VK_RIGHT;
    case SDL_SCANCODE_LEFT:
      return VK_LEFT;
    case SDL_SCANCODE_DOWN:
      return VK_DOWN;
    case SDL_SCANCODE_UP:
      return VK_UP;
    case SDL_SCANCODE_NUMLOCKCLEAR:
      return VK_NUMLOCK;
    case SDL_SCANCODE_KP_DIVIDE:
      return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY:
      return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS:
      return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS:
      return VK_ADD;
    // The keypad's Enter gives the same virtual key as the main Enter, so the two cannot be told
    // apart.
    case SDL_SCANCODE_KP_ENTER:
      return VK_RETURN;
    case SDL_SCANCODE_KP_0:
      return VK_NUMPAD0;
    case SDL_SCANCODE_KP_PERIOD:
      return VK_DECIMAL;
    case SDL_SCANCODE_LCTRL:
      return VK_LCONTROL;
    case SDL_SCANCODE_RCTRL:
      return VK_RCONTROL;
    case SDL_SCANCODE_LSHIFT:
      return VK_LSHIFT;
    case SDL_SCANCODE_RSHIFT:
      return VK_RSHIFT;
    case SDL_SCANCODE_LALT:
      return VK_LMENU;
    case SDL_SCANCODE_RALT:
      return VK_RMENU;
    // 0 means no virtual key; the caller still gets a record, with key 0.
    default:
      return 0;
  }
}

// The order of steps matters: hints and the choice of driver come before SDL's video starts, the X
// handlers are installed before it, and the user event and keyboard need a running subsystem.
std::unique_ptr<WindowSystem> SdlWindowSystem::Create() {
  // A click that brings the window into focus also reaches it as a click, and a full-screen window
  // stays up when focus goes elsewhere.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Cleared first, so it is empty after a Create that succeeds.
  s_sLastError.clear();
  // Without a display SDL would fall back to drawing off screen, where nobody sees the window: only the
  // desktop's own drivers are asked for, unless the environment names a driver itself.
  const char* pszDriver = std::getenv("SDL_VIDEODRIVER");
  if (pszDriver == nullptr || *pszDriver == '\0') {
    std::string sDrivers;
    // DISPLAY is checked before WAYLAND_DISPLAY: with both set the list is "x11,wayland"; with
    // only WAYLAND_DISPLAY it is "wayland".
    for (const char* pszVar : {"DISPLAY", "WAYLAND_DISPLAY"}) {
      const char* pszValue = std::getenv(pszVar);
      if (pszValue != nullptr && *pszValue != '\0')
        sDrivers += std::string(sDrivers.empty() ? "" : ",") + (pszVar[0] == 'D' ? "x11" : "wayland");
    }
    if (sDrivers.empty()) {
      s_sLastError = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
      return nullptr;
    }
    // The list is passed to SDL as its video-driver hint.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, sDrivers.c_str());
  }
  // Before video starts: SDL's handler, set over this one while video runs, calls the one it found.
  InstallX11ErrorHandlers();
  // On failure the X handlers stay installed; only the error text is set.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    s_sLastError = std::string("SDL video cannot start: ") + SDL_GetError();
    return nullptr;
  }
  ApplySdlVideoHints();
  std::unique_ptr<SdlWindowSystem> p(new SdlWindowSystem());
  // SDL_RegisterEvents returns (Uint32)-1 when no user event is left; Translate and NativeInject
  // check for that value before using it.
  p->m_nInjectEvent = SDL_RegisterEvents(1);
  // Open asks SDL which driver is running, so this call must follow SDL_InitSubSystem; the result
  // is null under any driver but x11.
  p->m_pKeyboard = X11Keyboard::Open();
  return p;
}

// The window goes first, then the cursors, then SDL's video, so nothing SDL made is freed after
// its subsystem has stopped.
SdlWindowSystem::~SdlWindowSystem() {
  // The window procedure is not called from here: the owner destroys the window first when it cares.
  NativeDestroy();
  if (m_pArrow)
    SDL_FreeCursor(m_pArrow);
  if (m_pWait)
    SDL_FreeCursor(m_pWait);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  // SDL puts back the handler it found when its video stopped, which need not be the program's.
  InstallX11ErrorHandlers();
}

bool SdlWindowSystem::GetNativeClientSize(int& nWidth, int& nHeight) const {
  if (m_pWindow == nullptr)
    return false;
  SDL_GetWindowSize(m_pWindow, &nWidth, &nHeight);
  return true;
}

// A width or height below 1 is refused and leaves the window as it was.
bool SdlWindowSystem::ResizeNativeWindow(int nWidth, int nHeight) {
  if (m_pWindow == nullptr || nWidth < 1 || nHeight < 1)
    return false;
  SDL_SetWindowSize(m_pWindow, nWidth, nHeight);
  return true;
}

// Pixel bytes are put together by hand and decoded with the surface's own format. For a 3-byte
// pixel on a little-endian machine, bytes b0, b1, b2 give b0 | b1<<8 | b2<<16; r=0x12, g=0x34,
// b=0x56 then come back as 0x123456.
bool SdlWindowSystem::ReadNativePixel(int nX, int nY, uint32_t& nRgb) const {
  SDL_Surface* pSurface = m_pWindow ? SDL_GetWindowSurface(m_pWindow) : nullptr;
  if (pSurface == nullptr || nX < 0 || nY < 0 || nX >= pSurface->w || nY >= pSurface->h)
    return false;
  // A surface that needs locking is read only while locked; a failed lock returns false before any
  // byte is touched.
  if (SDL_MUSTLOCK(pSurface) && SDL_LockSurface(pSurface) != 0)
    return false;
  const int nBytes = pSurface->format->BytesPerPixel;
  const auto* pPixel = static_cast<const uint8_t*>(pSurface->pixels) + static_cast<ptrdiff_t>(nY) * pSurface->pitch +
                       static_cast<ptrdiff_t>(nX) * nBytes;
  Uint32 nValue = 0;
  for (int i = 0; i < nBytes; ++i)
    nValue |= static_cast<Uint32>(pPixel[i]) << (8 * (SDL_BYTEORDER == SDL_LIL_ENDIAN ? i : nBytes - 1 - i));
  if (SDL_MUSTLOCK(pSurface))
    SDL_UnlockSurface(pSurface);
  Uint8 r = 0;
  Uint8 g = 0;
  Uint8 b = 0;
  SDL_GetRGB(nValue, pSurface->format, &r, &g, &b);
  nRgb = (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
  return true;
}

// The presenter leaves the size of its picture in the window's data under kPresentedPictureKey;
// the box is that size fitted into the window's current size.
Letterbox SdlWindowSystem::PictureBox() const {
  if (m_pWindow == nullptr)
    return {};
  const auto* pPicture = static_cast<const PresentedPicture*>(SDL_GetWindowData(m_pWindow, kPresentedPictureKey));
  if (pPicture == nullptr)
    return {};
  int nWidth = 0;
  int nHeight = 0;
  SDL_GetWindowSize(m_pWindow, &nWidth, &nHeight);
  return Letterbox(pPicture->nWidth, pPicture->nHeight, nWidth, nHeight);
}

// SDL gives a negative index when it cannot tell the display; the first display is asked instead.
int SdlWindowSystem::DisplayIndex() const {
  const int n = m_pWindow ? SDL_GetWindowDisplayIndex(m_pWindow) : 0;
  return n < 0 ? 0 : n;
}

// The window starts hidden and appears only through NativeShow; topmost is dropped in full screen,
// and text input starts so that SDL_TEXTINPUT events arrive.
bool SdlWindowSystem::NativeCreate(const NativeSpec& spec) {
  Uint32 nFlags = SDL_WINDOW_HIDDEN;
  if (spec.bFullScreen)
    nFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (spec.bBorderless)
    nFlags |= SDL_WINDOW_BORDERLESS;
  if (spec.bResizable)
    nFlags |= SDL_WINDOW_RESIZABLE;
  if (spec.bTopmost && !spec.bFullScreen)
    nFlags |= SDL_WINDOW_ALWAYS_ON_TOP;
  // The desktop draws the title with a decoder of its own: it is given well-formed text only.
  m_pWindow = SDL_CreateWindow(Utf8ForDisplay(spec.sTitle).c_str(), spec.rcClient.nLeft, spec.rcClient.nTop,
                               spec.rcClient.Width(), spec.rcClient.Height(), nFlags);
  if (m_pWindow == nullptr) {
    plat::TerminalPrintf("window: SDL_CreateWindow failed: %s\n", EscapeText(SDL_GetError()).c_str());
    return false;
  }
  // Translate compares events against this id and drops those of other windows.
  m_nWindowId = SDL_GetWindowID(m_pWindow);
  // The spec kept here is what NativeUpdate compares the next one against.
  m_Spec = spec;
  SDL_StartTextInput();
  return true;
}

// Safe to call twice: a second call finds no window. The clip is reset so a later window does not
// inherit it.
void SdlWindowSystem::NativeDestroy() {
  if (m_pWindow == nullptr)
    return;
  SDL_StopTextInput();
  SDL_DestroyWindow(m_pWindow);
  m_pWindow = nullptr;
  m_nWindowId = 0;
  m_Clip.reset();
}

// Only the fields that differ from the kept spec reach SDL, so an unchanged title or size costs no
// request.
void SdlWindowSystem::NativeUpdate(const NativeSpec& spec) {
  if (m_pWindow == nullptr)
    return;
  if (spec.sTitle != m_Spec.sTitle)
    SDL_SetWindowTitle(m_pWindow, Utf8ForDisplay(spec.sTitle).c_str());
  if (spec.bFullScreen != m_Spec.bFullScreen)
    SDL_SetWindowFullscreen(m_pWindow, spec.bFullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (spec.bBorderless != m_Spec.bBorderless)
    SDL_SetWindowBordered(m_pWindow, spec.bBorderless ? SDL_FALSE : SDL_TRUE);
  if (spec.bResizable != m_Spec.bResizable)
    SDL_SetWindowResizable(m_pWindow, spec.bResizable ? SDL_TRUE : SDL_FALSE);
  if (spec.bTopmost != m_Spec.bTopmost)
    SDL_SetWindowAlwaysOnTop(m_pWindow, spec.bTopmost ? SDL_TRUE : SDL_FALSE);
  // Size and position are applied only outside full screen; the kept spec takes them either way.
  if (!spec.bFullScreen) {
    if (spec.rcClient.Width() != m_Spec.rcClient.Width() || spec.rcClient.Height() != m_Spec.rcClient.Height())
      SDL_SetWindowSize(m_pWindow, spec.rcClient.Width(), spec.rcClient.Height());
    if (spec.rcClient.nLeft != m_Spec.rcClient.nLeft || spec.rcClient.nTop != m_Spec.rcClient.nTop)
      SDL_SetWindowPosition(m_pWindow, spec.rcClient.nLeft, spec.rcClient.nTop);
  }
  m_Spec = spec;
}

// Every command but SW_HIDE shows the window first, since it was created hidden; an unknown
// command just shows it.
void SdlWindowSystem::NativeShow(int nCmdShow) {
  if (m_pWindow == nullptr)
    return;
  switch (nCmdShow) {
    case SW_HIDE:
      SDL_HideWindow(m_pWindow);
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
      SDL_ShowWindow(m_pWindow);
      SDL_MinimizeWindow(m_pWindow);
      break;
    case SW_SHOWMAXIMIZED:
      SDL_ShowWindow(m_pWindow);
      SDL_MaximizeWindow(m_pWindow);
      break;
    case SW_RESTORE:
      SDL_ShowWindow(m_pWindow);
      SDL_RestoreWindow(m_pWindow);
      break;
    default:
      SDL_ShowWindow(m_pWindow);
      break;
  }
}

void SdlWindowSystem::NativeRaise() {
  if (!m_pWindow)
    return;
  SDL_RaiseWindow(m_pWindow);
  // Without a window manager nobody hands the raised window the keyboard: it takes it itself.
  const uint32_t nFlags = SDL_GetWindowFlags(m_pWindow);
  // Focus is taken only while the window is shown and neither hidden nor minimised.
  if ((nFlags & SDL_WINDOW_SHOWN) != 0 && (nFlags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0)
    SDL_SetWindowInputFocus(m_pWindow);
}

// False under any driver but x11, where no keyboard was opened.
bool SdlWindowSystem::NativeHeldKeys(std::bitset<kVirtualKeyCount>& keys) const {
  return m_pKeyboard != nullptr && m_pKeyboard->ReadHeldKeys(keys);
}

// Drains everything queued now, one record per event that translates to one.
void SdlWindowSystem::NativePump() {
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0)
    Translate(e);
}

void SdlWindowSystem::NativeWait(uint32_t nTimeoutMs) {
  // Not SDL_WaitEventTimeout: a close request that ends the wait would race SDL's wake-up message to the window
  // against the window's own end.
  WaitForSdlEvents(m_pWindow, nTimeoutMs);
}

// SDL events become input records for HandleInput; events of other windows and kinds without a
// record are dropped. Window pixels are mapped into the presented picture, and moves and resizes
// keep the kept client rectangle up to date.
void SdlWindowSystem::Translate(const SDL_Event& e) {
  InputEvent ev;
  if (e.type == m_nInjectEvent && m_nInjectEvent != static_cast<uint32_t>(-1)) {
    // Each user event carries one queued record, so records come out in the order they were
    // injected; an empty queue just ends here.
    if (!m_Injected.empty()) {
      ev = std::move(m_Injected.front());
      m_Injected.pop_front();
      HandleInput(ev);
    }
    return;
  }
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (e.motion.windowID != m_nWindowId)
        return;
      ev.eKind = InputKind::MouseMove;
      ev.nX = e.motion.x;
      ev.nY = e.motion.y;
      // The position is turned from window pixels into the picture's pixels while a picture is
      // shown.
      PictureBox().OutputToPicture(ev.nX, ev.nY);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.windowID != m_nWindowId)
        return;
      ev.eKind = e.type == SDL_MOUSEBUTTONDOWN ? InputKind::MouseDown : InputKind::MouseUp;
      ev.nX = e.button.x;
      ev.nY = e.button.y;
      PictureBox().OutputToPicture(ev.nX, ev.nY);
      // Buttons other than left, middle and right get 0.
      ev.nButton = e.button.button == SDL_BUTTON_LEFT     ? 1
                   : e.button.button == SDL_BUTTON_MIDDLE ? 2
                   : e.button.button == SDL_BUTTON_RIGHT  ? 3
                                                          : 0;
      break;
    case SDL_MOUSEWHEEL:
      if (e.wheel.windowID != m_nWindowId)
        return;
      ev.eKind = InputKind::MouseWheel;
      // A flipped wheel is negated so the same turn of the wheel gives the same sign either way.
      ev.nWheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      ev.eKind = e.type == SDL_KEYDOWN ? InputKind::KeyDown : InputKind::KeyUp;
      ev.nVirtualKey = VirtualKeyFromSdl(e.key.keysym.scancode, e.key.keysym.sym);
      ev.bRepeat = e.key.repeat != 0;
      break;
    case SDL_TEXTINPUT:
      ev.eKind = InputKind::Text;
      ev.sText = e.text.text;
      break;
    // A quit and a click on the close box both become one kind of record.
    case SDL_QUIT:
      ev.eKind = InputKind::CloseRequest;
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      ev.eKind = e.type == SDL_FINGERDOWN ? InputKind::TouchDown
                 : e.type == SDL_FINGERUP ? InputKind::TouchUp
                                          : InputKind::TouchMove;
      // Finger positions come as shares of the window; the touch records want screen hundredths of the
      // client area, which is the picture's while one is shown.
      int nWidth = 0;
      int nHeight = 0;
      SDL_GetWindowSize(m_pWindow, &nWidth, &nHeight);
      // With no picture shown: x 0.5 in an 800-pixel-wide window gives dX 400; with the client's
      // left at 100, nX is (100 + 400) * 100 = 50000.
      double dX = static_cast<double>(e.tfinger.x) * nWidth;
      double dY = static_cast<double>(e.tfinger.y) * nHeight;
      PictureBox().OutputToPicture(dX, dY);
      const Rect& rc = m_Spec.rcClient;
      // floor rather than a cast so that a client left of the screen's origin rounds down, not
      // toward zero.
      ev.nX = static_cast<int>(std::floor((rc.nLeft + dX) * 100.0));
      ev.nY = static_cast<int>(std::floor((rc.nTop + dY) * 100.0));
      ev.nTouchId = static_cast<int64_t>(e.tfinger.fingerId);
      break;
    }
    case SDL_DISPLAYEVENT: {
      SDL_DisplayMode mode;
      // The record carries the desktop size of the window's display; when SDL cannot give it, the
      // event is dropped.
      if (SDL_GetDesktopDisplayMode(DisplayIndex(), &mode) != 0)
        return;
      ev.eKind = InputKind::DisplayChanged;
      ev.nX = mode.w;
      ev.nY = mode.h;
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.windowID != m_nWindowId)
        return;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          ev.eKind = InputKind::FocusGained;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          ev.eKind = InputKind::FocusLost;
          break;
        case SDL_WINDOWEVENT_CLOSE:
          ev.eKind = InputKind::CloseRequest;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          ev.eKind = InputKind::Exposed;
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          ev.eKind = InputKind::Minimized;
          break;
        case SDL_WINDOWEVENT_MAXIMIZED:
          ev.eKind = InputKind::Maximized;
          break;
        case SDL_WINDOWEVENT_RESTORED:
          ev.eKind = InputKind::Restored;
          break;
        case SDL_WINDOWEVENT_MOVED:
          ev.eKind = InputKind::Moved;
          ev.nX = e.window.data1;
          ev.nY = e.window.data2;
          // A move keeps the size: a client of {0,0,640,480} moved to (100,50) becomes
          // {100,50,740,530}.
          m_Spec.rcClient = {ev.nX, ev.nY, ev.nX + m_Spec.rcClient.Width(), ev.nY + m_Spec.rcClient.Height()};
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // The clip is mapped anew, since the picture's place in the window changed with the
          // size.
          ApplyClip();
          if (!PictureBox().IsEmpty()) {
            // The picture keeps its size and is shown scaled into the new one: the client area the window
            // system knows stays the picture's, and only a repaint is due.
            ev.eKind = InputKind::Exposed;
            break;
          }
          ev.eKind = InputKind::Resized;
          ev.nX = e.window.data1;
          ev.nY = e.window.data2;
          // A resize keeps the client's top-left corner and moves only its right and bottom edges.
          m_Spec.rcClient.nRight = m_Spec.rcClient.nLeft + ev.nX;
          m_Spec.rcClient.nBottom = m_Spec.rcClient.nTop + ev.nY;
          break;
        default:
          // Window events of any other kind give no record.
          return;
      }
      break;
    default:
      return;
  }
  HandleInput(ev);
}

// Indices the desktop cannot answer give 0; the frame sizes are the fixed values above.
int SdlWindowSystem::NativeMetric(int nIndex) const {
  switch (nIndex) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
      SDL_DisplayMode mode;
      if (SDL_GetDesktopDisplayMode(DisplayIndex(), &mode) != 0)
        return 0;
      return nIndex == SM_CXSCREEN ? mode.w : mode.h;
    }
    case SM_CYCAPTION:
      return kCaptionHeight;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return kDlgFrame;
    case SM_CYMENU:
      return kMenuHeight;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return kDoubleClickSize;
    case SM_DIGITIZER:
      // Any touch device at all reports a ready multi-touch digitiser.
      return SDL_GetNumTouchDevices() > 0 ? (NID_READY | NID_MULTI_INPUT) : 0;
    case SM_MAXIMUMTOUCHES:
      return SDL_GetNumTouchDevices() > 0 ? kMaxTouches : 0;
    case SM_CMONITORS:
      // SDL's negative error count becomes 0 monitors.
      return std::max(SDL_GetNumVideoDisplays(), 0);
    default:
      return 0;
  }
}

// The usable area leaves out the desktop's panels; when SDL cannot give it, or gives an empty one,
// the full display bounds are used. Bounds x=1920, y=0, w=1920, h=1080 give {1920,0,3840,1080}.
bool SdlWindowSystem::NativeWorkArea(Rect& rc) const {
  SDL_Rect r;
  if (SDL_GetDisplayUsableBounds(DisplayIndex(), &r) != 0 || r.w <= 0 || r.h <= 0) {
    if (SDL_GetDisplayBounds(DisplayIndex(), &r) != 0)
      return false;
  }
  rc = {r.x, r.y, r.x + r.w, r.y + r.h};
  return true;
}

int SdlWindowSystem::NativeMessageBox(std::string_view sText, std::string_view sCaption, uint32_t nType, int nDefault) {
  // The box is a dialog of this process: a stop signal or a close of the game window ends it with the program,
  // where a box of a process of its own would stay behind.
  const int nAnswer =
      RunMessageBoxOnScreen(WrapMessageBoxText(sText), sCaption, nType, m_pWindow != nullptr ? GetMainWindow() : 0);
  // A positive answer is the button the user chose; anything else means no box could be shown.
  if (nAnswer > 0)
    return nAnswer;
  // Nowhere to show it (no desktop): the text still reaches the user's terminal, line by line as the box would
  // show it, each line escaped (a name or a path the caller put in can drive no terminal) and the whole bounded.
  if ((nType & MB_ALREADYONTERMINAL) == 0) {
    std::string sShown = EscapeText(sCaption) + ":";
    std::string_view sRest = sText.substr(0, std::min(sText.size(), kMostBoxTextOnTerminal));
    // The loop runs at least once, so an empty text still prints "Caption: ". For "a\nb" it adds "
    // a", then "\nb"; a trailing newline adds no empty line.
    for (bool bFirst = true; bFirst || !sRest.empty(); bFirst = false) {
      // find returns npos when no newline is left; min turns that into the end of the rest.
      const size_t nEnd = std::min(sRest.find('\n'), sRest.size());
      sShown += (bFirst ? " " : "\n") + EscapeText(sRest.substr(0, nEnd), kMostBoxTextOnTerminal);
      // nEnd + 1 steps over the newline; min keeps the last line, which has none, from going past
      // the end.
      sRest.remove_prefix(std::min(nEnd + 1, sRest.size()));
    }
    // "..." marks a text that was cut to kMostBoxTextOnTerminal bytes.
    if (sText.size() > kMostBoxTextOnTerminal)
      sShown += "...";
    plat::TerminalWrite(sShown + "\n");
  }
  return nDefault;
}

// Each shape's cursor is made on first use and kept until the destructor; any shape but IDC_WAIT
// gets the arrow. If SDL cannot make one, the cursor stays as it was, the next call tries again,
// and visibility is still applied.
void SdlWindowSystem::NativeCursor(bool bVisible, int nShape) {
  SDL_Cursor*& pCursor = nShape == IDC_WAIT ? m_pWait : m_pArrow;
  if (pCursor == nullptr)
    pCursor = SDL_CreateSystemCursor(nShape == IDC_WAIT ? SDL_SYSTEM_CURSOR_WAIT : SDL_SYSTEM_CURSOR_ARROW);
  if (pCursor)
    SDL_SetCursor(pCursor);
  SDL_ShowCursor(bVisible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlWindowSystem::NativeCapture(bool bCapture) {
  SDL_CaptureMouse(bCapture ? SDL_TRUE : SDL_FALSE);
}

// A null rectangle removes the clip.
void SdlWindowSystem::NativeClip(const Rect* pClient) {
  if (pClient == nullptr)
    m_Clip.reset();
  else
    m_Clip = *pClient;
  ApplyClip();
}

// The clip is kept in picture pixels and turned into window pixels here, each time it is set or
// the window's size changes.
void SdlWindowSystem::ApplyClip() {
  if (m_pWindow == nullptr)
    return;
  if (!m_Clip) {
    SDL_SetWindowMouseRect(m_pWindow, nullptr);
    return;
  }
  Rect rc = *m_Clip;
  PictureBox().PictureRectToOutput(rc.nLeft, rc.nTop, rc.nRight, rc.nBottom);
  const SDL_Rect r{rc.nLeft, rc.nTop, rc.Width(), rc.Height()};
  SDL_SetWindowMouseRect(m_pWindow, &r);
}

bool SdlWindowSystem::NativeWarp(int nClientX, int nClientY) {
  if (m_pWindow) {
    int nX = nClientX;
    int nY = nClientY;
    // The point is given in the picture's pixels and mapped to the window pixel SDL needs.
    PictureBox().PictureToOutput(nX, nY);
    SDL_WarpMouseInWindow(m_pWindow, nX, nY);
  }
  // Not every video driver reports the warp as motion; the move is reported here in any case.
  return WindowSystem::NativeWarp(nClientX, nClientY);
}

// Mouse records become SDL's own mouse events; any other kind waits in m_Injected and is announced
// by one user event, so both kinds come out of the queue in the order injected.
bool SdlWindowSystem::NativeInject(const InputEvent& ev) {
  SDL_Event e{};
  switch (ev.eKind) {
    case InputKind::MouseMove:
      // Mouse input goes through SDL's own events, so it meets exactly the path of real input: positions
      // are the window's own pixels and map into a presented picture as a real pointer's do.
      e.type = SDL_MOUSEMOTION;
      e.motion.windowID = m_nWindowId;
      e.motion.x = ev.nX;
      e.motion.y = ev.nY;
      break;
    case InputKind::MouseDown:
    case InputKind::MouseUp:
      e.type = ev.eKind == InputKind::MouseDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.windowID = m_nWindowId;
      // Any button number other than 1 or 2 becomes the right button.
      e.button.button = static_cast<Uint8>(ev.nButton == 1   ? SDL_BUTTON_LEFT
                                           : ev.nButton == 2 ? SDL_BUTTON_MIDDLE
                                                             : SDL_BUTTON_RIGHT);
      e.button.state = ev.eKind == InputKind::MouseDown ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = ev.nX;
      e.button.y = ev.nY;
      break;
    default:
      // Without a registered user event there is no way to announce a queued record, so it is
      // refused.
      if (m_nInjectEvent == static_cast<uint32_t>(-1))
        return false;
      e.type = m_nInjectEvent;
      // The record is queued before its event is pushed, so that the event always finds it.
      m_Injected.push_back(ev);
      break;
  }
  if (SDL_PushEvent(&e) != 1) {
    if (e.type == m_nInjectEvent)
      m_Injected.pop_back();
    return false;
  }
  return true;
}

bool SdlWindowSystem::NativeOpenFolder(const std::string& sPath) {
  // A file link with every byte outside the plain set escaped, so the opener sees exactly this folder.
  static const char kHex[] = "0123456789ABCDEF";
  std::string sUrl = "file://";
  for (const char c : sPath) {
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '/' || c == '-' ||
        c == '_' || c == '.' || c == '~') {
      sUrl += c;
    } else {
      sUrl += '%';
      sUrl += kHex[u >> 4];
      sUrl += kHex[u & 0x0F];
    }
  }
  // SDL_OpenURL returns 0 when it could hand the link over.
  return SDL_OpenURL(sUrl.c_str()) == 0;
}

bool SdlWindowSystem::NativeSetClipboard(std::string_view sText) {
  // A copy gives SDL the NUL-terminated string it needs; SDL reads up to the first NUL, so a text
  // with a NUL inside is cut there.
  const std::string s(sText);
  return SDL_SetClipboardText(s.c_str()) == 0;
}

std::optional<std::string> SdlWindowSystem::NativeGetClipboard() const {
  // No text on the clipboard gives no value, which a caller can tell apart from an empty string.
  if (SDL_HasClipboardText() != SDL_TRUE)
    return std::nullopt;
  char* psz = SDL_GetClipboardText();
  if (psz == nullptr)
    return std::nullopt;
  std::string s(psz);
  // SDL allocated the text, so it goes back through SDL_free once copied.
  SDL_free(psz);
  return s;
}

}  // namespace plat
