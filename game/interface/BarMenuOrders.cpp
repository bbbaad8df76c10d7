// The in-progress menus of the worker and material orders: the order's meter and progress line, the loop
// sound while the menu is open, and the switch back to the buying menu once the order has ended.
#include "game/interface/BarMenuOrders.h"

#include <string>

#include "Src/core/KivNamedVars.h"
#include "Src/core/KivTextUtil.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sound.h"
#include "Src/runtime/SoundMgr.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameSettings.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/GameUtils.h"
#include "game/interface/Bar.h"
#include "game/interface/BarMenus.h"
#include "game/interface/BarMeters.h"
#include "game/world/Player.h"

namespace {

// Fields follow OrderMenuLook's order: plate, tab, order slot, meter id and image set, meter name,
// plate icon, icon frame, loop sound, return menu and hover tracking. Each menu keeps only a
// reference to its look, so both looks are namespace constants that live for the whole run.
// Workers track hover, so their Update also runs the base class's update.
constexpr OrderMenuLook kWorkersLook{"GAME_BAR_MENUS_WORKERSHIRE",
                                     2,
                                     kOrderWorkers,
                                     kWorkersMeterId,
                                     "GAME_BAR_METERS_WORKERS",
                                     "WORKERS",
                                     "GAME_BAR_MENUS_WORKERS",
                                     101,
                                     "GAME_BAR_TRAININGWORKERS",
                                     2,
                                     true};
// Same layout for materials: tab 3 and return menu 3. Hover is not tracked, so Update skips the
// base class's update for this kind.
constexpr OrderMenuLook kMaterialsLook{"GAME_BAR_MENUS_MATERIALSDELIVER",
                                       3,
                                       kOrderMaterials,
                                       kMaterialsMeterId,
                                       "GAME_BAR_METERS_MATERIALS",
                                       "MATERIALS",
                                       "GAME_BAR_MENUS_MATERIALS",
                                       102,
                                       "GAME_BAR_DELIVERINGMATERIALS",
                                       3,
                                       false};

// The meter's screen place and draw depth, shared by both kinds. CreateMeter also derives the
// meter logic's bar offset from kMeterY.
constexpr int32_t kMeterX = 631;
constexpr int32_t kMeterY = 717;
constexpr int32_t kMeterDepth = 2552;

// Fills the key's localized text with the named values into a 128-char buffer. The buffer's size
// is handed to the formatter, so the result is bounded by it.
std::string FormatKey(const char* pszKey, const CKivNamedVars& vars) {
  char sz[128] = {};
  GetLocalizedTextFormatted(pszKey, sz, &vars, static_cast<int32_t>(sizeof(sz)));
  return sz;
}

}  // namespace

// The player's order in the look's slot. The meter, the progress text, the loop fade and the
// switch-back all read this one record, so they always describe the same order.
TimedOrder& CBarMenuOrderInProgress::Order() const {
  return g_Player.m_Orders[m_Look.nOrderSlot];
}

// Returns 1 whatever the order's state. The switch to the buying menu is requested from here
// rather than from a callback, so it happens on the first frame after the order goes inactive.
int32_t CBarMenuOrderInProgress::Update() {
  if (m_Look.bTrackHover)
    CBarMenuBase::Update();
  // Asked every frame until the switch comes; the queue is drained before the next frame, so one is posted.
  if (!Order().bActive)
    RequestBarMenu(m_Look.nReturnMenu, true);
  return 1;
}

// Only redraws the pane; there are no buttons of its own to act on.
bool CBarMenuOrderInProgress::OnHoverChanged(int32_t /*nId*/) {
  Redraw();
  return false;
}

// Starts the loop named by the look; StopLoopSound later looks up the same name to fade it out.
bool CBarMenuOrderInProgress::StartLoopSound() {
  StartBarLoopSound(m_Look.pszLoopSound);
  return true;
}

