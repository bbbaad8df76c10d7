// Tests own the store's partnerships the way the store records them: in the current user's bought features.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "game/base/UserMgr.h"
#include "game/interface/BarMenuPartnerships.h"

// Marks each model's partnership owned (a model without one marks flag 0, which every such model reads).
inline void AddOwnedPartnership(int32_t nModel) {
  g_CurrentUser.PurchasedFeatures[GetPartnershipFeatureOfModel(nModel)] = 1;
}

// Only these models' partnerships are owned.
inline void SetOwnedPartnerships(std::initializer_list<int32_t> models) {
  for (int32_t n = 0; n <= kPartnershipCount; ++n)
    g_CurrentUser.PurchasedFeatures[n] = 0;
  for (int32_t nModel : models)
    AddOwnedPartnership(nModel);
}
