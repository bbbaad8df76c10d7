// A plot's house logic set: one sprite per slot, each driven by a named house logic bound to the plot.
#pragma once

#include <cstdint>

#include "game/base/MapTypes.h"

// Plot index -1, every slot empty.
void InitHouseLogicSet(HouseLogicSet* pSet);
// Creates every slot's sprite (each slot's old sprite goes first); false when the set's plot is not valid, and
// then every slot is left empty. A logic name the scene does not know leaves its slot empty.
bool CreateHouseLogics(HouseLogicSet* pSet);
// Kills every slot's sprite and empties the slot; without a scene (at shutdown) the slots are left as they are.
void DestroyHouseLogics(HouseLogicSet* pSet);