// Finds the loop by name in the sound manager. With no manager, no such sound, sound disabled or
// no device it does nothing but still reports success. Otherwise it fades the volume to 0 over
// 1500 ms while the order runs and over 350 ms once it has ended.
bool CBarMenuOrderInProgress::StopLoopSound() {
  CSoundMgr* pSounds = g_Wap.IsValid() ? g_Wap.m_pSoundMgr : nullptr;
  CSound* pSound = pSounds != nullptr ? pSounds->FindSound(m_Look.pszLoopSound) : nullptr;
  if (pSound == nullptr || !g_bSoundEnabled || !pSounds->HasDevice())
    return true;
  pSound->FadeVolume(Order().bActive ? kOrderLoopFadeRunningMs : kOrderLoopFadeEndedMs, 0, true);
  return true;
}

// Each failed step returns true, so the menu still opens without a meter. That covers a missing
// runtime or dynamic manager and a sprite that could not be made.
bool CBarMenuOrderInProgress::CreateMeter() {
  if (!g_Wap.IsValid() || g_Wap.m_pDynamicMgr == nullptr)
    return true;
  CSprite* pMeter = g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName("BarMenuResGetMeterLogic", m_Look.nMeterId, kMeterX,
                                                                   kMeterY, kMeterDepth, 0);
  if (pMeter == nullptr)
    return true;
  pMeter->SetImageSetByName(m_Look.pszMeterSet, 1);
  // Points the meter at this menu's order record, so the meter follows that record's progress.
  SetBarMeterTarget(pMeter, &Order());
  // The bar offset is the distance of the meter's y from the bar's rest position.
  if (pMeter->m_pLogic != nullptr)
    pMeter->m_pLogic->m_nGameValues[kBarOffsetGameValue] = kMeterY - kBarRestY;
  return true;
}

// Removes every sprite made under the look's meter id. That is why workers (42002) and materials
// (42003) each have an id of their own.
void CBarMenuOrderInProgress::RemoveMeter() {
  KillSpritesOfKind(m_Look.nMeterId, true);
}

// Drawn in this order: plate, button labels, named meter, the kind's progress line, plate icon,
// meter frame, and the kind's icon frame at its fixed place.
bool CBarMenuOrderInProgress::DrawContents() {
  DrawTabPlate();
  DrawButtonLabels(this);
  DrawNamedMeter(m_Look.pszMeterName);
  DrawProgressText();
  DrawIconByName(m_Look.pszPlateIcon, 1);
  DrawImageByName("GAME_BAR_METERS", 2, 625, 60);
  DrawImageByName("GAME_BAR_METERS_ICONS", m_Look.nMeterIconFrame, 499, 60);
  return true;
}

// Binds the workers look; its reference stays valid because the look is a namespace constant.
CBarMenuWorkersHire::CBarMenuWorkersHire() : CBarMenuOrderInProgress(kWorkersLook) {}

CBarMenuBase* CBarMenuWorkersHire::Make() {
  return new CBarMenuWorkersHire;
}

// Uses the singular key only for exactly one worker; any other count, 0 included, takes the plural
// key.
bool CBarMenuWorkersHire::DrawProgressText() {
  const int32_t nCount = Order().nAmount;
  CKivNamedVars vars;
  vars.AddInt("Workers", nCount);
  return DrawCentredLine(FormatKey(nCount == 1 ? "KIS_WORKERS_HIRE_1" : "KIS_WORKERS_HIRE_2", vars).c_str());
}

// Binds the materials look, again a namespace constant.
CBarMenuMaterialsDeliver::CBarMenuMaterialsDeliver() : CBarMenuOrderInProgress(kMaterialsLook) {}

CBarMenuBase* CBarMenuMaterialsDeliver::Make() {
  return new CBarMenuMaterialsDeliver;
}

// The amount is passed as text with thousands separators rather than as an integer, so the
// localized line shows it grouped.
bool CBarMenuMaterialsDeliver::DrawProgressText() {
  char szAmount[kFormatBufferSize] = {};
  FormatNumberWithSeparators(Order().nAmount, szAmount, nullptr);
  CKivNamedVars vars;
  vars.AddText("Amount", szAmount);
  return DrawCentredLine(FormatKey("KIS_MATERIALS_DELIVER_1", vars).c_str());
}
