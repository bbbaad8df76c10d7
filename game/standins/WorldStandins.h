// Stand-ins for the house logics and images until they arrive: every call is recorded,
// nothing is drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct HouseLogicSet;
struct HouseRecord;
class CImageSet;

// Creates and destroys a plot's logic sprites.
bool CreateHouseLogics(HouseLogicSet* pSet);
void DestroyHouseLogics(HouseLogicSet* pSet);
// The house images' theme ("NORMAL", "SNOW", ...).
void SetHouseImageTheme(const char* pszTheme);
// The image set of a model's image kind (0: the display image), loaded when needed; null when none.
CImageSet* LoadHouseImage(int32_t nKind, int32_t nModel);
// The compound-damage animation over a house.
void StartCompoundAni(HouseRecord* pHouse);

// For tests: one line per call, such as "CreateHouseLogics 3".
extern std::vector<std::string> g_WorldStandinCalls;
