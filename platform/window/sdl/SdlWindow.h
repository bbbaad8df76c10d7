// The desktop window over SDL2: the window on screen and SDL's events translated into input records.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "platform/Letterbox.h"
#include "platform/window/Window.h"

struct SDL_Window;
struct SDL_Cursor;
union SDL_Event;

namespace plat {

class X11Keyboard;

class SdlWindowSystem final : public WindowSystem {
public:
  ~SdlWindowSystem() override;
  const char* GetName() const override { return "sdl"; }
  void* GetNativeWindow() const override { return m_pWindow; }

  // The client size as SDL has the window now (false without a window), to check what the desktop made of it.
  bool GetNativeClientSize(int& nWidth, int& nHeight) const;
  // Sizes the window on the screen behind the window system's back, as a desktop does when the user drags
  // the frame or maximises it; the window system learns of it through SDL's events like any other resize.
  bool ResizeNativeWindow(int nWidth, int nHeight);
  // The colour (0xRRGGBB) the window's surface holds at a window pixel once something was presented into
  // it; false outside the window or without a surface.
  bool ReadNativePixel(int nX, int nY, uint32_t& nRgb) const;

  // Null when SDL's video cannot start (no display).
  static std::unique_ptr<WindowSystem> Create();
  // Why the last Create gave null; empty when it did not.
  static inline std::string s_sLastError;

protected:
  bool NativeCreate(const NativeSpec& spec) override;
  void NativeDestroy() override;
  void NativeUpdate(const NativeSpec& spec) override;
  void NativeShow(int nCmdShow) override;
  void NativeRaise() override;
  void NativePump() override;
  void NativeWait(uint32_t nTimeoutMs) override;
  int NativeMetric(int nIndex) const override;
  bool NativeWorkArea(Rect& rc) const override;
  int NativeMessageBox(std::string_view sText, std::string_view sCaption, uint32_t nType, int nDefault) override;
  void NativeCursor(bool bVisible, int nShape) override;
  void NativeCapture(bool bCapture) override;
  void NativeClip(const Rect* pClient) override;
  bool NativeWarp(int nClientX, int nClientY) override;
  bool NativeInject(const InputEvent& ev) override;
  bool NativeSetClipboard(std::string_view sText) override;
  bool NativeOpenFolder(const std::string& sPath) override;
  std::optional<std::string> NativeGetClipboard() const override;
  bool NativeHeldKeys(std::bitset<kVirtualKeyCount>& keys) const override;

private:
  SdlWindowSystem() = default;
  void Translate(const SDL_Event& e);
  int DisplayIndex() const;
  // Where a presenter's picture sits in the window now; empty (points map to themselves) when nothing is
  // presented into it. While a picture is shown, the client area the window system knows is the picture:
  // window pixels map into it on the way in and back out on the way to the screen.
  Letterbox PictureBox() const;
  void ApplyClip();

  SDL_Window* m_pWindow = nullptr;
  uint32_t m_nWindowId = 0;
  NativeSpec m_Spec;
  // The cursor clip as the window system asked for it, in client pixels; mapped anew when the window resizes.
  std::optional<Rect> m_Clip;
  SDL_Cursor* m_pArrow = nullptr;
  SDL_Cursor* m_pWait = nullptr;
  uint32_t m_nInjectEvent = 0;
  // Injected records other than mouse input wait here; an SDL user event keeps their place in order.
  std::deque<InputEvent> m_Injected;
  // The server's keyboard under the x11 driver; null under another driver, where the keys are as SDL reported them.
  std::unique_ptr<X11Keyboard> m_pKeyboard;
};

// The virtual key of an SDL key (scancode and keycode as SDL gives them); 0 for keys without one.
int VirtualKeyFromSdl(int nScancode, int nKeycode);

}  // namespace plat
