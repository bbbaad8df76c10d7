// A dialog in an SDL2 window of its own: input translated for the dialog, drawing presented to the window.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window/Dialog.h"
#include "platform/window/dialog/DialogPainter.h"

struct SDL_Window;
union SDL_Event;

namespace plat {

class SdlDialogHost {
public:
  SdlDialogHost();
  ~SdlDialogHost();
  SdlDialogHost(const SdlDialogHost&) = delete;
  SdlDialogHost& operator=(const SdlDialogHost&) = delete;

  // Opens the window centred (over the owner's screen), shows it and draws the dialog. False when SDL's
  // video cannot start or the window cannot be made.
  bool Open(Dialog& dlg, WindowHandle hOwner);
  // Handles the events that arrive within nWaitMs and redraws what changed; false once the dialog ended.
  bool Pump(uint32_t nWaitMs);
  // The window's surface as presented, as 0xAARRGGBB rows; false without a window.
  bool Capture(std::vector<uint32_t>& pixels, int& nWidth, int& nHeight) const;
  // Puts a left click at a client point into SDL's own queue, as a real click arrives.
  bool PushClick(int nX, int nY);
  // Closes the window, leaves the program's text input as Open found it, gives events that belonged to other
  // windows back to SDL's queue and makes the owner the active window again.
  void Close();
  uint32_t GetWindowId() const { return m_nWindowId; }
  SDL_Window* GetNativeWindow() const { return m_pWindow; }
  // A close request of another window of the program (its owner) ends the dialog as its close box does; the
  // request itself stays queued for the owner.
  void EndWhenTheOwnerCloses(bool bEnd) { m_bEndOnOwnerClose = bEnd; }

private:
  void Handle(const SDL_Event& e);
  void Present();

  Dialog* m_pDialog = nullptr;
  SDL_Window* m_pWindow = nullptr;
  uint32_t m_nWindowId = 0;
  WindowHandle m_hOwner = 0;
  bool m_bVideoStarted = false;
  bool m_bEndOnOwnerClose = false;
  // Text input was off before Open turned it on: Close turns it off again, and only then.
  bool m_bTextInputWasOff = false;
  DialogPainter m_Painter;
  std::vector<uint32_t> m_Pixels;
  uint64_t m_nPaintedChanges = 0;
  bool m_bNeedsPaint = true;
  std::vector<SDL_Event> m_Others;
};

}  // namespace plat
