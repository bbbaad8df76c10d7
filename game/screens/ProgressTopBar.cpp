// The progress map's top bar: energy with the time to the next unit or the full sign, stars, world points, and
// the social, options and exit buttons, all placed from one anchor sprite.
#include <new>

#include "Src/core/KivDeviceKind.h"
#include "Src/core/KivLog.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/EnergyMgr.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/GameUtils.h"
#include "game/base/NumberSprites.h"
#include "game/base/TownMgr.h"
#include "game/base/UserMgr.h"
#include "game/screens/PlayLevelDialogs.h"
#include "game/screens/ProLogics.h"
#include "game/screens/ProMgr.h"
#include "game/screens/ProgressState.h"

namespace {

// Every bar element is created at the anchor's position plus its own offset, and the same offset
// is given to m_TopBar so PlaceAtSprite can later move it with the anchor. For example, the energy
// icon starts at x 512 - 442 = 70, y 25, z 1101.
constexpr int32_t kAnchorX = 512;
constexpr int32_t kAnchorY = 25;
constexpr int32_t kAnchorZ = 1100;
constexpr int32_t kButtonZ = 10;
constexpr uint32_t kButtonFlags = 128;
// EnergyFrame picks frame 6 of the icons set only when energy is exactly zero, and frame 5
// otherwise.
constexpr int32_t kEnergyFrame = 5;
constexpr int32_t kEnergyEmptyFrame = 6;
// The full sign's offset sits between the energy number at -412 and the stars icon at -196, at the
// numbers' depth of anchor + 2.
constexpr int32_t kSignX = -325;
constexpr int32_t kSignDZ = 2;
constexpr const char* kIconsSet = "PROGRESS_TOPBAR_ICONS";
constexpr const char* kSignsSet = "PROGRESS_TOPBAR_SIGNS";

// The image set's frame is checked before the sprite is made, so a missing picture is logged and
// gives null. Callers then stop building the bar. A failed creation also gives null, but without a
// log line.
CSprite* MakeBarSprite(const char* pszLogic, int32_t nId, int32_t dx, int32_t dy, int32_t dz, const char* pszSet,
                       int32_t nFrame) {
  if (!g_Wap.IsValid() || g_Wap.m_pImageMgr->GetImage(pszSet, nFrame) == nullptr) {
    LogPrintf("CProgressState : no \"%s\" frame %i for the top bar\n", pszSet, nFrame);
    return nullptr;
  }
  CSprite* pSprite =
      g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName(pszLogic, nId, kAnchorX + dx, kAnchorY + dy, kAnchorZ + dz, 0);
  if (pSprite != nullptr)
    pSprite->SetImageSetByName(pszSet, nFrame);
  return pSprite;
}

int32_t EnergyFrame() {
  return g_EnergyMgr.m_nEnergy == 0 ? kEnergyEmptyFrame : kEnergyFrame;
}

// Toggles only the hidden draw flag. A null sprite is ignored, since the cast keeps null.
void SetHidden(CDynamic* pSprite, bool bHidden) {
  if (auto* p = static_cast<CSprite*>(pSprite)) {
    if (bHidden)
      p->m_uDrawFlags |= kVisualDrawHidden;
    else
      p->m_uDrawFlags &= ~kVisualDrawHidden;
  }
}

// Sets both the number's hide-digits flag and its sprite's hidden draw flag, so one call hides or
// shows the whole number.
void SetNumberHidden(CSpriteNum* pNumber, bool bHidden) {
  if (pNumber == nullptr)
    return;
  if (bHidden)
    pNumber->m_uNumFlags |= kSpriteNumHideDigits;
  else
    pNumber->m_uNumFlags &= ~kSpriteNumHideDigits;
  SetHidden(pNumber, bHidden);
}

// The command is passed as both the control id and its command code. RemoveProgressTopBar later
// finds the control by that id.
CKivGuiWapButtonCtrl* MakeBarButton(int32_t nCommand, int32_t dx, int32_t dy, const char* pszSet) {
  if (!g_Wap.IsValid() || g_Wap.m_pImageMgr->GetImage(pszSet, 1) == nullptr) {
    LogPrintf("CProgressState : no \"%s\" pictures; the top bar ends there\n", pszSet);
    return nullptr;
  }
  auto* pButton = new (std::nothrow) CKivGuiWapButtonCtrl();
  if (pButton == nullptr)
    return nullptr;
  if (!pButton->CreateWithSetName(nCommand, kAnchorX + dx, kAnchorY + dy, kButtonZ, nCommand, &g_Wap, pszSet,
                                  kButtonFlags)) {
    // Creation failed, so the button is not in any list yet and is only deleted.
    delete pButton;
    return nullptr;
  }
  pButton->SetWindow(g_hWnd);
  // Once AddCtrl succeeds, g_ProgressGuiList holds the button. If it fails, the created button is
  // terminated before it is deleted.
  if (!g_ProgressGuiList.AddCtrl(pButton)) {
    pButton->Term();
    delete pButton;
    return nullptr;
  }
  return pButton;
}

}  // namespace

