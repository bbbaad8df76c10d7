// The bottom bar as code outside the interface sees it in tests: every menu type without a built kind opens
// a do-nothing menu on its tab, and the commands posted to the game window (deferred menu requests, tab
// clicks) are read back in order.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "game/interface/Bar.h"
#include "game/interface/BarMenuBase.h"
#include "game/interface/BarMenus.h"
#include "game/play/GameApp.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"
#include "platform/window/WindowTypes.h"

namespace kivtest {

// A menu that does nothing: it opens on any type, keeps the tab it was built with, and its Update
// always returns 1.
class CProbeBarMenu : public CBarMenuBase {
public:
  explicit CProbeBarMenu(int32_t nTab) : m_nTab(nTab) {}
  // Stores the type and reports success for every type.
  bool Open(int32_t nType) override {
    m_nType = nType;
    return true;
  }
  void Close() override { Reset(); }
  int32_t GetTab() override { return m_nTab; }
  void Redraw() override {}
  int32_t Update() override { return 1; }
  // Counts reopens in s_nReopens, which the BarProbe constructor sets back to zero.
  bool Reopen() override {
    ++s_nReopens;
    return true;
  }

  static inline int32_t s_nReopens = 0;

private:
  int32_t m_nTab;
};

// Takes the tab from the type's kind row; a type with no row gets tab 0.
template <int32_t nType>
CBarMenuBase* MakeProbeBarMenu() {
  const BarMenuKindRow* pRow = FindBarMenuKindRow(nType);
  return new CProbeBarMenu(pRow != nullptr ? pRow->nTab : 0);
}

class BarProbe {
public:
  // Installs the probe makers for the listed types, keeping each old maker, then makes a null
  // window system and a 1024 by 768 popup to serve as the game window. If no system can be made it
  // returns with the makers still installed, and TakeCommands then yields nothing.
  BarProbe() {
    ResetBar();
    CProbeBarMenu::s_nReopens = 0;
    Install<1, 2, 3, 6, 7, 9, 10, 11, 12, 13, 15, 16, 17, 18, 20, 21, 26, 27, 28, 35, 36, 38, 39>();
    m_pSystem = plat::CreateWindowSystem("null");
    if (m_pSystem == nullptr)
      return;
    plat::SetActiveWindowSystem(m_pSystem.get());
    plat::WindowClass wc;
    wc.sClassName = "BarProbe";
    wc.pfnProc = &Proc;
    m_pSystem->RegisterClass(wc);
    plat::WindowDesc desc;
    desc.sClassName = "BarProbe";
    desc.nWidth = 1024;
    desc.nHeight = 768;
    desc.nStyle = plat::WS_POPUP;
    // The game window handle is saved so the destructor can restore it.
    m_hSavedWnd = g_GameWnd.m_hWnd;
    g_GameWnd.m_hWnd = m_pSystem->CreateWindow(desc);
  }
  // Restores the makers in the order they were saved, and restores the game window handle and
  // clears the active system only when a window system was made.
  ~BarProbe() {
    ResetBar();
    for (const auto& [nType, pfnMake] : m_Saved)
      SetBarMenuMaker(nType, pfnMake);
    if (m_pSystem != nullptr) {
      g_GameWnd.m_hWnd = m_hSavedWnd;
      plat::SetActiveWindowSystem(nullptr);
    }
  }
  BarProbe(const BarProbe&) = delete;
  BarProbe& operator=(const BarProbe&) = delete;

  // The WM_COMMANDs posted since the last call, as (id, parameter).
  std::vector<std::pair<uintptr_t, intptr_t>> TakeCommands() {
    std::vector<std::pair<uintptr_t, intptr_t>> commands;
    plat::WindowMessage msg;
    // Drains the whole queue and drops messages other than WM_COMMAND, so each call sees only what
    // was posted since the previous call.
    while (m_pSystem != nullptr && m_pSystem->PeekMessage(msg))
      if (msg.nMsg == plat::WM_COMMAND)
        commands.emplace_back(msg.wParam, msg.lParam);
    return commands;
  }

private:
  static intptr_t Proc(uintptr_t hWnd, uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
    return plat::GetActiveWindowSystem()->DefWindowProc(hWnd, nMsg, wParam, lParam);
  }
  // Fold expression: for each type in list order, stores the maker that SetBarMenuMaker returns
  // alongside the type.
  template <int32_t... nTypes>
  void Install() {
    (m_Saved.emplace_back(nTypes, SetBarMenuMaker(nTypes, &MakeProbeBarMenu<nTypes>)), ...);
  }

  std::vector<std::pair<int32_t, BarMenuMaker>> m_Saved;
  std::unique_ptr<plat::WindowSystem> m_pSystem;
  plat::WindowHandle m_hSavedWnd = 0;
};

}  // namespace kivtest
