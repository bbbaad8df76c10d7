// The plot a plot or house logic belongs to. A logic record is saved with the scene, so it keeps the plot's
// index in the fixed plot array rather than a pointer; 0 in the word means no plot.
#pragma once

#include <cstdint>

#include "Src/runtime/Dynamic.h"
#include "Src/runtime/Logic.h"
#include "game/base/MapTypes.h"
#include "game/world/MapMgr.h"

// The word of the logic's second work area that holds the plot's index plus one.
inline constexpr int kWordBLogicPlot = 0;

inline void SetLogicPlot(CDynamic* pObject, const PlotRecord* pPlot) {
  if (pObject != nullptr && pObject->m_pLogic != nullptr)
    pObject->m_pLogic->m_nWorkB[kWordBLogicPlot] = pPlot != nullptr && pPlot->nPlot >= 0 ? pPlot->nPlot + 1 : 0;
}

// The logic's plot, or null when it has none or the index no longer names a plot of the map.
inline PlotRecord* GetLogicPlot(const CDynamic* pObject) {
  if (pObject == nullptr || pObject->m_pLogic == nullptr)
    return nullptr;
  const int32_t nWord = pObject->m_pLogic->m_nWorkB[kWordBLogicPlot];
  return nWord > 0 ? GetPlot(nWord - 1) : nullptr;
}
