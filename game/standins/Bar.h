// Stand-in for the bottom bar's services that the town map uses, until the bar arrives: every call is
// recorded, nothing is shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Opens a bar menu type at once or, deferred, on the next command dispatch.
void RequestBarMenu(int32_t nType, bool bDeferred);
void RedrawBarTabs();
void RedrawTopBar();
// The store's partnership flag of a model.
bool IsPartnershipOwned(int32_t nModel);
// The bar's flags: the world changed (goals re-evaluated, menu rebuilt), the shown plot changed, redraw.
void MarkBarWorldChanged();
void MarkBarRefresh();
void MarkBarRedraw();

// The player's money: AddMoney adds up to the cap, counts what it added in the earned totals (and, with
// bWorld, the world earnings) and answers it; SpendMoney refuses when the money is short.
int32_t AddMoney(int32_t nAmount, bool bWorld);
bool SpendMoney(int32_t nAmount);
// The campaign's world earnings, capped, counted only in track 1.
void AddWorldEarnings(int64_t nAmount);
// The tab records of the resources (GetBarTab).
inline constexpr int32_t kBarTabWorkers = 2;
inline constexpr int32_t kBarTabMaterials = 3;
inline constexpr int32_t kBarTabTechs = 4;
// The delivery splash over a resource tab, the flash of a tab record and the delivery sound.
void ShowWhiteBarSplash(int32_t x, int32_t y);
void FlashBarTab(int32_t nTab);
void PlayBarResGetDoneSound();
// The type of the menu open in the bar; 0 when none.
int32_t GetOpenBarMenuType();

// A tab record of the bar: its kind (the tab number, 0 none) and the centre of its header.
struct BarTab {
  int32_t nKind = 0;
  int32_t x = 0;
  int32_t y = 0;
  bool bLocked = false;
};
// Record n for 1..8 (1 the money tab, then the resources' tabs), else null.
BarTab* GetBarTab(int32_t n);
// The record's kind is that of the open menu's tab.
bool IsCurrentBarTab(const BarTab* pTab);

// For tests: one line per call, such as "RequestBarMenu 13 0"; the partnership answers by model.
extern std::vector<std::string> g_BarCalls;
extern std::vector<int32_t> g_OwnedPartnerships;
// For tests: the open menu type.
extern int32_t g_nOpenBarMenuType;
// For tests: the kind of the open menu's tab (6 without a menu).
extern int32_t g_nCurrentBarTabKind;
