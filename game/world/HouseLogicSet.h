// A plot's house logic set: one sprite per slot, each driven by a named house logic bound to the plot.
#pragma once

#include <cstdint>

#include "game/world/MapTypes.h"

void InitHouseLogicSet(HouseLogicSet* pSet);
// Creates every slot's sprite (each slot's old sprite goes first); false when the set's plot is not valid.
bool CreateHouseLogics(HouseLogicSet* pSet);
void DestroyHouseLogics(HouseLogicSet* pSet);
