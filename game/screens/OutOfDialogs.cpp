// The "out of" dialogs: out of time and out of energy sell a refill through the store, out of lives fills the
// lives and closes by itself once a life is back.
#include <algorithm>

#include "Src/core/KivTime.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivWap.h"
#include "game/base/EnergyMgr.h"
#include "game/base/GameStats.h"
#include "game/base/LevelMgr.h"
#include "game/base/LevelTimer.h"
#include "game/base/MainWindow.h"
#include "game/base/NumberSprites.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/screens/DialogParams.h"
#include "game/screens/Dialogs.h"
#include "game/screens/MenuDialogs.h"
#include "game/screens/StateMgr.h"
#include "game/screens/StoreCredits.h"
#include "game/screens/StoreDialogs.h"
#include "game/screens/StoreMgr.h"
#include "game/world/SoundCues.h"

namespace {

constexpr const char* kCloseCornerSet = "GAME_STORE_BUTTONS_CLOSE";
constexpr int32_t kCloseCornerDx = 18;
constexpr int32_t kCloseCornerY = 19;
constexpr int32_t kCountdownDz = 10;
// The statistics counter of the level-timer refills.
constexpr int32_t kStatTimeRefills = 34;
constexpr int32_t kCheapPriceInCents = 99;

// The Buy button's picture: the 99-cent one when the item costs exactly that, else the plain one.
const char* BuyButtonSet(const char* pszItem, const char* pszCheap, const char* pszOther) {
  // An item missing from the store also gets the plain picture.
  const CStoreItem* pItem = FindStoreItemByName(pszItem);
  return pItem != nullptr && pItem->m_nPriceInCents == kCheapPriceInCents ? pszCheap : pszOther;
}

// Milliseconds from now to a time in seconds since 1601; 0 when none is pending or it has passed.
int32_t MsUntil(int64_t nDueSeconds) {
  if (nDueSeconds <= 0)
    return 0;
  const int64_t nLeft = nDueSeconds - static_cast<int64_t>(GetSystemTimeSeconds());
  return static_cast<int32_t>(std::clamp<int64_t>(nLeft, 0, INT32_MAX / 1000) * 1000);
}

// A countdown in the dialog's own scene, riding in its group at the offset from the pane's centre.
CSpriteTimeNum* AddCountdown(CDialogBaseState& dialog, const char* pszImageSet, int32_t dx, int32_t dy) {
  // The target is set before the create call, so the number goes into the dialog's own sprite
  // manager rather than the main scene.
  g_TimeNumberSpriteTargetPage = dialog.GetScene()->m_pDynamicMgr;
  CSpriteTimeNum* pNumber = CreateSpriteTimeNum(kOutOfCountdownId, pszImageSet, kSpriteNumCentred, kDialogFrameZ);
  if (pNumber == nullptr)
    return nullptr;
  dialog.GetGroup().AddSpriteTimeNum(pNumber, dx, dy, kCountdownDz, true, true);
  return pNumber;
}

void ShowCountdown(CSpriteTimeNum* pNumber, int32_t nMs) {
  if (pNumber == nullptr)
    return;
  pNumber->m_nValue = nMs;
  pNumber->UpdateDigits();
}

// Setting kSpriteNumMoney also freezes the countdown, because both Update methods stop refreshing
// a number with this flag set.
void HideCountdownDigits(CSpriteTimeNum* pNumber) {
  if (pNumber == nullptr)
    return;
  pNumber->m_uNumFlags |= kSpriteNumMoney;
  pNumber->UpdateDigits();
}

}  // namespace

// One refill adds exactly one to counter 34 in each of the game, level and award statistics.
void RefillLevelTimer() {
  g_LevelMgr.ResetLevelTime();
  for (CGameStats* pStats : {&g_GameStats, &g_LevelStats, &g_AwardStats})
    ++pStats->m_anCounters[kStatTimeRefills];
}

// ---- out of time

