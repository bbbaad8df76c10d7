// Any sequence of input records (typed text of any bytes included) goes through the headless window's
// translation and a message loop with accelerators without faults.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/window/Window.h"

namespace {
// Lets the plain-function window procedure reach the system made for the current input; it is
// cleared before that system is destroyed on return.
plat::WindowSystem* g_pSystem = nullptr;
intptr_t Proc(uintptr_t hWnd, uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
  return g_pSystem->DefWindowProc(hWnd, nMsg, wParam, lParam);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  auto pSystem = plat::CreateWindowSystem("null");
  g_pSystem = pSystem.get();
  pSystem->RegisterClass({"C", &Proc, plat::CS_DBLCLKS, plat::IDC_ARROW});
  const plat::WindowHandle h = pSystem->CreateWindow({"C", "t", plat::WS_CAPTION, 0, 10, 10, 200, 150, nullptr});
  pSystem->ShowWindow(h, plat::SW_SHOWNORMAL);
  pSystem->RegisterTouchWindow(h, 0);
  const uintptr_t hAccel = pSystem->CreateAcceleratorTable(
      {{plat::FVIRTKEY, plat::VK_F5, 40066}, {plat::FVIRTKEY | plat::FCONTROL, 'X', 40003}});
  size_t i = 0;
  // Each record takes four bytes: kind and repeat bit from the first, X and Y as signed bytes
  // times four, and the fourth feeding button, key, wheel and touch id at once; fewer than four
  // trailing bytes are ignored.
  while (i + 4 <= nSize) {
    plat::InputEvent ev;
    ev.eKind = static_cast<plat::InputKind>(pData[i] % (static_cast<int>(plat::InputKind::TouchUp) + 1));
    ev.nX = static_cast<int8_t>(pData[i + 1]) * 4;
    ev.nY = static_cast<int8_t>(pData[i + 2]) * 4;
    ev.nButton = pData[i + 3] % 5;
    ev.nVirtualKey = pData[i + 3];
    ev.nWheel = static_cast<int8_t>(pData[i + 3]) * 3;
    ev.nTouchId = pData[i + 3] % 4;
    ev.bRepeat = (pData[i] & 0x80) != 0;
    i += 4;
    // A Text record then reads a length byte (0 to 15, e.g. 0x13 gives 3) and that many bytes, cut
    // at the input's end.
    if (ev.eKind == plat::InputKind::Text && i < nSize) {
      const size_t nLen = pData[i] % 16;
      ++i;
      ev.sText.assign(reinterpret_cast<const char*>(pData + i), std::min(nLen, nSize - i));
      i += ev.sText.size();
    }
    // The last byte used, whether of the record or its text, takes capture when its low three bits
    // are all set.
    if ((pData[i - 1] & 0x7) == 0x7)
      pSystem->SetCapture(h);
    pSystem->InjectInput(ev);
    plat::WindowMessage msg;
    // Every queued message is drained after each event, touch handles being read and closed before
    // translation and dispatch.
    while (pSystem->PeekMessage(msg)) {
      if (msg.nMsg == plat::WM_TOUCH) {
        plat::TouchInput in;
        pSystem->GetTouchInputInfo(msg.lParam, 1, &in);
        pSystem->CloseTouchInputHandle(msg.lParam);
      }
      pSystem->TranslateAccelerator(msg.hWnd, hAccel, msg);
      pSystem->TranslateMessage(msg);
      pSystem->DispatchMessage(msg);
    }
  }
  g_pSystem = nullptr;
  return 0;
}
