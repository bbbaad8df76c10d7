// The bar menus' manager: the menu-type table, switching the holder's menu, the router of the bar's control
// ids, the holder's save record, and the money and world earnings the menus charge and pay.
#include "game/interface/BarMenus.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sound.h"
#include "Src/runtime/SoundMgr.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameUtils.h"
#include "game/base/InterfaceIds.h"
#include "game/base/PlayRun.h"
#include "game/base/UserMgr.h"
#include "game/interface/Bar.h"
#include "game/interface/BarMenuBase.h"
#include "game/interface/BarMenuBuilding.h"
#include "game/interface/BarMenuBuyHouse.h"
#include "game/interface/BarMenuConstructBuilding.h"
#include "game/interface/BarMenuConstructHouse.h"
#include "game/interface/BarMenuConstructPark.h"
#include "game/interface/BarMenuFacilities.h"
#include "game/interface/BarMenuHouse.h"
#include "game/interface/BarMenuJobInProgress.h"
#include "game/interface/BarMenuOffer.h"
#include "game/interface/BarMenuOrders.h"
#include "game/interface/BarMenuPaint.h"
#include "game/interface/BarMenuPartnerships.h"
#include "game/interface/BarMenuPlot.h"
#include "game/interface/BarMenuResources.h"
#include "game/interface/BarMenuTreeLot.h"
#include "game/interface/InterfaceHost.h"
#include "game/world/MapMgr.h"
#include "game/world/Player.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"
#include "platform/window/WindowTypes.h"