// Starting from RemoveProgressTopBar keeps repeated calls from stacking a second bar. Elements are
// built left to right, and the first one that cannot be made ends the build. Members made before
// it stay set, and the final UpdateProgressTopBar is not reached.
void CProgressState::CreateProgressTopBar() {
  RemoveProgressTopBar();
  // The anchor is not added to m_TopBar; it is the sprite the group is placed at.
  m_pAnchor = MakeBarSprite("DoNothing", kProgressTopBarAnchorId, 0, 0, 0, "PROGRESS_TOPBAR", 1);
  if (m_pAnchor == nullptr)
    return;
  // The frame is remembered so that later updates change the icon's image only when energy crosses
  // zero.
  m_nEnergyIconFrame = EnergyFrame();
  m_pEnergyIcon = MakeBarSprite("DoNothing", kProgressTopBarIconId, -442, 0, 1, kIconsSet, m_nEnergyIconFrame);
  if (m_pEnergyIcon == nullptr)
    return;
  m_TopBar.AddSprite(m_pEnergyIcon, -442, 0, 1, true, true);
  m_pEnergyNum = CreateSpriteNum(kProgressTopBarNumberId, g_EnergyMgr.m_nEnergy, "PROGRESS_TOPBAR_NUMBERS_ENERGY",
                                 kAnchorX - 412, kAnchorY, kAnchorZ + 2, 3, -2, 0);
  if (m_pEnergyNum == nullptr)
    return;
  m_TopBar.AddSpriteNum(m_pEnergyNum, -412, 0, 2);
  // Either the countdown or the full sign is built, never both. A running regen timer gives the
  // countdown, starting at the milliseconds left. Otherwise the sign is made idle, with no fade.
  if (g_EnergyMgr.IsRegenTimerRunning()) {
    m_pRegenTime = CreateSpriteTimeNum(kProgressTopBarNumberId, "PROGRESS_TOPBAR_NUMBERS_REGEN", 0, kAnchorZ + 2);
    if (m_pRegenTime == nullptr)
      return;
    m_pRegenTime->m_nValue = GetEnergyRegenMsLeft();
    m_TopBar.AddSpriteTimeNum(m_pRegenTime, -360, 0, 2, false, false);
  } else {
    MakeEnergyFullSign(kProFaderIdle);
    if (m_pEnergyFull == nullptr)
      return;
  }
  m_pStarsIcon = MakeBarSprite("DoNothing", kProgressTopBarIconId, -196, -1, 1, kIconsSet, 3);
  if (m_pStarsIcon == nullptr)
    return;
  m_TopBar.AddSprite(m_pStarsIcon, -196, -1, 1, true, true);
  m_pStarsNum = CreateSpriteNum(kProgressTopBarNumberId, g_TownMgr.CountStars(), "PROGRESS_TOPBAR_NUMBERS_STARS",
                                kAnchorX - 169, kAnchorY, kAnchorZ + 2, 5, 0, kSpriteNumSeparators);
  if (m_pStarsNum == nullptr)
    return;
  m_TopBar.AddSpriteNum(m_pStarsNum, -169, 0, 2);
  m_pWorldIcon = MakeBarSprite("DoNothing", kProgressTopBarIconId, 70, 0, 1, kIconsSet, 4);
  if (m_pWorldIcon == nullptr)
    return;
  m_TopBar.AddSprite(m_pWorldIcon, 70, 0, 1, true, true);
  m_pWorldNum = CreateSpriteNum(kProgressTopBarNumberId, g_CurrentUser.WorldPoints, "PROGRESS_TOPBAR_NUMBERS_WORLD",
                                kAnchorX + 95, kAnchorY, kAnchorZ + 2, 9, 0, kSpriteNumSeparators);
  if (m_pWorldNum == nullptr)
    return;
  m_TopBar.AddSpriteNum(m_pWorldNum, 95, 0, 2);
  // The facebook and messages buttons and the alerts badge exist only when social is enabled. The
  // badge sits over the messages button at depth + 5.
  if (IsSocialEnabled()) {
    CKivGuiWapButtonCtrl* pFacebook = MakeBarButton(kProgressCmdFacebook, 304, 0, "PROGRESS_TOPBAR_BUTTONS_FACEBOOK");
    if (pFacebook == nullptr)
      return;
    m_TopBar.AddGuiButton(pFacebook, 304, 0, 3);
    CKivGuiWapButtonCtrl* pMessages = MakeBarButton(kProgressCmdMessages, 370, -1, "PROGRESS_TOPBAR_BUTTONS_MESSAGES");
    if (pMessages == nullptr)
      return;
    m_TopBar.AddGuiButton(pMessages, 370, -1, 3);
    m_pAlerts = MakeBarSprite("DoNothing", kProgressTopBarIconId, 392, -14, 5, "PROGRESS_TOPBAR_BUTTONS_ALERTS", 3);
    if (m_pAlerts == nullptr)
      return;
    m_TopBar.AddSprite(m_pAlerts, 392, -14, 5, true, true);
  }
  CKivGuiWapButtonCtrl* pOptions = MakeBarButton(kProgressCmdOptions, 435, 0, "PROGRESS_TOPBAR_BUTTONS_OPTIONS");
  if (pOptions == nullptr)
    return;
  m_TopBar.AddGuiButton(pOptions, 435, 0, 3);
  // Phones get no exit button.
  if (GetDeviceKind() != kDeviceKindPhone) {
    CKivGuiWapButtonCtrl* pExit = MakeBarButton(kProgressCmdExit, 490, 0, "PROGRESS_TOPBAR_BUTTONS_EXIT");
    if (pExit == nullptr)
      return;
    m_TopBar.AddGuiButton(pExit, 490, 0, 3);
  }
  // Fills every number and places the group at the anchor, once all elements exist.
  UpdateProgressTopBar();
}

