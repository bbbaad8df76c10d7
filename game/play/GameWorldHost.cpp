// Fills the world's host from the bar, the signs, the tips, the play state, the action manager and the goals.
#include "game/play/GameWorldHost.h"

#include "game/interface/Bar.h"
#include "game/interface/BarMenus.h"
#include "game/interface/SignBase.h"
#include "game/interface/SignMgr.h"
#include "game/interface/TopBar.h"
#include "game/play/ActionMgr.h"
#include "game/play/Goal.h"
#include "game/play/GoalKinds.h"
#include "game/play/GoalMgr.h"
#include "game/play/PlayState.h"
#include "game/screens/TipMgr.h"
#include "game/world/WorldHost.h"

namespace {

// Forwards each CWorldHost call to the game's bar, sign, tip, play-state, action and goal
// functions. It holds no state of its own, and every method reads or writes globals at call time.
class CGameWorldHost final : public CWorldHost {
public:
  // The constexpr default constructor lets the global below be constinit. It is therefore
  // constant-initialised and usable before any dynamic initialisation runs.
  constexpr CGameWorldHost() = default;

  void RequestBarReopen() override { ::RequestBarReopen(); }
  void RedrawBarTabs() override { ::RedrawBarTabs(); }
  void RedrawTopBar() override { ::RedrawTopBar(); }
  // pPlace is filled only when the tab exists. A missing tab returns false and leaves pPlace
  // untouched.
  bool GetBarTabPlace(int32_t nTab, BarTabPlace* pPlace) override {
    const BarTab* pTab = ::GetBarTab(nTab);
    if (pTab == nullptr)
      return false;
    pPlace->x = pTab->x;
    pPlace->nKind = pTab->nKind;
    pPlace->bCurrent = ::IsCurrentBarTab(pTab);
    return true;
  }
  void FlashBarTab(int32_t nTab) override {
    BarTab* pTab = ::GetBarTab(nTab);
    int32_t x = 0;
    int32_t y = 0;
    // Tabs of kind 0 get neither splash nor flash. The white splash also needs a header point, but
    // the flash does not.
    if (pTab != nullptr && pTab->nKind != 0) {
      if (::GetBarTabHeaderPoint(pTab, &x, &y))
        ::ShowWhiteBarSplash(x, y);
      ::FlashBarTab(pTab);
    }
  }
  void PlayBarResGetDoneSound() override { ::PlayBarResGetDoneSound(); }
  bool RequestBarMenu(int32_t nType, bool bLater) override { return ::RequestBarMenu(nType, bLater); }
  int32_t GetOpenBarMenuType() override { return ::GetOpenBarMenuType(); }

  CImage* LoadSignImage(const char* pszSet, int32_t nFrame, const char* pszFolder) override {
    return ::LoadSignImage(pszSet, nFrame, pszFolder);
  }
  int32_t GetSignKind() override { return ::GetSignKind(); }

  bool IsTutorial() override { return g_TipMgr.m_bTutorial; }
  // A high offer sets the 85 flag and any other sets the 70 flag. Nothing here clears either flag.
  void MarkOfferRefused(bool bHighOffer) override {
    if (bHighOffer)
      g_TipMgr.m_bOffer85Refused = true;
    else
      g_TipMgr.m_bOffer70Refused = true;
  }

  // Copies this frame's click, key and GUI-click flags out of the play state. With no play state
  // it returns false and leaves pInput untouched.
  bool GetPlayFrameInput(PlayFrameInput* pInput) override {
    const CPlayState* pPlay = g_pPlayState;
    if (pPlay == nullptr)
      return false;
    pInput->bMapLeftClick = pPlay->m_bMapLeftClick;
    pInput->bRightClick = pPlay->m_bRightClick;
    pInput->bKeyPress = pPlay->m_bKeyPress;
    pInput->bGuiClick = pPlay->m_bGuiClick;
    pInput->nGuiClickX = pPlay->m_nGuiClickX;
    pInput->nGuiClickY = pPlay->m_nGuiClickY;
    return true;
  }
  // Reports not loading whenever there is no play state.
  bool IsPlayLoading() override { return g_pPlayState != nullptr && g_pPlayState->m_bLoading; }
  int32_t GetPlaySubState() override { return ::GetPlaySubState(); }
  bool IsPlayLeftDownThisFrame() override { return ::IsPlayLeftDownThisFrame(); }
  // The find is posted as a play command with argument 0, not handled directly.
  void PostGnomeFound() override { PostPlayCommand(kPlayCmdGnomeFound, 0); }

  bool AddTimedCommand(int32_t nKind, int32_t nArg1, int32_t nArg2, int32_t nArg3, uint32_t uDelayMs) override {
    return g_ActionMgr.AddTimedCommand(nKind, nArg1, nArg2, nArg3, uDelayMs);
  }
  int32_t RemoveCommandsOfKind(int32_t nKind) override { return g_ActionMgr.RemoveCommandsOfKind(nKind); }

  bool AreRequiredGoalsMet() override { return g_GoalMgr.AreRequiredGoalsMet(); }
  bool AreRequiredGoalsMetExceptRent() override { return g_GoalMgr.AreRequiredGoalsMetExceptRent(); }

  CGoalBase* CreateGoal(int32_t nType) override { return ::CreateGoal(nType); }
  bool SetUpGoal(int32_t nType, int32_t nData1, int32_t nData2, int32_t nData3, CGoalBase* pGoal) override {
    return ::SetUpGoal(nType, nData1, nData2, nData3, pGoal);
  }
  // Goals made by CreateGoal are released here. Callers hand them back rather than deleting them.
  void DeleteGoal(CGoalBase* pGoal) override { delete pGoal; }
  // The goal methods below dereference pGoal, so it must be non-null.
  bool UpdateGoal(CGoalBase* pGoal, bool bPlaySounds) override { return pGoal->Update(bPlaySounds); }
  bool IsGoalMet(const CGoalBase* pGoal) override { return pGoal->IsMet(); }
  int32_t GetGoalType(const CGoalBase* pGoal) override { return pGoal->GetType(); }
  uint8_t* SaveGoal(const CGoalBase* pGoal, uint8_t* p, const uint8_t* pEnd) override { return pGoal->Save(p, pEnd); }
  const uint8_t* LoadGoal(CGoalBase* pGoal, const uint8_t* p, const uint8_t* pEnd) override {
    return pGoal->Load(p, pEnd);
  }
  uint32_t GetGoalRevealTimeMs(const CGoalBase* pGoal) override { return pGoal->m_nRevealTimeMs; }
  // Sets both the remaining reveal time and its start time. SetGoalRevealTimeLeftMs changes only
  // the remaining time and keeps the start.
  void SetGoalRevealTimeMs(CGoalBase* pGoal, uint32_t uLeftMs, uint32_t uStartMs) override {
    pGoal->m_nRevealTimeMs = uLeftMs;
    pGoal->m_nRevealTimeStartMs = uStartMs;
  }
  void SetGoalRevealTimeLeftMs(CGoalBase* pGoal, uint32_t uLeftMs) override { pGoal->m_nRevealTimeMs = uLeftMs; }
};

// Never destroyed before the program ends: the world's managers may still ask for it from their destructors.
constinit CGameWorldHost g_GameWorldHost;

}  // namespace

void InstallGameWorldHost() {
  SetWorldHost(&g_GameWorldHost);
}
