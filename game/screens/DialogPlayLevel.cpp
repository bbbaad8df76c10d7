// The play-level and progress-gate dialogs, and the energy countdown of the progress map.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "Src/core/KivNamedVars.h"
#include "Src/core/KivTextUtil.h"
#include "Src/core/KivTime.h"
#include "Src/runtime/KivWap.h"
#include "game/base/EnergyMgr.h"
#include "game/base/GameUtils.h"
#include "game/base/NumberSprites.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/screens/Dialogs.h"
#include "game/screens/PlayLevelDialogs.h"
#include "game/screens/StoreCredits.h"
#include "game/screens/StoreDialogs.h"
#include "game/screens/StoreMgr.h"

namespace {

constexpr int32_t kNumberId = 2101;
constexpr int32_t kNumberZ = 2011;
constexpr int32_t kCloseId = 53105;
constexpr const char* kCloseSet = "GAME_STORE_BUTTONS_CLOSE";
// The header band's margin on either side: past the close button, centred 18 pixels in from the pane's right.
constexpr int32_t kHeaderSide = 48;
// The pane's dark ribbon the header is written on, from its top to its bottom edge, with a pixel of room inside.
constexpr int32_t kHeaderTop = 16;
constexpr int32_t kHeaderBottom = 68;
// The body line's margin on either side: the pane's frame and a little air inside it.
constexpr int32_t kBodySide = 24;
constexpr const char* kIconSet = "DIALOGS_PLAYLEVEL_ICONS";
constexpr int32_t kGateMissingPrice = 99999;

// A three-place number in the dialog's own layer, riding in its group.
CSpriteNum* AddDialogNumber(CKivWap& wap, CDisplayGroup& group, const char* pszDigits, int32_t x, int32_t y, int32_t dx,
                            int32_t dy, int32_t nValue) {
  g_NumberSpriteTargetPage = wap.m_pDynamicMgr;
  CSpriteNum* pNumber = CreateSpriteNum(kNumberId, 100, pszDigits, x, y, kNumberZ, 3, 0, 0);
  if (pNumber == nullptr) {
    LogPrintf("Dialog number \"%s\" could not be made\n", pszDigits);
    return nullptr;
  }
  group.AddSpriteNum(pNumber, dx, dy, kDialogControlGroupZ);
  pNumber->m_nValue = nValue;
  pNumber->UpdateDigits();
  return pNumber;
}

void FormatGateItemName(char* pszName, size_t nSize) {
  std::snprintf(pszName, nSize, "PassportGate%i", static_cast<int>(g_TownMgr.GetGateNumberOfCurrentTown()));
}

}  // namespace

int32_t GetEnergyRegenMsLeft() {
  if (g_EnergyMgr.m_nRegenStart == 0)
    return 0;
  const auto nNow = static_cast<int64_t>(GetSystemTimeSeconds());
  if (g_EnergyMgr.m_nNextRegen <= nNow)
    return 0;
  // A time read from a damaged profile may lie ages ahead: the count stops at the largest one.
  return static_cast<int32_t>(std::min<int64_t>(g_EnergyMgr.m_nNextRegen - nNow, INT32_MAX / 1000) * 1000);
}

// ---- play level

void CDialogPlayLevelState::Reset() {
  m_pCostNumber = nullptr;
  CDialogBaseState::Reset();
}

bool CDialogPlayLevelState::BuildControls() {
  m_pCostNumber = nullptr;
  const int32_t w = GetPaneWidth(), h = GetPaneHeight();
  AddDialogButtonItem(kDialogButtonOk, w / 2, h - 60, "DIALOGS_PLAYLEVEL_BUTTONS_PLAY", false);
  AddDialogButtonItem(kCloseId, w - 18, 19, kCloseSet, false);
  m_pCostNumber = AddDialogNumber(m_Wap, m_Group, "DIALOGS_PLAYLEVEL_NUMBERS", 0, 0, 60, 52, GetLevelPlayCost());

  const bool bRetry = g_nPlayLevelDialogMode != 0;
  char szHeader[32] = {};
  FormatLocalizedText(szHeader, sizeof(szHeader), bRetry ? "KIS_PLAY_LEVEL_HEADER_RETRY" : "KIS_PLAY_LEVEL_HEADER",
                      {g_nCurrentLevel});
  // The header's band is centred on the pane and keeps clear of the close button in its top-right corner.
  if (AddDialogTextItem(szHeader, &g_DialogParams, 0, 1024,
                        {kHeaderSide, kHeaderTop, w - kHeaderSide, kHeaderBottom})) {
    DialogTextItem& item = g_DialogParams.texts[g_DialogParams.nTextCount - 1];
    item.bShrinkToFit = 1;
    std::snprintf(item.layout.m_szFontName, sizeof(item.layout.m_szFontName), "%s", "Banner");
    item.layout.m_nSizeX = 3600;
    item.layout.m_nSizeY = 3600;
    item.layout.m_nColor = 0xFFFFFF;
    item.layout.m_uAlpha = 255;
    item.layout.m_nShadowOffsetX = 0;
    item.layout.m_nShadowOffsetY = 0;
    item.layout.m_nShadowColor = 0;
    item.layout.m_uShadowAlpha = 128;
    item.layout.m_nFlags = 1024;
    item.bRenderToImage = 1;
    item.render.dWidth = 4.0;
    item.render.nColor = 0;
    item.render.uAlpha1 = 255;
    item.render.uAlpha2 = 255;
    item.render.dFactor = 1.0;
    item.render.nMode = 2;
  }

  const CTown* pTown = g_TownMgr.FindTownOfLevel(g_nCurrentLevel);
  const CTownLevel* pLevel = g_TownMgr.FindLevel(g_nCurrentLevel);
  const char* pszBody = "KIS_PLAY_RETRY_LEVEL";
  if (!bRetry)
    pszBody = pTown == nullptr || pLevel == nullptr || pLevel->m_nPlayCount <= 0 ? "KIS_PLAY_NEW_LEVEL"
                                                                                 : "KIS_PLAY_REPLAY_LEVEL";
  char szBody[128] = {};
  GetLocalizedText(kMissingKifText, szBody, sizeof(szBody), pszBody);
  // The body's line keeps inside the pane's frame, smaller where it is longer than the room there.
  if (AddDialogTextItem(szBody, &g_DialogParams, 1, 0x800, {kBodySide, 135, w - kBodySide, 160}))
    g_DialogParams.texts[g_DialogParams.nTextCount - 1].bShrinkToFit = 1;

  if (pLevel != nullptr) {
    const struct {
      bool bShown;
      int32_t x, y;
    } kIcons[] = {{pLevel->m_nStars >= 1, 84, 104},
                  {pLevel->m_nStars >= 2, 141, 99},
                  {pLevel->m_nStars >= 3, 201, 98},
                  {pLevel->m_bGnomeFound, 277, 99},
                  {pLevel->m_bWorldGoalTaken, 368, 98}};
    for (int32_t i = 0; i < 5; ++i)
      if (kIcons[i].bShown)
        AddDialogImageItem(kIconSet, &g_DialogParams, i + 1, kIcons[i].x, kIcons[i].y);
  }
  return true;
}

