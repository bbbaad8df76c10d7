// The bottom bar's saved block restored from any bytes: a refused block leaves the bar reset with no menu, an
// accepted one gives a bar that saves a whole block again and takes its frame step and its queries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/interface/Bar.h"
#include "game/interface/BarMenuBase.h"
#include "game/interface/BarMenus.h"

namespace {

// A kind that opens without a scene, so the holder's record is read and the menu opened fresh.
class CFuzzBarMenu : public CBarMenuBase {
public:
  bool Open(int32_t nType) override {
    m_nType = nType;
    return true;
  }
  void Close() override { Reset(); }
  int32_t GetTab() override { return m_nType == 1 ? 1 : 6; }
  void Redraw() override {}
  int32_t Update() override { return 1; }
};

CBarMenuBase* MakeFuzzBarMenu() {
  return new CFuzzBarMenu();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  // Every kind opens as the scene-less one: the real kinds need a scene and would refuse to open.
  static const bool bKinds = [] {
    int32_t nRows = 0;
    const BarMenuKindRow* pRows = GetBarMenuKindRows(&nRows);
    for (int32_t i = 0; i < nRows; ++i)
      SetBarMenuMaker(pRows[i].nType, &MakeFuzzBarMenu);
    return true;
  }();
  (void)bKinds;
  const uint8_t* pEnd = RestoreBarState(pData, pData + nSize);
  if (pEnd == nullptr) {
    if (g_Bar.m_bStarted || g_Bar.m_Holder.pMenu != nullptr || g_Bar.m_Tabs.bLaidOut)
      std::abort();
    return 0;
  }
  if (pEnd < pData || pEnd > pData + nSize)
    std::abort();
  const size_t nRead = static_cast<size_t>(pEnd - pData);
  const size_t nWant = g_Bar.m_Holder.pMenu != nullptr ? 216 : 212;
  std::vector<uint8_t> saved(512);
  uint8_t* pSaved = SaveBarState(saved.data());
  if (nRead != nWant || pSaved != saved.data() + nWant)
    std::abort();
  UpdateBar();
  (void)GetCurrentBarTab();
  (void)GetCurrentBarTabKind();
  (void)IsCurrentBarTab(GetBarTab(3));
  ToggleBarMode();
  ResetBar();
  return 0;
}
