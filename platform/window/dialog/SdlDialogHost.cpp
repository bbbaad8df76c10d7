// The SDL2 host of modal dialogs.
#include "platform/window/dialog/SdlDialogHost.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "platform/os/CloseOnSignal.h"
#include "platform/os/Terminal.h"
#include "platform/os/Utf8Text.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"
#include "platform/window/dialog/DialogHost.h"
#include "platform/window/sdl/SdlWindow.h"
#include "platform/window/sdl/SdlX11.h"

namespace plat {

namespace {

// How long one wait for events lasts while the dialog runs; short, so a redraw is never late.
constexpr uint32_t kPumpWaitMs = 50;

// The window an event belongs to; 0 for events of no window.
uint32_t EventWindowId(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT:
      return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return e.key.windowID;
    case SDL_TEXTINPUT:
      return e.text.windowID;
    case SDL_TEXTEDITING:
      return e.edit.windowID;
    case SDL_MOUSEMOTION:
      return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return e.button.windowID;
    case SDL_MOUSEWHEEL:
      return e.wheel.windowID;
    default:
      return 0;
  }
}

}  // namespace

SdlDialogHost::SdlDialogHost() = default;

SdlDialogHost::~SdlDialogHost() {
  Close();
}

bool SdlDialogHost::Open(Dialog& dlg, WindowHandle hOwner) {
  Close();
  InstallX11ErrorHandlers();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    plat::TerminalPrintf("dialog: SDL video cannot start: %s\n", EscapeText(SDL_GetError()).c_str());
    return false;
  }
  m_bVideoStarted = true;
  m_pDialog = &dlg;
  const DialogLayout& layout = dlg.GetLayout();
  const int nWidth = dlg.GetClientWidth();
  const int nHeight = dlg.GetClientHeight();

  SDL_Window* pOwner = nullptr;
  if (hOwner != 0)
    if (WindowSystem* pSystem = GetActiveWindowSystem(); pSystem != nullptr && pSystem->IsWindow(hOwner)) {
      pOwner = static_cast<SDL_Window*>(pSystem->GetNativeWindow());
      m_hOwner = hOwner;
    }
  const int nDisplay = pOwner ? std::max(0, SDL_GetWindowDisplayIndex(pOwner)) : 0;
  const int nPos = SDL_WINDOWPOS_CENTERED_DISPLAY(nDisplay);
  uint32_t nFlags = SDL_WINDOW_HIDDEN;
  if ((layout.nStyle & WS_CAPTION) != WS_CAPTION)
    nFlags |= SDL_WINDOW_BORDERLESS;
  // The desktop draws the title with a decoder of its own: it is given well-formed text only.
  m_pWindow = SDL_CreateWindow(Utf8ForDisplay(dlg.GetCaption()).c_str(), nPos, nPos, nWidth, nHeight, nFlags);
  if (m_pWindow == nullptr) {
    plat::TerminalPrintf("dialog: window for \"%s\" cannot be made: %s\n", layout.sName.c_str(),
                         EscapeText(SDL_GetError()).c_str());
    Close();
    return false;
  }
  m_nWindowId = SDL_GetWindowID(m_pWindow);
  if (pOwner)
    SDL_SetWindowModalFor(m_pWindow, pOwner);
  m_Painter.OpenFont();
  m_Pixels.assign(static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight), kDialogFaceColour);
  SDL_ShowWindow(m_pWindow);
  SDL_RaiseWindow(m_pWindow);
  // A modal dialog takes the keys, also where no window manager gives them to it.
  SDL_SetWindowInputFocus(m_pWindow);
  // Text input is one switch for the whole program: the dialog turns it on for its edits and, when it closes,
  // leaves it as it found it, so the game's own edit fields keep taking typed text.
  m_bTextInputWasOff = SDL_IsTextInputActive() == SDL_FALSE;
  SDL_StartTextInput();
  m_bNeedsPaint = true;
  Present();
  return true;
}

void SdlDialogHost::Close() {
  if (m_pWindow) {
    if (m_bTextInputWasOff)
      SDL_StopTextInput();
    m_bTextInputWasOff = false;
    SDL_DestroyWindow(m_pWindow);
    m_pWindow = nullptr;
    m_nWindowId = 0;
  }
  // What the game window would have seen meanwhile goes back, in its order, for its own loop.
  for (SDL_Event& e : m_Others)
    SDL_PushEvent(&e);
  m_Others.clear();
  // The owner is active again once its dialog is gone, with or without a window manager to say so.
  if (m_hOwner != 0)
    if (WindowSystem* pSystem = GetActiveWindowSystem(); pSystem != nullptr && pSystem->IsWindow(m_hOwner))
      pSystem->SetForegroundWindow(m_hOwner);
  m_hOwner = 0;
  if (m_bVideoStarted) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    m_bVideoStarted = false;
    InstallX11ErrorHandlers();
  }
  m_pDialog = nullptr;
}