bool CDialogOutOfTimeState::BuildControls() {
  SendOpenEvent("ProjectExtension");
  const int32_t w = GetPaneWidth();
  const int32_t h = GetPaneHeight();
  // The end-level button and the corner close both send Cancel. Only the end-level picture depends
  // on g_bEndLevelWithoutContinue.
  const char* pszEndSet = g_bEndLevelWithoutContinue ? "DIALOGS_OUTOFTIME_BUTTONS_ENDLEVELNOCONTINUE"
                                                     : "DIALOGS_OUTOFTIME_BUTTONS_ENDLEVELCONTINUE";
  if (!AddButton(kOutOfIdBuy, w / 2, h - 150,
                 BuyButtonSet("TimerRefill", "DIALOGS_OUTOFTIME_BUTTONS_BUY99", "DIALOGS_OUTOFTIME_BUTTONS_BUYNOW"),
                 false, kDialogButtonFlags) ||
      !AddButton(kDialogButtonCancel, w / 2, h - 46, pszEndSet, false, kDialogButtonFlags) ||
      !AddButton(kDialogButtonCancel, w - kCloseCornerDx, kCloseCornerY, kCloseCornerSet, false, kDialogButtonFlags))
    return false;
  AddDialogTextKeyItem("KIS_PURCHASE_REFILL_THE_METER", 3, 0x800, {35, 187, 535, 230});
  return true;
}

bool CDialogOutOfTimeState::OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) {
  // A refused purchase plays the bad-click sound. Either way the dialog stays open, and the refill
  // happens only when kCmdStoreGrant arrives.
  if (nId == kOutOfIdBuy) {
    if (!BuyItem(FindStoreItemByName("TimerRefill")))
      PlayBadClickSound();
    return true;
  }
  if (nId == kCmdStoreGrant) {
    // The item is credited once; the rest is what the level's clock shows.
    GrantStoreItem("TimerRefill", 0, 1);
    RefillLevelTimer();
    return true;
  }
  return CDialogStoreBaseState::OnCommand(nCode, nId, lParam);
}

// ---- out of lives

void CDialogOutOfLivesState::Reset() {
  // The countdown pointer is dropped before the base reset, so a reused state never refreshes a
  // sprite from an earlier showing.
  m_pCountdown = nullptr;
  m_bLifeBack = false;
  CDialogBaseState::Reset();
}

bool CDialogOutOfLivesState::BuildControls() {
  const int32_t w = GetPaneWidth();
  const int32_t h = GetPaneHeight();
  if (!AddButton(kOutOfIdBuy, w / 2, h - 80, "DIALOGS_OUTOFLIVES_BUTTONS_BUY99", false, kDialogButtonFlags) ||
      !AddButton(kDialogButtonCancel, w - kCloseCornerDx, kCloseCornerY, kCloseCornerSet, false, kDialogButtonFlags))
    return false;
  m_pCountdown = AddCountdown(*this, "DIALOGS_OUTOFLIVES_NUMBERS", -10, -55);
  // The time to the next life shows only while regeneration has started (m_nRegenStart non-zero).
  // Otherwise it shows 0.
  ShowCountdown(m_pCountdown, g_LivesMgr.m_nRegenStart != 0 ? MsUntil(g_LivesMgr.m_nNextLife) : 0);
  AddDialogTextKeyItem("KIS_PURCHASE_FULL_SET_OF_LIVES", 3, 0x800, {25, 240, 530, 300});
  return true;
}

bool CDialogOutOfLivesState::Update() {
  // m_bLifeBack makes the first interactive frame with a life post Cancel only once. The countdown
  // is frozen at the same time.
  if (g_LivesMgr.m_nLives > 0 && !m_bLifeBack && IsInteractive()) {
    m_bLifeBack = true;
    PostGameCommand(kDialogButtonCancel);
    HideCountdownDigits(m_pCountdown);
  }
  if (m_pCountdown != nullptr && (m_pCountdown->m_uNumFlags & kSpriteNumMoney) == 0)
    ShowCountdown(m_pCountdown, g_LivesMgr.m_nRegenStart != 0 ? MsUntil(g_LivesMgr.m_nNextLife) : 0);
  m_CtrlList.Update();
  RedrawDialog();
  return true;
}