namespace {

// The command that switches the bar's holder to the menu type in its lparam.
constexpr int32_t kCmdSwitchBarMenu = 43142;
// Tab command ids, handled by HandleBarCommand before the open menu sees them.
constexpr int32_t kCmdTabMoney = 3000;
constexpr int32_t kCmdTabWorkers = 3001;
constexpr int32_t kCmdTabMaterials = 3002;
constexpr int32_t kCmdTabPartnerships = 3004;
// Fade length in milliseconds used when loop sounds are stopped.
constexpr uint32_t kLoopStopFadeMs = 350;

// The kinds fill in their makers as they are built.
BarMenuKindRow g_KindRows[] = {
    {1, 1, "MONEY", &CBarMenuMoney::Make},
    {2, 2, "WORKERS", &CBarMenuWorkers::Make},
    {3, 3, "MATERIALS", &CBarMenuMaterials::Make},
    {6, 2, "WORKERSHIRE", &CBarMenuWorkersHire::Make},
    {7, 3, "MATERIALSDELIVER", &CBarMenuMaterialsDeliver::Make},
    {9, 6, "PLOT", &CBarMenuPlot::Make},
    {10, 6, "CONSTRUCTHOUSE", &CBarMenuConstructHouse::Make},
    {11, 6, "CONSTRUCTHOUSEMORE", &CBarMenuConstructHouseMore::Make},
    {12, 6, "CONSTRUCTBUILDING", &CBarMenuConstructBuilding::Make},
    {13, 6, "HOUSE", &CBarMenuHouse::Make},
    {15, 6, "BUILDING", &CBarMenuBuilding::Make},
    {16, 6, "JOBINPROGRESS", &CBarMenuJobInProgress::Make},
    {17, 6, "BUYHOUSE", &CBarMenuBuyHouse::Make},
    {18, 6, "OFFER", &CBarMenuOffer::Make},
    {20, 6, "PAINT", &CBarMenuPaint::Make},
    {21, 6, "CONSTRUCTPARK", &CBarMenuConstructPark::Make},
    {26, 6, "PARK", &CBarMenuPark::Make},
    {27, 6, "SHOP", &CBarMenuShop::Make},
    // The service shares the building's plate.
    {28, 6, "BUILDING", &CBarMenuService::Make},
    {35, 6, "POWER", &CBarMenuPower::Make},
    {36, 8, "TREE", &CBarMenuTree::Make},
    {38, 6, "CONSTRUCTSTRUCTURE", &CBarMenuConstructStructure::Make},
    {39, 5, "PARTNERSHIPS", &CBarMenuPartnerships::Make},
};

// Linear search of the table returning the first row with the type, or null for a type the table
// lacks.
BarMenuKindRow* FindRow(int32_t nType) {
  for (BarMenuKindRow& row : g_KindRows)
    if (row.nType == nType)
      return &row;
  return nullptr;
}

// The holder's pointer is cleared before the menu is stopped, closed and freed, so the holder
// never points at a freed menu. An empty holder is left as it is.
void DeleteMenu(BarMenuHolder* pHolder) {
  CBarMenuBase* pMenu = pHolder->pMenu;
  if (pMenu == nullptr)
    return;
  pHolder->pMenu = nullptr;
  pMenu->StopLoopSound();
  pMenu->Close();
  delete pMenu;
}

// Each tab display takes the new current tab (its depth, clip and header) at once rather than a frame late.
void RunTabDisplayLogics() {
  // Tabs 1 to 8 are visited. A tab with no position (x or y of 0) or no display serial is skipped.
  // Each display's logic is run directly instead of waiting for the next frame.
  CDynamicMgr* pSprites = g_Wap.IsValid() ? g_Wap.m_pDynamicMgr : nullptr;
  if (pSprites == nullptr)
    return;
  for (int32_t n = 1; n <= 8; ++n) {
    const BarTab* pTab = GetBarTab(n);
    if (pTab == nullptr || pTab->x == 0 || pTab->y == 0 || pTab->nDisplaySerial == 0)
      continue;
    CSprite* pDisplay = pSprites->FindSpriteBySerial(static_cast<uint32_t>(pTab->nDisplaySerial));
    if (pDisplay != nullptr && pDisplay->m_pLogic != nullptr)
      pDisplay->m_pLogic->Call(pDisplay);
  }
}

// Little-endian write: 0x01020304 becomes bytes 04 03 02 01. The caller must leave room for four
// bytes.
uint8_t* WriteInt32(uint8_t* p, int32_t nValue) {
  const uint32_t u = static_cast<uint32_t>(nValue);
  p[0] = static_cast<uint8_t>(u);
  p[1] = static_cast<uint8_t>(u >> 8);
  p[2] = static_cast<uint8_t>(u >> 16);
  p[3] = static_cast<uint8_t>(u >> 24);
  return p + 4;
}

// Returns null when a pointer is null or fewer than four bytes remain. A null input yields null,
// so chained reads need only one check at the end.
const uint8_t* ReadInt32(const uint8_t* p, const uint8_t* pEnd, int32_t* pnValue) {
  if (p == nullptr || pEnd == nullptr || pEnd < p || pEnd - p < 4)
    return nullptr;
  *pnValue = static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                  static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
  return p + 4;
}

}  // namespace

// The table is returned as is; its rows can be changed through SetBarMenuMaker.
const BarMenuKindRow* GetBarMenuKindRows(int32_t* pnCount) {
  if (pnCount != nullptr)
    *pnCount = static_cast<int32_t>(std::size(g_KindRows));
  return g_KindRows;
}

const BarMenuKindRow* FindBarMenuKindRow(int32_t nType) {
  return FindRow(nType);
}

// An unknown type changes nothing and returns null.
BarMenuMaker SetBarMenuMaker(int32_t nType, BarMenuMaker pfnMake) {
  BarMenuKindRow* pRow = FindRow(nType);
  if (pRow == nullptr)
    return nullptr;
  const BarMenuMaker pfnOld = pRow->pfnMake;
  pRow->pfnMake = pfnMake;
  return pfnOld;
}

// The menu is Reset but not opened; the caller decides whether to Open it or fill it with Restore.
CBarMenuBase* CreateBarMenu(int32_t nType) {
  const BarMenuKindRow* pRow = FindRow(nType);
  if (pRow == nullptr || pRow->pfnMake == nullptr)
    return nullptr;
  CBarMenuBase* pMenu = pRow->pfnMake();
  if (pMenu != nullptr)
    pMenu->Reset();
  return pMenu;
}

