// The SDL back end's own dealings with the X server under SDL's x11 driver: X errors, waiting for input and the
// keyboard as the server holds it.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>

#include "platform/window/WindowTypes.h"

struct SDL_Window;
struct _XDisplay;

namespace plat {

// The exit status of a program whose connection to the X server broke: Xlib ends the process after its
// handler in any case, so the handler leaves at once with this status instead of running exit's clean-up
// while other threads still run.
inline constexpr int kX11ConnectionLostExitCode = 74;

// Makes the program's handlers Xlib's: an X error is written to stderr once per kind (error, request and
// minor code) and the request dropped; a lost connection writes one line (to stderr and, through
// SetFatalLogSink, to the program's log), runs the program's end-at-once hook (RunEndAtOnceHook) and ends the
// process with kX11ConnectionLostExitCode. Called before SDL's video starts, so the handler SDL sets over it (which
// calls the one it found) reaches these, and again after video stops, as SDL then puts back the one it found.
void InstallX11ErrorHandlers();

// How many X errors the handler dropped since the program started, of every kind, shown or not.
uint64_t GetDroppedX11ErrorCount();

// The X connection of SDL's x11 driver and the X window of an SDL window; null and 0 under another driver.
_XDisplay* GetX11Display(SDL_Window* pWindow);
unsigned long GetX11Window(SDL_Window* pWindow);

// Waits up to nTimeoutMs until SDL's queue holds an event; true when it does, false at the timeout or as soon as
// a close signal comes (CloseOnSignal.h). Unlike SDL_WaitEventTimeout it
// never has SDL post its wake-up message to a window over a second connection, which the server may take
// after the window is gone (an X error) when the window closes right after the wait.
bool WaitForSdlEvents(SDL_Window* pWindow, uint32_t nTimeoutMs);

// The keyboard as the X server holds it at the moment it is asked, over a connection of its own: SDL lends its
// connection only through a window, and the key that matters most is one held since before the window was there
// (Shift at the start), which no event will ever report.
class X11Keyboard {
public:
  // Null unless SDL's video runs on its x11 driver and the server it found (DISPLAY) answers.
  static std::unique_ptr<X11Keyboard> Open();
  ~X11Keyboard();
  X11Keyboard(const X11Keyboard&) = delete;
  X11Keyboard& operator=(const X11Keyboard&) = delete;

  // The keys down now, by virtual key (VK_SHIFT, VK_CONTROL and VK_MENU for either side; never a mouse button,
  // which the server's keymap does not hold): one request to the server. False when it does not answer.
  bool ReadHeldKeys(std::bitset<kVirtualKeyCount>& keys) const;

private:
  explicit X11Keyboard(_XDisplay* pDisplay) : m_pDisplay(pDisplay) {}
  _XDisplay* m_pDisplay;
};

// The virtual key of an X keysym (as a key's first level gives it, so letters are lower case); 0 for keysyms
// without one.
int VirtualKeyFromX11Keysym(unsigned long nKeysym);

}  // namespace plat
