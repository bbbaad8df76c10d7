// Stand-in for the store's partnership records.
#include "game/standins/Partnerships.h"

#include <algorithm>

std::vector<int32_t> g_OwnedPartnerships;

bool IsPartnershipOwned(int32_t nModel) {
  return std::find(g_OwnedPartnerships.begin(), g_OwnedPartnerships.end(), nModel) != g_OwnedPartnerships.end();
}