bool CDialogPlayLevelState::OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) {
  if (nId != kDialogButtonOk)
    return CDialogBaseState::OnCommand(nCode, nId, lParam);
  // The energy goes once, only when this press is the one that closes the dialog.
  if (!IsInteractive() || m_bCloseRequested)
    return true;
  // Below the cost the level still plays and the energy stops at 0.
  g_EnergyMgr.SpendEnergy(GetLevelPlayCost());
  g_EnergyMgr.m_bDirty = true;
  Close(kDialogButtonOk);
  return true;
}

// ---- progress gate

void CDialogProgressGateState::Reset() {
  m_pStarsNumber = nullptr;
  CDialogStoreBaseState::Reset();
}

bool CDialogProgressGateState::BuildControls() {
  m_pStarsNumber = nullptr;
  char szItem[32];
  FormatGateItemName(szItem, sizeof(szItem));
  const CStoreItem* pItem = FindStoreItemByName(szItem);
  SendOpenEvent(szItem);
  const int32_t nPrice = pItem != nullptr ? pItem->m_nPriceInCents : kGateMissingPrice;

  const int32_t w = GetPaneWidth(), h = GetPaneHeight();
  const bool bSocial = IsSocialEnabled();
  const int32_t y = bSocial ? h - 110 : h - 78;
  AddDialogButtonItem(kCmdGateBuy, w / 2, y,
                      nPrice == 99 ? "DIALOGS_PROGRESSGATE_BUTTONS_BUY99" : "DIALOGS_PROGRESSGATE_BUTTONS_BUYNOW",
                      false);
  if (bSocial)
    AddDialogButtonItem(kCmdGateAskFriends, w / 2, y + 64, "DIALOGS_PROGRESSGATE_BUTTONS_ASKFRIENDS", false);
  AddDialogButtonItem(kCloseId, w - 18, 19, kCloseSet, false);

  const CTown* pTown = g_TownMgr.FindTownOfLevel(g_nCurrentLevel);
  if (pTown == nullptr) {
    LogPrintf("CDialogProgressGateState : level %i has no town\n", static_cast<int>(g_nCurrentLevel));
    return false;
  }
  const int32_t nRequired = pTown->m_nGateStars;
  m_pStarsNumber = AddDialogNumber(m_Wap, m_Group, "DIALOGS_PROGRESSGATE_NUMBERS", 317, 256, 92, 11, nRequired);

  CKivNamedVars vars;
  vars.AddInt("Required", nRequired);
  vars.AddInt("You", g_TownMgr.CountStars());
  char szText[128] = {};
  if (!GetLocalizedTextFormatted("KIS_PROGRESS_GATE_STARS", szText, &vars, static_cast<int32_t>(sizeof(szText))))
    std::snprintf(szText, sizeof(szText), "%s", kMissingKifText);
  AddDialogTextItem(szText, &g_DialogParams, 1, 0x800, {50, 80, 400, 135});
  return true;
}

bool CDialogProgressGateState::OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) {
  switch (nId) {
    case kCmdGateBuy: {
      char szItem[32];
      FormatGateItemName(szItem, sizeof(szItem));
      BuyItem(FindStoreItemByName(szItem));
      return true;
    }
    case kCmdGateAskFriends:
      Close(kCmdGateAskFriends);
      return true;
    case kCmdStoreGrant: {
      // The bought gate is credited once, through the store's credit; the dialog only shows it open.
      char szItem[32];
      FormatGateItemName(szItem, sizeof(szItem));
      if (!GrantStoreItem(szItem, 0, 1)) {
        if (CTown* pTown = g_TownMgr.FindTownOfLevel(g_nCurrentLevel))
          pTown->m_bGateOpened = true;
      }
      g_TownMgr.m_bProgressDirty = true;
      return true;
    }
    default:
      return CDialogBaseState::OnCommand(nCode, nId, lParam);
  }
}
