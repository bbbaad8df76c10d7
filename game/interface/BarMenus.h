// The bar menus' manager: the menu-type table and factory, the holder of the open menu, switching, the
// router of the bar's control ids, and the player's money and world earnings that menus charge and pay.
#pragma once

#include <cstdint>

#include "game/base/UserMgr.h"
#include "game/world/Player.h"  // AddMoney, SpendMoney

class CBarMenuBase;

struct BarMenuHolder {
  bool bActive = false;
  bool bReopenRequested = false;
  int32_t nLastCommand = 0;
  CBarMenuBase* pMenu = nullptr;
};

using BarMenuMaker = CBarMenuBase* (*)();

struct BarMenuKindRow {
  int32_t nType;
  int32_t nTab;
  const char* pszPlateSuffix;
  BarMenuMaker pfnMake;  // null until the kind is built
};

// The 23 rows of the menu-type table.
const BarMenuKindRow* GetBarMenuKindRows(int32_t* pnCount);
const BarMenuKindRow* FindBarMenuKindRow(int32_t nType);
// Lets a kind (or a test) put its maker into a row; answers the maker it replaced.
BarMenuMaker SetBarMenuMaker(int32_t nType, BarMenuMaker pfnMake);

// A closed menu of the type; null for a type without a menu.
CBarMenuBase* CreateBarMenu(int32_t nType);
bool SwitchBarMenu(BarMenuHolder* pHolder, int32_t nType);
bool CloseBarMenu(BarMenuHolder* pHolder);
uint8_t* SaveBarMenu(uint8_t* pCursor, const BarMenuHolder* pHolder);
// Reads from a bounded cursor; null on a short record or a type without a menu.
const uint8_t* RestoreBarMenu(const uint8_t* pCursor, const uint8_t* pEnd, BarMenuHolder* pHolder);
// Later: posts 43142 with the type through the window queue; else switches the bar's holder at once.
bool RequestBarMenu(int32_t nType, bool bLater);
bool HandleBarCommand(int32_t nId, BarMenuHolder* pHolder);
void StopBarLoopSounds();

void SpendWorldPoints(int32_t nAmount);

// The open menu's type, 0 without one.
int32_t GetOpenBarMenuType();
