// The game manager over the headless back ends with the scene up, the game's logics registered, the DejaVu
// faces as the game's fonts and the pictures and sounds of the archive the build packs: the screens and
// dialogs run here as in the program, on a fake clock, their posted messages delivered by the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezMgr.h"
#include "Src/graphics/KivText.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/SoundMgr.h"
#include "game/base/GameFrame.h"
#include "game/play/LogicRegistry.h"
#include "game/screens/DialogBase.h"
#include "game/screens/DialogParams.h"
#include "game/screens/MoreGames.h"
#include "game/screens/StateMgr.h"
#include "platform/os/Random.h"
#include "tests/game/management/GameMgrSceneFixture.h"

namespace kivtest {

inline constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kDejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// One message as the window received it, and the state that was current when it was delivered.
struct Delivered {
  uint32_t nMsg = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
  int32_t nStateType = 0;
};

class ScreensTest : public GameMgrSceneTest {
protected:
  void SetUp() override {
    GameMgrSceneTest::SetUp();
    m_Mgr.m_sGfxBackend = SceneGfxBackend();
    ASSERT_NO_FATAL_FAILURE(StartScene(1024, 768));
    ASSERT_GT(RegisterLogicsInto(g_Wap.m_pLogicMgr), 0);
    for (const char* pszName : {"Body", "Menu"})
      ASSERT_NE(m_Fonts.LoadFont(kDejaVuSans, pszName, false, 0, false, 3000), nullptr);
    for (const char* pszName : {"Title", "Primary"})
      ASSERT_NE(m_Fonts.LoadFont(kDejaVuSansBold, pszName, false, 0, false, 3000), nullptr);
    m_pOldFonts = g_pTextFonts;
    g_pTextFonts = &m_Fonts;
    ASSERT_TRUE(g_RezMgr.Open(VELLACOR_COMMON_REZ));
    CKivRezDir* pRoot = g_RezMgr.GetRootDir();
    ASSERT_GT(g_Wap.m_pImageMgr->AddImageSetsFromRezDir(pRoot->FindDir("GAME_IMAGES"), "GAME", "_"), 0);
    g_Wap.m_pSoundMgr->AddSoundsFromRezDir(pRoot->FindDir("GAME_SOUNDS"), "GAME", "_");
    g_StateMgr.Term();
    g_StateMgr.Init(nullptr);
    g_GameViewRect = {0, 0, 1023, 767};
    g_LastDialogButton = 0;
    g_GenericDialogHeaderStyle = 0;
    g_GenericDialogBodyStyle = 0;
    // Not 0, so that the time a dialog takes back is seen.
    g_GameTime = 5000;
    // The program's generator starts alike in every test: the title's twinkles and the other chance pictures
    // do not hang on what ran or was loaded before.
    plat::SeedRandom(1);
    TakeCommands();
  }

  // The graphics back end the scene draws through: a test that compares no pixels draws nothing.
  virtual const char* SceneGfxBackend() const { return "memory"; }

  void TearDown() override {
    CloseMoreGamesPanel();
    g_StateMgr.Term();
    g_pTextFonts = m_pOldFonts;
    g_RezMgr.CloseAll();
    GameMgrSceneTest::TearDown();
  }

  // Delivers what was posted as the game window does: commands to the manager, whose first stop is the
  // current state. Every message is kept; a close is only noted.
  void Pump() {
    plat::WindowMessage msg;
    while (m_pSystem->PeekMessage(msg)) {
      m_Delivered.push_back({msg.nMsg, msg.wParam, msg.lParam, GetCurrentStateType()});
      if (msg.nMsg == plat::WM_COMMAND)
        m_Mgr.OnCommand(0, static_cast<int32_t>(msg.wParam), msg.lParam);
    }
  }

  // Frames of the manager's own step on the fake clock, each followed by its messages.
  void Frames(int nCount, uint32_t nMs = 20) {
    for (int i = 0; i < nCount; ++i) {
      m_Clock.Advance(nMs);
      m_Mgr.OnFrame();
      Pump();
    }
  }

  // Runs frames until the open dialog takes input (at most two seconds).
  bool RunUntilInteractive() {
    for (int i = 0; i < 100; ++i) {
      if (auto* pDialog = dynamic_cast<CDialogBaseState*>(g_StateMgr.GetCurState());
          pDialog != nullptr && pDialog->IsInteractive())
        return true;
      Frames(1);
    }
    return false;
  }

  // Runs frames until no dialog is open (at most two seconds).
  bool RunUntilClosed() {
    for (int i = 0; i < 100 && g_StateMgr.GetSuspendedState() != nullptr; ++i)
      Frames(1);
    return g_StateMgr.GetSuspendedState() == nullptr;
  }

  // A left click at a screen point through the manager.
  void Click(int32_t x, int32_t y) {
    m_Mgr.OnMouseMove(0, x, y);
    m_Mgr.OnLButtonDown(1, x, y);
    m_Mgr.OnLButtonUp(0, x, y);
  }

  // Whether a message was delivered, and what was current then.
  bool WasDelivered(uint32_t nMsg, uintptr_t wParam, intptr_t lParam, int32_t* pStateType = nullptr) const {
    for (const Delivered& d : m_Delivered)
      if (d.nMsg == nMsg && d.wParam == wParam && d.lParam == lParam) {
        if (pStateType != nullptr)
          *pStateType = d.nStateType;
        return true;
      }
    return false;
  }

  CKivText m_Fonts;
  CKivText* m_pOldFonts = nullptr;
  std::vector<Delivered> m_Delivered;
};

}  // namespace kivtest
