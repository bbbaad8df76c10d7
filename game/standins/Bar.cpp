// Stand-in for the bottom bar's services.
#include "game/standins/Bar.h"

#include <algorithm>

std::vector<std::string> g_BarCalls;
std::vector<int32_t> g_OwnedPartnerships;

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