// The current menu is always deleted first, so a failed switch leaves the holder empty. Type 0
// only closes and counts as success. A menu that refuses to Open is closed and freed. On success
// the loop sound starts, the menu redraws and the tab displays update in the same frame.
bool SwitchBarMenu(BarMenuHolder* pHolder, int32_t nType) {
  if (pHolder == nullptr)
    return false;
  DeleteMenu(pHolder);
  if (nType == 0)
    return true;
  CBarMenuBase* pMenu = CreateBarMenu(nType);
  if (pMenu == nullptr)
    return false;
  if (!pMenu->Open(nType)) {
    pMenu->Close();
    delete pMenu;
    return false;
  }
  pHolder->pMenu = pMenu;
  pMenu->StartLoopSound();
  pMenu->Redraw();
  RunTabDisplayLogics();
  return true;
}

// Besides deleting the menu, this stops every bar loop and resets the holder to active with no
// reopen request and no last command.
bool CloseBarMenu(BarMenuHolder* pHolder) {
  if (pHolder == nullptr)
    return false;
  DeleteMenu(pHolder);
  StopBarLoopSounds();
  pHolder->bActive = true;
  pHolder->bReopenRequested = false;
  pHolder->nLastCommand = 0;
  return true;
}

// Record layout: four little-endian int32 values (active, reopen, last command, type), 16 bytes,
// followed by the menu's own record only when a menu is open.
uint8_t* SaveBarMenu(uint8_t* pCursor, const BarMenuHolder* pHolder) {
  if (pCursor == nullptr || pHolder == nullptr)
    return nullptr;
  const int32_t nType = pHolder->pMenu != nullptr ? pHolder->pMenu->m_nType : 0;
  pCursor = WriteInt32(pCursor, pHolder->bActive ? 1 : 0);
  pCursor = WriteInt32(pCursor, pHolder->bReopenRequested ? 1 : 0);
  pCursor = WriteInt32(pCursor, pHolder->nLastCommand);
  pCursor = WriteInt32(pCursor, nType);
  if (nType != 0)
    pCursor = pHolder->pMenu->Save(pCursor);
  return pCursor;
}

const uint8_t* RestoreBarMenu(const uint8_t* pCursor, const uint8_t* pEnd, BarMenuHolder* pHolder) {
  if (pHolder == nullptr)
    return nullptr;
  // A menu held from before the load would otherwise be overwritten and leak its controls.
  DeleteMenu(pHolder);
  if (pCursor == nullptr)
    return nullptr;
  // Each read passes on null after a short record, so the single check after the fourth read
  // covers all four.
  int32_t nActive = 0, nReopen = 0, nLastCommand = 0, nType = 0;
  const uint8_t* p = ReadInt32(pCursor, pEnd, &nActive);
  p = ReadInt32(p, pEnd, &nReopen);
  p = ReadInt32(p, pEnd, &nLastCommand);
  p = ReadInt32(p, pEnd, &nType);
  if (p == nullptr) {
    LogPrintf("RestoreBarMenu : the holder's record is short\n");
    return nullptr;
  }
  if (nType != 0) {
    CBarMenuBase* pMenu = CreateBarMenu(nType);
    if (pMenu == nullptr) {
      LogPrintf("RestoreBarMenu : menu type %i has no menu\n", nType);
      return nullptr;
    }
    // The menu's own record is consumed so the cursor ends past it, even though this object is
    // discarded below.
    p = pMenu->Restore(p, pEnd);
    if (p == nullptr) {
      LogPrintf("RestoreBarMenu : the record of menu type %i is short\n", nType);
      delete pMenu;
      return nullptr;
    }
    pHolder->pMenu = pMenu;
  }
  // The holder's flags are set only after every read succeeded; the failure paths leave them
  // untouched.
  pHolder->bActive = nActive != 0;
  pHolder->bReopenRequested = nReopen != 0;
  pHolder->nLastCommand = nLastCommand;
  // The restored object only carried the record: a fresh menu of the type is opened in its place.
  SwitchBarMenu(pHolder, nType);
  return p;
}

