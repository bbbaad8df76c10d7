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

// For tests: one line per call, such as "RequestBarMenu 13 0"; the partnership answers by model.
extern std::vector<std::string> g_BarCalls;
extern std::vector<int32_t> g_OwnedPartnerships;