void SdlDialogHost::Present() {
  if (!m_pWindow || !m_pDialog)
    return;
  if (!m_bNeedsPaint && m_nPaintedChanges == m_pDialog->GetChangeCount())
    return;
  const int nWidth = m_pDialog->GetClientWidth();
  const int nHeight = m_pDialog->GetClientHeight();
  m_Painter.Paint(*m_pDialog, m_Pixels.data(), nWidth, nHeight, nWidth);
  m_nPaintedChanges = m_pDialog->GetChangeCount();
  m_bNeedsPaint = false;
  SDL_Surface* pSurface = SDL_GetWindowSurface(m_pWindow);
  if (pSurface == nullptr)
    return;
  const int nW = std::min(nWidth, pSurface->w);
  const int nH = std::min(nHeight, pSurface->h);
  if (SDL_MUSTLOCK(pSurface) && SDL_LockSurface(pSurface) != 0)
    return;
  SDL_ConvertPixels(nW, nH, SDL_PIXELFORMAT_ARGB8888, m_Pixels.data(), nWidth * 4, pSurface->format->format,
                    pSurface->pixels, pSurface->pitch);
  if (SDL_MUSTLOCK(pSurface))
    SDL_UnlockSurface(pSurface);
  SDL_UpdateWindowSurface(m_pWindow);
}

void SdlDialogHost::Handle(const SDL_Event& e) {
  Dialog& dlg = *m_pDialog;
  const uint32_t nWindow = EventWindowId(e);
  if (e.type == SDL_QUIT || (nWindow != 0 && nWindow != m_nWindowId)) {
    // The owner's loss of the focus to this dialog is no news to it: it gets the focus back when the dialog
    // closes, and a window manager may never tell it so.
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
         e.window.event == SDL_WINDOWEVENT_TAKE_FOCUS))
      return;
    // Modal: the rest of the program waits, its events kept for afterwards.
    m_Others.push_back(e);
    if (m_bEndOnOwnerClose &&
        (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)))
      dlg.OnClose();
    return;
  }
  switch (e.type) {
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE)
        dlg.OnClose();
      else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        m_bNeedsPaint = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) {
        if (e.button.clicks >= 2)
          dlg.OnDoubleClick(e.button.x, e.button.y);
        else
          dlg.OnMouseDown(e.button.x, e.button.y);
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT)
        dlg.OnMouseUp(e.button.x, e.button.y);
      break;
    case SDL_KEYDOWN: {
      const int nKey = VirtualKeyFromSdl(e.key.keysym.scancode, e.key.keysym.sym);
      const uint16_t nMod = e.key.keysym.mod;
      if (nKey != 0)
        dlg.OnKeyDown(nKey, (nMod & KMOD_SHIFT) != 0, (nMod & KMOD_CTRL) != 0, (nMod & KMOD_ALT) != 0);
      break;
    }
    case SDL_TEXTINPUT:
      // Alt with a key picks a control; it types nothing.
      if ((SDL_GetModState() & (KMOD_ALT | KMOD_CTRL)) == 0)
        dlg.OnText(e.text.text);
      break;
    default:
      break;
  }
}

bool SdlDialogHost::Pump(uint32_t nWaitMs) {
  if (!m_pWindow || !m_pDialog)
    return false;
  // The dialog's window closes right after the event that ends it: SDL's own wait would have had a wake-up
  // message sent to the window over a connection of its own, one the server may take only once the window is
  // gone.
  if (WaitForSdlEvents(m_pWindow, nWaitMs)) {
    SDL_Event e;
    while (!m_pDialog->IsEnded() && SDL_PollEvent(&e) != 0)
      Handle(e);
  }
  // A program asked by a signal to close ends its dialog first, as cancelled, then closes its window.
  if (GetCloseSignal() != 0 && !m_pDialog->IsEnded()) {
    ClearCloseSignalWakeup();
    m_pDialog->OnClose();
    if (!m_pDialog->IsEnded()) {
      plat::TerminalPrintf("dialog: \"%s\" ignored closing; ended as cancelled\n",
                           m_pDialog->GetLayout().sName.c_str());
      m_pDialog->EndDialog(IDCANCEL);
    }
  }
  if (m_pDialog->IsEnded())
    return false;
  Present();
  return true;
}

bool SdlDialogHost::Capture(std::vector<uint32_t>& pixels, int& nWidth, int& nHeight) const {
  if (!m_pWindow)
    return false;
  SDL_Surface* pSurface = SDL_GetWindowSurface(m_pWindow);
  if (pSurface == nullptr)
    return false;
  nWidth = pSurface->w;
  nHeight = pSurface->h;
  pixels.assign(static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight), 0);
  if (SDL_MUSTLOCK(pSurface) && SDL_LockSurface(pSurface) != 0)
    return false;
  const int nResult = SDL_ConvertPixels(nWidth, nHeight, pSurface->format->format, pSurface->pixels, pSurface->pitch,
                                        SDL_PIXELFORMAT_ARGB8888, pixels.data(), nWidth * 4);
  if (SDL_MUSTLOCK(pSurface))
    SDL_UnlockSurface(pSurface);
  // The window surface may leave alpha unset: every pixel shown is opaque.
  for (uint32_t& p : pixels)
    p |= 0xFF000000;
  return nResult == 0;
}

bool SdlDialogHost::PushClick(int nX, int nY) {
  if (!m_pWindow)
    return false;
  SDL_Event e{};
  e.button.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = m_nWindowId;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.clicks = 1;
  e.button.x = nX;
  e.button.y = nY;
  if (SDL_PushEvent(&e) < 0)
    return false;
  e.button.type = SDL_MOUSEBUTTONUP;
  e.button.state = SDL_RELEASED;
  return SDL_PushEvent(&e) >= 0;
}

bool RunDialogOnScreen(Dialog& dlg, WindowHandle hOwner) {
  SdlDialogHost host;
  if (!host.Open(dlg, hOwner))
    return false;
  while (host.Pump(kPumpWaitMs)) {
  }
  host.Close();
  return true;
}

}  // namespace plat
