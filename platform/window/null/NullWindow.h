// The headless window: a queue and nothing on screen; tests script input by posting messages.
#pragma once

#include <deque>
#include <memory>
#include <set>
#include <string>

#include "platform/window/Window.h"

namespace plat {

class NullWindowSystem final : public WindowSystem {
public:
  const char* GetName() const override { return "null"; }
  bool CreateMainWindow(const char* pszTitle, int nWidth, int nHeight, bool bFullScreen) override;
  void DestroyMainWindow() override;
  uintptr_t GetMainWindow() const override { return m_hWnd; }
  bool PeekMessage(WindowMessage& msg) override;
  void PostMessage(const WindowMessage& msg) override { m_Queue.push_back(msg); }
  bool IsKeyDown(int nVirtualKey) const override { return m_KeysDown.count(nVirtualKey) != 0; }

  // Scripted keyboard: tests hold keys down and let them go.
  void SetKeyDown(int nVirtualKey, bool bDown);

  static std::unique_ptr<WindowSystem> Create() { return std::make_unique<NullWindowSystem>(); }

private:
  uintptr_t m_hWnd = 0;
  std::deque<WindowMessage> m_Queue;
  std::set<int> m_KeysDown;
};

}  // namespace plat