// The sign runs ProFaderLogic. kProFaderIdle leaves the logic in its starting state, while any
// other state, such as the fade-in from UpdateProgressTopBar, is set explicitly.
void CProgressState::MakeEnergyFullSign(int32_t nState) {
  m_pEnergyFull = MakeBarSprite("ProFaderLogic", kProgressTopBarIconId, kSignX, 0, kSignDZ, kSignsSet, 1);
  if (m_pEnergyFull == nullptr)
    return;
  if (nState != kProFaderIdle)
    SetProFaderState(m_pEnergyFull, nState);
  m_TopBar.AddSprite(m_pEnergyFull, kSignX, 0, kSignDZ, false, false);
}

// Zeroes and hides the countdown's digits but keeps m_pRegenTime. The non-null countdown next to a
// non-null full sign then keeps both energy methods from building the sign again.
void CProgressState::HideRegenTime() {
  if (m_pRegenTime == nullptr)
    return;
  SetNumberHidden(m_pRegenTime, true);
  m_pRegenTime->m_nValue = 0;
  m_pRegenTime->UpdateDigits();
}

// Only writes m_nValue on each number and does no UpdateDigits call, unlike RefreshProgressEnergy.
// Nothing happens while the bar has no anchor.
void CProgressState::UpdateProgressTopBar() {
  if (m_pAnchor == nullptr)
    return;
  if (m_pEnergyNum != nullptr)
    m_pEnergyNum->m_nValue = g_EnergyMgr.m_nEnergy;
  if (m_pRegenTime != nullptr)
    m_pRegenTime->m_nValue = GetEnergyRegenMsLeft();
  if (m_pStarsNum != nullptr)
    m_pStarsNum->m_nValue = g_TownMgr.CountStars();
  if (m_pWorldNum != nullptr)
    m_pWorldNum->m_nValue = g_CurrentUser.WorldPoints;
  // The image is set only when the frame changes. For example, energy going from 1 to 0 switches
  // the icon to frame 6 once.
  if (m_pEnergyIcon != nullptr && m_nEnergyIconFrame != EnergyFrame()) {
    m_nEnergyIconFrame = EnergyFrame();
    m_pEnergyIcon->SetImageSetByName(kIconsSet, m_nEnergyIconFrame);
  }
  // The last unit came in: the countdown gives way to the full sign, fading in.
  if (m_pRegenTime != nullptr && m_pEnergyFull == nullptr && !g_EnergyMgr.IsRegenTimerRunning()) {
    // m_pEnergyFull == nullptr makes this switch happen once; after it the sign exists and the
    // condition stays false.
    HideRegenTime();
    MakeEnergyFullSign(kProFaderFadeIn);
  }
  // Placing the group again also positions a full sign just added.
  m_TopBar.PlaceAtSprite(m_pAnchor);
}

