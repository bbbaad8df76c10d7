// The headless window.
#include "platform/window/null/NullWindow.h"

namespace plat {

bool NullWindowSystem::CreateMainWindow(const char* pszTitle, int nWidth, int nHeight, bool bFullScreen) {
  if (m_hWnd != 0 || nWidth <= 0 || nHeight <= 0)
    return false;
  m_hWnd = 1;
  return true;
}

void NullWindowSystem::DestroyMainWindow() {
  m_hWnd = 0;
  m_Queue.clear();
}

bool NullWindowSystem::PeekMessage(WindowMessage& msg) {
  if (m_Queue.empty())
    return false;
  msg = m_Queue.front();
  m_Queue.pop_front();
  return true;
}

void NullWindowSystem::SetKeyDown(int nVirtualKey, bool bDown) {
  if (bDown)
    m_KeysDown.insert(nVirtualKey);
  else
    m_KeysDown.erase(nVirtualKey);
}

}  // namespace plat
