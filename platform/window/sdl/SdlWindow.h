// The desktop window over SDL2: the window on screen and SDL's events translated into input records.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "platform/window/Window.h"

struct SDL_Window;
struct SDL_Cursor;
union SDL_Event;

namespace plat {

class SdlWindowSystem final : public WindowSystem {
public:
  ~SdlWindowSystem() override;
  const char* GetName() const override { return "sdl"; }
  void* GetNativeWindow() const override { return m_pWindow; }

  // The client size as SDL has the window now (false without a window), to check what the desktop made of it.
  bool GetNativeClientSize(int& nWidth, int& nHeight) const;

  // Null when SDL's video cannot start (no display).
  static std::unique_ptr<WindowSystem> Create();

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

private:
  SdlWindowSystem() = default;
  void Translate(const SDL_Event& e);
  int DisplayIndex() const;

  SDL_Window* m_pWindow = nullptr;
  uint32_t m_nWindowId = 0;
  NativeSpec m_Spec;
  SDL_Cursor* m_pArrow = nullptr;
  SDL_Cursor* m_pWait = nullptr;
  uint32_t m_nInjectEvent = 0;
  // Injected records other than mouse input wait here; an SDL user event keeps their place in order.
  std::deque<InputEvent> m_Injected;
};

// The virtual key of an SDL key (scancode and keycode as SDL gives them); 0 for keys without one.
int VirtualKeyFromSdl(int nScancode, int nKeycode);

}  // namespace plat
