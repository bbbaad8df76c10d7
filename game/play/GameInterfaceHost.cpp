// Fills the interface's host from the running play state, the tips, the game's window, the dialogs and the
// level's analytics.
#include "game/play/GameInterfaceHost.h"

#include "game/interface/InterfaceHost.h"
#include "game/play/GameApp.h"
#include "game/play/Goal.h"
#include "game/play/GoalMgr.h"
#include "game/play/PlayAnalytics.h"
#include "game/play/PlayState.h"
#include "game/screens/DialogParams.h"
#include "game/screens/StateMgr.h"
#include "game/screens/TalkTestMenu.h"
#include "game/screens/TipMgr.h"

namespace {

class CGameInterfaceHost final : public CInterfaceHost {
public:
  // The constructor is constexpr so that the constinit host below can be built at compile time,
  // before any dynamic initializer might ask for it.
  constexpr CGameInterfaceHost() = default;

  // Each play-state query and action checks g_pPlayState for null first, so the interface may call
  // them while no play run exists; they then answer false or do nothing.
  bool IsPlayRunning() override { return g_pPlayState != nullptr; }
  bool IsBarOff() override { return g_pPlayState != nullptr && g_pPlayState->m_bBarOff; }
  void RunPlayStateOnce() override {
    if (g_pPlayState != nullptr)
      g_pPlayState->Update();
  }
  void MarkPlayReplay() override {
    if (g_pPlayState == nullptr)
      return;
    // In developer mode a replay also raises the three developer flags; outside it only m_bReplay
    // is set.
    if (g_pPlayState->m_bDevMode) {
      g_pPlayState->m_bDevFlag1 = true;
      g_pPlayState->m_bDevFlag2 = true;
      g_pPlayState->m_bDevFlag3 = true;
    }
    g_pPlayState->m_bReplay = true;
  }
  void MarkUseJumpstart() override {
    if (g_pPlayState != nullptr)
      g_pPlayState->m_bUseJumpstart = true;
  }
  void SpawnResourceSplash(int32_t x, int32_t nFrame) override { ::SpawnResourceSplash(x, nFrame); }
  CSprite* ShowTipArrowAt(int32_t x, int32_t y, int32_t nDirection, int32_t nKeep, uint32_t nDelayMs) override {
    return ::ShowTipArrowAt(x, y, nDirection, nKeep, nDelayMs);
  }

  plat::WindowHandle GetGameWindow() override { return g_GameWnd.m_hWnd; }
  bool IsTitleScreen() override { return g_StateMgr.GetCurStateKind() == kStateIdTitle; }
  bool IsTalkTestMenuOpen() override { return ::IsTalkTestMenuOpen(); }
  bool ShowOkMessageDialog(const char* pszHeaderKey, const char* pszBodyKey, int32_t nResultParam) override {
    return ::ShowMessageDialog(pszHeaderKey, pszBodyKey, nResultParam, kDialogButtonOk, 0);
  }
  void SetGenericDialogBodyStyle(int32_t nStyle) override { g_GenericDialogBodyStyle = nStyle; }

  void AddWorldPointsSpent(int32_t nPoints) override { g_LevelAnalytics.nWorldPointsSpent += nPoints; }
  void TrackWorldPointConversion() override { ::TrackWorldPointConversion(); }
  void TrackPartnershipTabClicked() override { ::TrackPartnershipTabClicked(); }

  void UpdateGoals() override { g_GoalMgr.Update(); }
  // Answers the manager's raw count; slots are still read through GoalAt, which bounds by
  // kMaxGoals and not by this count.
  int32_t GetGoalCount() override { return g_GoalMgr.m_nCount; }
  int32_t CountVisibleGoals() override { return g_GoalMgr.CountVisibleGoals(); }
  // False when the slot is out of range or holds no goal, and then pSlot is left untouched.
  bool GetGoalSlot(int32_t nSlot, GoalSlot* pSlot) override {
    const CGoalBase* pGoal = GoalAt(nSlot);
    if (pGoal == nullptr)
      return false;
    pSlot->nType = pGoal->GetType();
    pSlot->bConcealed = pGoal->m_bConcealed;
    pSlot->bOptional = pGoal->m_bOptional;
    pSlot->bMet = pGoal->IsMet();
    return true;
  }
  bool GetGoalText(int32_t nSlot, std::string* pText) override {
    const CGoalBase* pGoal = GoalAt(nSlot);
    // The && short-circuits, so GetText is never called on a null goal; the answer is false either
    // for no goal or for GetText's own false.
    return pGoal != nullptr && pGoal->GetText(pText);
  }
  bool GetGoalMiniText(int32_t nSlot, std::string* pText) override {
    const CGoalBase* pGoal = GoalAt(nSlot);
    return pGoal != nullptr && pGoal->GetMiniText(pText);
  }
  bool IsOptionalBonusEarned() override { return g_GoalMgr.m_bOptionalBonusEarned; }
  int32_t GetGoalsText(std::string* pLine1, std::string* pLine2) override {
    return g_GoalMgr.GetGoalsText(pLine1, pLine2);
  }

private:
  // Out-of-range slots, e.g. -1 or kMaxGoals, give null without touching the array; a slot inside
  // the range may still hold null.
  static const CGoalBase* GoalAt(int32_t nSlot) {
    return nSlot >= 0 && nSlot < kMaxGoals ? g_GoalMgr.m_apGoals[nSlot] : nullptr;
  }
};

// Never destroyed before the program ends: the interface's managers may still ask for it from their destructors.
constinit CGameInterfaceHost g_GameInterfaceHost;

}  // namespace

// Hands over the address of the file's static host, which stays valid for the rest of the program.
void InstallGameInterfaceHost() {
  SetInterfaceHost(&g_GameInterfaceHost);
}
