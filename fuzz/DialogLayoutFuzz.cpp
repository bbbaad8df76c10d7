// Dialog layouts of any bytes read or fail cleanly; a layout that reads runs through clicks, keys and typing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/window/Dialog.h"
#include "platform/window/DialogLayout.h"

namespace {

// Ends on OK and Cancel, as real procedures do, and touches every control's state on the way.
intptr_t Proc(plat::Dialog& dlg, uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
  if (nMsg != plat::WM_COMMAND)
    return nMsg == plat::WM_INITDIALOG ? 1 : 0;
  const int nId = static_cast<int16_t>(plat::LoWord(wParam));
  (void)dlg.GetDlgItemText(nId);
  (void)dlg.GetDlgItemInt(nId, nullptr, true);
  if (nId == plat::IDOK || nId == plat::IDCANCEL)
    dlg.EndDialog(nId);
  return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  const std::string_view text(reinterpret_cast<const char*>(pData), nSize);
  plat::DialogLayout layout;
  std::string sError;
  if (!plat::ParseDialogLayout(text, layout, &sError)) {
    if (sError.empty())
      std::abort();  // a refusal always says why
    return 0;
  }
  if (layout.nWidth < 1 || layout.controls.size() > plat::kMaxDialogControls)
    std::abort();
  plat::Dialog dlg(layout, &Proc, 0);
  dlg.Init();
  // Input drawn from the same bytes: each one a click, a key or a character.
  const int kKeys[] = {plat::VK_TAB,    plat::VK_SPACE, plat::VK_DOWN, plat::VK_UP, plat::VK_BACK,
                       plat::VK_DELETE, plat::VK_HOME,  plat::VK_END,  plat::VK_F4, plat::VK_NEXT};
  for (size_t i = 0; i < nSize && i < 512 && !dlg.IsEnded(); ++i) {
    const uint8_t b = pData[i];
    if (dlg.GetControlCount() > 0 && (b & 3) == 0) {
      const plat::Rect rc = dlg.GetControlRect(b % dlg.GetControlCount());
      dlg.OnMouseDown(rc.nLeft + rc.Width() / 2, rc.nTop + (b >> 4));
      dlg.OnMouseUp(rc.nLeft + rc.Width() / 2, rc.nTop + (b >> 4));
    } else if ((b & 3) == 1) {
      dlg.OnKeyDown(kKeys[(b >> 2) % std::size(kKeys)], (b & 0x80) != 0, false, false);
    } else {
      dlg.OnText(std::string_view(reinterpret_cast<const char*>(pData + i), std::min<size_t>(4, nSize - i)));
    }
  }
  (void)dlg.GetControlStates();
  return 0;
}
