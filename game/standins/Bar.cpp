// Stand-in for the bottom bar's services.
#include "game/standins/Bar.h"

#include <algorithm>

#include "game/management/UserMgr.h"
#include "game/standins/PlayState.h"
#include "game/world/Player.h"

// Each recording call appends one line here, in call order, for tests to compare.
std::vector<std::string> g_BarCalls;
std::vector<int32_t> g_OwnedPartnerships;
int32_t g_nOpenBarMenuType = 0;

void RequestBarMenu(int32_t nType, bool bDeferred) {
  g_BarCalls.push_back("RequestBarMenu " + std::to_string(nType) + (bDeferred ? " 1" : " 0"));
}

void RedrawBarTabs() {
  g_BarCalls.emplace_back("RedrawBarTabs");
}

void RedrawTopBar() {
  g_BarCalls.emplace_back("RedrawTopBar");
}

bool IsPartnershipOwned(int32_t nModel) {
  g_BarCalls.push_back("IsPartnershipOwned " + std::to_string(nModel));
  // A linear search of the test list; duplicate entries do not change the answer.
  return std::find(g_OwnedPartnerships.begin(), g_OwnedPartnerships.end(), nModel) != g_OwnedPartnerships.end();
}

void MarkBarWorldChanged() {
  g_BarCalls.emplace_back("MarkBarWorldChanged");
}

void MarkBarRefresh() {
  g_BarCalls.emplace_back("MarkBarRefresh");
}

void MarkBarRedraw() {
  g_BarCalls.emplace_back("MarkBarRedraw");
}

int32_t AddMoney(int32_t nAmount, bool bWorld) {
  // Only what was actually added goes to the world earnings: if 30 of 50 fit under the cap, 30 is
  // counted, and a zero or negative result counts nothing.
  const int32_t nAdded = AddMoneyCapped(nAmount);
  if (bWorld && nAdded > 0) {
    AddWorldEarnings(nAdded);
  }
  return nAdded;
}

bool SpendMoney(int32_t nAmount) {
  // A negative amount is refused so spending cannot raise the money; spending exactly the balance
  // is allowed: 100 of 100 leaves 0, while 101 answers false and changes nothing.
  if (nAmount < 0 || g_Player.m_nMoney < nAmount) {
    return false;
  }
  g_Player.m_nMoney -= nAmount;
  // Counted only after a successful spend.
  CountStat(kStatMoneySpent, nAmount);
  return true;
}

void AddWorldEarnings(int64_t nAmount) {
  if (g_Track != 1 || nAmount <= 0) {
    return;
  }
  // The room is computed in 64 bits; with 40 left below the cap, an amount of 100 adds 40. The
  // dirty flag is set only when something was added.
  const int64_t nRoom = kMaxWorldEarnings - g_CurrentUser.WorldEarnings;
  if (nRoom <= 0) {
    return;
  }
  g_CurrentUser.WorldEarnings += std::min(nAmount, nRoom);
  g_CurrentUser.UserBlockDirty = 1;
}

void ShowWhiteBarSplash(int32_t x, int32_t y) {
  g_BarCalls.push_back("ShowWhiteBarSplash " + std::to_string(x) + " " + std::to_string(y));
}

void FlashBarTab(int32_t nTab) {
  g_BarCalls.push_back("FlashBarTab " + std::to_string(nTab));
}

void PlayBarResGetDoneSound() {
  g_BarCalls.emplace_back("PlayBarResGetDoneSound");
}

int32_t GetOpenBarMenuType() {
  return g_nOpenBarMenuType;
}

namespace {

// The money tab's header as the bar lays it out, the resources' tabs beside it.
BarTab g_BarTabs[9] = {{}, {1, 162, 23, false}, {2, 272, 23, false}, {3, 382, 23, false}, {4, 492, 23, false}};

}  // namespace

// No record carries kind 6, so IsCurrentBarTab answers false for every record until this changes.
int32_t g_nCurrentBarTabKind = 6;

BarTab* GetBarTab(int32_t n) {
  // Index 0 is never handed out; records 5 to 8 exist but keep kind 0.
  return n >= 1 && n <= 8 ? &g_BarTabs[n] : nullptr;
}

bool IsCurrentBarTab(const BarTab* pTab) {
  // A kind-0 record never matches, even when the current kind is also 0.
  return pTab != nullptr && pTab->nKind != 0 && pTab->nKind == g_nCurrentBarTabKind;
}
