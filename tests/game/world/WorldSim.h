// A town played headless on the scene, shared by the level tests and the simulation benchmark: model
// entries made in place and the steps of one game frame.
#pragma once

#include <cstdint>

#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivWap.h"
#include "game/base/GameFrame.h"
#include "game/base/HouseData.h"
#include "game/world/MapMgr.h"
#include "game/world/Player.h"

namespace kivtest {

// A model of a kind worth nValue, every other field cleared but its number of bedrooms, which is its id
// until the caller sets it.
inline HouseData& DefineSimModel(int32_t nModel, int32_t nKind, int32_t nValue) {
  HouseData& entry = g_HouseData[nModel];
  entry = HouseData{};
  entry.nModelID = nModel;
  entry.nBedrooms = nModel;
  entry.nKind = nKind;
  entry.nValues[0] = nValue;
  return entry;
}

// The game's and the scene's clocks one frame on.
inline void AdvanceWorldClocks(uint32_t nFrameMs) {
  g_FrameDelta = static_cast<int32_t>(nFrameMs);
  g_GameTime += nFrameMs;
  g_WapFrameDelta = nFrameMs;
  g_WapFrameTime += nFrameMs;
}

// The frame's updates: the map, the player, then the scene's sprites.
inline void UpdateWorld() {
  UpdateMapMgr();
  g_Player.Update();
  g_Wap.m_pDynamicMgr->Update(false);
}

}  // namespace kivtest
