// The more-games panel.
#include "game/screens/MoreGames.h"

#include <new>

#include "Src/core/KivDeviceKind.h"
#include "Src/core/KivLog.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/FixedMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/Page.h"
#include "Src/runtime/PageMgr.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/base/GameUtils.h"
#include "game/base/MainWindow.h"
#include "platform/os/Clock.h"
#include "platform/window/Window.h"

CKivWap g_MoreGamesWap;
CKivGuiCtrlList g_MoreGamesGuiList;

namespace {

// Bars sit at z 5, below the buttons at z 10, so the buttons draw on top of the bars.
constexpr int32_t kBarZ = 5;
constexpr int32_t kButtonZ = 10;
constexpr int32_t kButtonRowLift = 4;
// The pause that lets the pressed button show before the panel goes: a sleep on the program's clock (the
// engine's DelayMs spins the processor for it).
constexpr uint32_t kCloseDelayMs = 100;

// Both flags go back to their starting values when the panel closes. Each update clears the close
// request again.
bool s_bCloseRequested = false;
int32_t s_nPending = 0;

// The control id doubles as the command id the button sends, which MoreGamesOnCommand then
// matches.
bool AddButton(int32_t nId, int32_t x, int32_t y, const char* pszSet) {
  return AddMainWindowButton(g_MoreGamesGuiList, &g_MoreGamesWap, nId, nId, x, y, kButtonZ, pszSet,
                             kMoreGamesButtonFlags) != nullptr;
}

}  // namespace

bool IsMoreGamesPanelOpen() {
  return g_MoreGamesWap.IsShared();
}

// Opening twice changes nothing and reports success. Without the top bar's picture, nothing is
// created and the result is false. If the shared scene fails to initialise, it is terminated again
// before returning false.
bool OpenMoreGamesPanel() {
  if (IsMoreGamesPanelOpen())
    return true;
  CImageMgr* pImages = g_Wap.m_pImageMgr;
  CImage* pTop = pImages != nullptr ? pImages->GetImage(kMoreGamesBarsSet, 1) : nullptr;
  // A screen that does not load the panel's pictures keeps itself as it is.
  if (pTop == nullptr) {
    LogPrintf("OpenMoreGamesPanel : no \"%s\" pictures on this screen\n", kMoreGamesBarsSet);
    return false;
  }
  if (!g_MoreGamesWap.InitShared(&g_Wap)) {
    g_MoreGamesWap.Term();
    return false;
  }
  g_MoreGamesGuiList.Init();
  CImage* pBottom = pImages->GetImage(kMoreGamesBarsSet, 2);
  // A height that is not positive means the picture is not loaded yet. The positions below need
  // the real heights.
  if (pTop->m_nHeight <= 0)
    pTop->Load();
  if (pBottom != nullptr && pBottom->m_nHeight <= 0)
    pBottom->Load();
  const KivRect& view = g_GameViewRect;
  const int32_t nBottomHeight = pBottom != nullptr ? pBottom->m_nHeight : 0;
  // The top bar's centre is half its height below the view's top, so its upper edge meets the
  // view's top. The bottom bar's lower edge sits one pixel below the view's bottom.
  if (CSprite* p = g_MoreGamesWap.m_pDynamicMgr->CreateSpriteWithLogicName("DoNothing", 0, 512,
                                                                           view.nTop + pTop->m_nHeight / 2, kBarZ, 0))
    p->SetImageSetByName(kMoreGamesBarsSet, 1);
  if (CSprite* p = g_MoreGamesWap.m_pDynamicMgr->CreateSpriteWithLogicName(
          "DoNothing", 0, 512, view.nBottom - nBottomHeight / 2 + 1, kBarZ, 0))
    p->SetImageSetByName(kMoreGamesBarsSet, 2);
  // The buttons straddle x 512: at 262 and 762 on a phone, or at 312 and 712 elsewhere. They are
  // offset kButtonRowLift from the bottom bar's centre line.
  const int32_t w = GetDeviceKind() == kDeviceKindPhone ? kMoreGamesPhoneSpread : kMoreGamesSpread;
  const int32_t y = view.nBottom - nBottomHeight / 2 + kButtonRowLift;
  AddButton(kMoreGamesFacebookId, 512 - w / 2, y, kMoreGamesFacebookSet);
  AddButton(kMoreGamesExitId, 512 + w / 2, y, kMoreGamesExitSet);
  return true;
}

// Controls are reset first, and sprites are cleared only while the scene is still valid. Then the
// scene is terminated and the control list emptied. This is safe to call when the panel is already
// closed.
void CloseMoreGamesPanel() {
  g_MoreGamesGuiList.Reset();
  if (g_MoreGamesWap.IsValid()) {
    g_MoreGamesWap.m_pFixedMgr->RemoveAll();
    g_MoreGamesWap.m_pDynamicMgr->Clear();
  }
  g_MoreGamesWap.Term();
  g_MoreGamesGuiList.Clear();
  s_bCloseRequested = false;
  s_nPending = 0;
}

bool UpdateMoreGamesPanel() {
  if (!IsMoreGamesPanelOpen())
    return false;
  g_MoreGamesGuiList.Update();
  DrawMoreGamesPanel();
  s_bCloseRequested = false;
  return true;
}

// Skipped during a mode change or when either scene is not valid. The fixed layer is flushed even
// if BeginDrawing fails, and in that case the drawing state goes back to idle. Otherwise the main
// scene's sprites are drawn first and the panel's sprites are stepped and drawn over them.
void DrawMoreGamesPanel() {
  if (!IsMoreGamesPanelOpen() || !g_Wap.IsValid() || g_Wap.m_bModeChange || !g_MoreGamesWap.IsValid())
    return;
  const bool bBegun = g_Wap.BeginDrawing();
  CVirtPage* pScreen = g_Wap.m_pPageMgr->m_pScreenPage;
  CVirtPage* pBackground = g_Wap.m_pPageMgr->m_pBackgroundPage;
  if (bBegun && pBackground != nullptr)
    pBackground->Draw();
  g_Wap.m_pFixedMgr->DrawAndFlush(pScreen, pBackground);
  if (!bBegun) {
    g_Wap.m_nDrawingState = kWapDrawIdle;
    return;
  }
  g_Wap.m_pDynamicMgr->Draw(pScreen);
  g_MoreGamesWap.m_pDynamicMgr->Update(false);
  g_MoreGamesWap.m_pDynamicMgr->Draw(pScreen);
  g_Wap.EndDrawing();
}

// One last update lets the pressed button show, then there is a pause and the panel closes. The
// Facebook command is posted only after the close, so its handler finds the panel gone.
bool MoreGamesOnCommand(int32_t nId) {
  if (!IsMoreGamesPanelOpen())
    return false;
  if (nId != kMoreGamesExitId && nId != kMoreGamesFacebookId)
    return false;
  UpdateMoreGamesPanel();
  plat::SleepMs(kCloseDelayMs);
  CloseMoreGamesPanel();
  if (nId == kMoreGamesFacebookId)
    PostGameCommand(kCmdFacebookPage);
  return true;
}