bool CDialogOutOfLivesState::OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) {
  // Refill sets the lives to their maximum and clears both regeneration times, so the lives
  // manager counts nothing down. It also sets m_bLifeBack, so Update does not post a second
  // Cancel.
  if (nId == kOutOfIdBuy) {
    // There is no lives item to pay for: Refill fills them.
    g_LivesMgr.m_nLives = g_LivesMgr.m_nMaxLives;
    g_LivesMgr.m_nRegenStart = 0;
    g_LivesMgr.m_nNextLife = 0;
    m_bLifeBack = true;
    HideCountdownDigits(m_pCountdown);
    Close(nId);
    return true;
  }
  return CDialogBaseState::OnCommand(nCode, nId, lParam);
}

// ---- out of energy

void CDialogOutOfEnergyState::Reset() {
  m_pCountdown = nullptr;
  CDialogStoreBaseState::Reset();
}

bool CDialogOutOfEnergyState::BuildControls() {
  SendOpenEvent("Energy");
  const int32_t w = GetPaneWidth();
  const int32_t h = GetPaneHeight();
  if (!AddButton(
          kOutOfIdBuy, w / 2, h - 60,
          BuyButtonSet("EnergyRefill", "DIALOGS_OUTOFENERGY_BUTTONS_BUY99", "DIALOGS_OUTOFENERGY_BUTTONS_BUYNOW"),
          false, kDialogButtonFlags) ||
      !AddButton(kDialogButtonCancel, w - kCloseCornerDx, kCloseCornerY, kCloseCornerSet, false, kDialogButtonFlags))
    return false;
  m_pCountdown = AddCountdown(*this, "DIALOGS_OUTOFENERGY_NUMBERS", 0, -55);
  ShowCountdown(m_pCountdown, g_EnergyMgr.IsRegenTimerRunning() ? MsUntil(g_EnergyMgr.m_nNextRegen) : 0);
  AddDialogTextKeyItem("KIS_PRUCHASE_FULL_ENERGY", 3, 0x800, {0, 275, w, 335});
  return true;
}

bool CDialogOutOfEnergyState::Update() {
  // Once the energy covers the level's play cost, the countdown freezes for good. Until then it
  // shows the time to the next regeneration, or 0 while the timer is stopped.
  if (m_pCountdown != nullptr && (m_pCountdown->m_uNumFlags & kSpriteNumMoney) == 0) {
    if (g_EnergyMgr.m_nEnergy >= GetLevelPlayCost())
      HideCountdownDigits(m_pCountdown);
    else
      ShowCountdown(m_pCountdown, g_EnergyMgr.IsRegenTimerRunning() ? MsUntil(g_EnergyMgr.m_nNextRegen) : 0);
  }
  return CDialogStoreBaseState::Update();
}

bool CDialogOutOfEnergyState::OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) {
  if (nId == kOutOfIdBuy) {
    if (!BuyItem(FindStoreItemByName("EnergyRefill")))
      PlayBadClickSound();
    return true;
  }
  if (nId == kCmdStoreGrant) {
    // The credit fills the energy once; the dialog only settles the timer and the displays.
    GrantStoreItem("EnergyRefill", 0, 1);
    // The energy is read again after the credit, and the timer is stopped only when the energy is
    // full. A partial fill keeps regenerating.
    g_EnergyMgr.GetEnergy();
    if (g_EnergyMgr.m_nEnergy >= g_EnergyMgr.m_nMaxEnergy)
      g_EnergyMgr.StopRegenTimer();
    HideCountdownDigits(m_pCountdown);
    // When the progress map lies under this dialog, it is flagged dirty so its displays catch up
    // with the new energy.
    const CKivGameState* pBelow = g_StateMgr.GetSuspendedState();
    if (pBelow != nullptr && pBelow->GetType() == kStateIdProgress)
      g_bProgressMapDirty = true;
    return true;
  }
  return CDialogStoreBaseState::OnCommand(nCode, nId, lParam);
}
