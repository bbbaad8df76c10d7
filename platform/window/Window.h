// The window system: one window and an engine-owned message queue.
#pragma once

#include <cstdint>
#include <memory>

namespace plat {

// One message of the queue, in the shape the engine's window procedure takes.
struct WindowMessage {
  uintptr_t hWnd = 0;
  uint32_t nMsg = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

class WindowSystem {
public:
  virtual ~WindowSystem() = default;
  virtual const char* GetName() const = 0;

  virtual bool CreateMainWindow(const char* pszTitle, int nWidth, int nHeight, bool bFullScreen) = 0;
  virtual void DestroyMainWindow() = 0;
  virtual uintptr_t GetMainWindow() const = 0;

  // Takes the next message; false when the queue is empty.
  virtual bool PeekMessage(WindowMessage& msg) = 0;
  virtual void PostMessage(const WindowMessage& msg) = 0;

  // The key's state at this moment, not as queued messages saw it; codes as kKey* below.
  virtual bool IsKeyDown(int nVirtualKey) const { return false; }
};

// Virtual key codes the engine asks about directly.
inline constexpr int kKeyLeftShift = 0xA0;
inline constexpr int kKeyRightShift = 0xA1;

// Environment variable naming the back end ("null" runs headless).
inline constexpr const char* kWindowBackendEnv = "VELLACOR_WINDOW";

// pszName null or empty: the environment's choice, else the preferred back end. Null for an unknown name.
std::unique_ptr<WindowSystem> CreateWindowSystem(const char* pszName);

}  // namespace plat