// A deferred switch posts the command to the game window. It fails, with a log line, when there is
// no window system or game window or the post is refused.
bool RequestBarMenu(int32_t nType, bool bLater) {
  if (!bLater)
    return SwitchBarMenu(&g_Bar.m_Holder, nType);
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  if (pSystem == nullptr || InterfaceHost().GetGameWindow() == 0 ||
      !pSystem->PostMessage(InterfaceHost().GetGameWindow(), plat::WM_COMMAND, kCmdSwitchBarMenu, nType)) {
    LogPrintf("RequestBarMenu : no window took the switch to menu type %i\n", nType);
    return false;
  }
  return true;
}

// Ids outside the bar's range are refused. Money, workers and materials tabs deselect the plot
// first. Workers and materials open their hire or deliver variant while that order is active. The
// partnerships tab keeps the selection.
bool HandleBarCommand(int32_t nId, BarMenuHolder* pHolder) {
  if (nId < kBarCtrlIdFirst || nId > kBarCtrlIdLast || pHolder == nullptr)
    return false;
  switch (nId) {
    case kCmdTabMoney:
      DeselectPlot();
      SwitchBarMenu(pHolder, kMenuMoney);
      return true;
    case kCmdTabWorkers:
      DeselectPlot();
      SwitchBarMenu(pHolder, g_Player.m_Orders[kOrderWorkers].bActive ? kMenuWorkersHire : kMenuWorkers);
      return true;
    case kCmdTabMaterials:
      DeselectPlot();
      SwitchBarMenu(pHolder, g_Player.m_Orders[kOrderMaterials].bActive ? kMenuMaterialsDeliver : kMenuMaterials);
      return true;
    case kCmdTabPartnerships:
      SwitchBarMenu(pHolder, kMenuPartnerships);
      if (InterfaceHost().IsPlayRunning())
        InterfaceHost().TrackPartnershipTabClicked();
      return true;
    default:
      // Other ids go to the open menu; with no menu they are unhandled.
      return pHolder->pMenu != nullptr && pHolder->pMenu->OnCommand(nId);
  }
}

// Each of the three bar loops found loaded is faded to volume 0 over kLoopStopFadeMs.
void StopBarLoopSounds() {
  CSoundMgr* pSounds = g_Wap.IsValid() ? g_Wap.m_pSoundMgr : nullptr;
  if (pSounds == nullptr)
    return;
  for (const char* pszName : {"GAME_BAR_TRAININGWORKERS", "GAME_BAR_DELIVERINGMATERIALS", "GAME_BAR_DRAFTINGBLUEPRINT"})
    // Only a loop that was loaded can be playing: a probe, not a lookup that counts a miss.
    if (CSound* pSound = pSounds->ProbeSound(pszName))
      pSound->FadeVolume(kLoopStopFadeMs, 0, true);
}

// The difference is taken in 64 bits so it cannot overflow, then clamped to 0..kMaxWorldPoints.
// For example, 100 points minus 150 gives -50, stored as 0. The user block is marked dirty on
// every call.
void SpendWorldPoints(int32_t nAmount) {
  // A negative amount would be a gift; it is held to the points' cap rather than let overflow.
  const int64_t nLeft = static_cast<int64_t>(g_CurrentUser.WorldPoints) - nAmount;
  g_CurrentUser.WorldPoints = static_cast<int32_t>(std::clamp<int64_t>(nLeft, 0, kMaxWorldPoints));
  g_CurrentUser.UserBlockDirty = 1;
}

// Reads only the global bar's holder, not any other holder passed elsewhere.
int32_t GetOpenBarMenuType() {
  const CBarMenuBase* pMenu = g_Bar.m_Holder.pMenu;
  return pMenu != nullptr ? pMenu->m_nType : 0;
}
