// Stand-in for the store's partnership records until the store arrives: a model's partnership is owned when
// a test lists it.
#pragma once

#include <cstdint>
#include <vector>

// The store's partnership flag of a model.
bool IsPartnershipOwned(int32_t nModel);

// For tests: the models whose partnership is owned.
extern std::vector<int32_t> g_OwnedPartnerships;