// Unlike UpdateProgressTopBar, a sign made here starts idle, with no fade, and is placed at once.
// Afterwards the sign's visibility follows energy against the maximum.
void CProgressState::RefreshProgressEnergy() {
  if (m_pEnergyNum != nullptr) {
    m_pEnergyNum->m_nValue = g_EnergyMgr.m_nEnergy;
    m_pEnergyNum->UpdateDigits();
  }
  if (m_pEnergyIcon != nullptr && m_nEnergyIconFrame != EnergyFrame()) {
    m_nEnergyIconFrame = EnergyFrame();
    m_pEnergyIcon->SetImageSetByName(kIconsSet, m_nEnergyIconFrame);
  }
  if (m_pRegenTime != nullptr && m_pEnergyFull == nullptr && !g_EnergyMgr.IsRegenTimerRunning()) {
    HideRegenTime();
    MakeEnergyFullSign(kProFaderIdle);
    m_TopBar.PlaceAtSprite(m_pAnchor);
  } else if (m_pEnergyFull != nullptr && g_EnergyMgr.m_nEnergy >= g_EnergyMgr.m_nMaxEnergy &&
             m_pEnergyFull->m_pLogic != nullptr && m_pEnergyFull->m_pLogic->m_nState == kProFaderIdle) {
    SetHidden(m_pEnergyFull, false);
  }
  // Below the maximum the sign is hidden whatever its fader state. For example, spending down to 4
  // of 5 hides it.
  if (m_pEnergyFull != nullptr && g_EnergyMgr.m_nEnergy < g_EnergyMgr.m_nMaxEnergy)
    SetHidden(m_pEnergyFull, true);
}

// Pointers are cleared first. Then every sprite with the three bar ids is killed, which also
// covers the full sign and the countdown. The three buttons found by command id leave the GUI
// list, and the group is emptied last.
void CProgressState::RemoveProgressTopBar() {
  m_pAnchor = m_pEnergyIcon = m_pEnergyFull = m_pStarsIcon = m_pWorldIcon = m_pAlerts = nullptr;
  m_pEnergyNum = m_pStarsNum = m_pWorldNum = nullptr;
  m_pRegenTime = nullptr;
  for (int32_t nKind : {kProgressTopBarAnchorId, kProgressTopBarIconId, kProgressTopBarNumberId})
    KillAndHideSpritesOfKind(nKind);
  for (int32_t nId : {kProgressCmdFacebook, kProgressCmdMessages, kProgressCmdOptions})
    if (CKivGuiCtrl* pCtrl = g_ProgressGuiList.FindCtrl(nId))
      g_ProgressGuiList.RemoveCtrl(pCtrl);
  m_TopBar.Empty();
}
