// The kinds of level goal: the type numbers level files use, their defaults and refusals, their met
// tests and their fields in the goal editor.
#pragma once

#include <cstdint>
#include <string>

#include "game/play/Goal.h"

// Colour numbers of the paint goals (0: any).
inline constexpr int32_t kGoalColourRed = 1;
inline constexpr int32_t kGoalColourOrange = 2;
inline constexpr int32_t kGoalColourGreen = 3;
inline constexpr int32_t kGoalColourBlue = 4;
inline constexpr int32_t kGoalColourPurple = 5;
inline constexpr int32_t kGoalColourPink = 6;

inline constexpr int32_t kGoalTypeRent = 9;

// --- The kinds: each answers its base type number and its number of data fields ---
#define VELLACOR_GOAL_KIND(Class, nType, nFields)             \
  class Class final : public CGoalBase {                      \
  public:                                                     \
    int32_t GetType() const override { return nType; }        \
    int32_t GetDataCount() const override { return nFields; } \
    bool Check() const override;                              \
  };

VELLACOR_GOAL_KIND(CGoalNone, 0, 0)
VELLACOR_GOAL_KIND(CGoalMoney, 1, 1)
VELLACOR_GOAL_KIND(CGoalHouse, 2, 2)
VELLACOR_GOAL_KIND(CGoalCount, 3, 1)
VELLACOR_GOAL_KIND(CGoalBuy, 6, 1)
VELLACOR_GOAL_KIND(CGoalSell, 7, 1)
VELLACOR_GOAL_KIND(CGoalConstruct, 8, 1)
VELLACOR_GOAL_KIND(CGoalRent, 9, 1)
VELLACOR_GOAL_KIND(CGoalPrime, 10, 1)
VELLACOR_GOAL_KIND(CGoalInspect, 11, 1)
VELLACOR_GOAL_KIND(CGoalPermit, 12, 1)
VELLACOR_GOAL_KIND(CGoalPremier, 13, 2)
VELLACOR_GOAL_KIND(CGoalDonate, 14, 1)
VELLACOR_GOAL_KIND(CGoalUpgrade, 15, 3)
VELLACOR_GOAL_KIND(CGoalFourStar, 16, 1)
VELLACOR_GOAL_KIND(CGoalFull, 17, 0)
VELLACOR_GOAL_KIND(CGoalEmpty, 18, 1)
VELLACOR_GOAL_KIND(CGoalWorkers, 19, 1)
VELLACOR_GOAL_KIND(CGoalDemolish, 20, 1)
VELLACOR_GOAL_KIND(CGoalRepair, 21, 1)
VELLACOR_GOAL_KIND(CGoalAppeal, 22, 1)
// The paint goal also names its colours.
class CGoalPaint final : public CGoalBase {
public:
  int32_t GetType() const override { return 23; }
  int32_t GetDataCount() const override { return 3; }
  bool Check() const override;
  // The colour's name for the paint texts (59 bytes at most); its own text per call.
  static std::string GetColorText(int32_t nColour, bool bPlural);
};
VELLACOR_GOAL_KIND(CGoalLandscape, 24, 2)
VELLACOR_GOAL_KIND(CGoalNonNegAppeal, 25, 0)
VELLACOR_GOAL_KIND(CGoalHouseAppeal, 26, 3)
VELLACOR_GOAL_KIND(CGoalMinAppeal, 27, 1)
VELLACOR_GOAL_KIND(CGoalOwnType, 28, 2)
VELLACOR_GOAL_KIND(CGoalRestore, 29, 1)
VELLACOR_GOAL_KIND(CGoalNoRundown, 30, 0)
VELLACOR_GOAL_KIND(CGoalFancyShop, 33, 2)
VELLACOR_GOAL_KIND(CGoalHarvest, 35, 1)
VELLACOR_GOAL_KIND(CGoalReforest, 36, 1)
VELLACOR_GOAL_KIND(CGoalMaterials, 37, 1)
VELLACOR_GOAL_KIND(CGoalOwnZonedLots, 38, 1)
VELLACOR_GOAL_KIND(CGoalStaging, 39, 1)
VELLACOR_GOAL_KIND(CGoalAppraisal, 40, 2)
VELLACOR_GOAL_KIND(CGoalSpecialPlot, 41, 1)
VELLACOR_GOAL_KIND(CGoalNoModel, 42, 1)
VELLACOR_GOAL_KIND(CGoalNoType, 43, 1)
VELLACOR_GOAL_KIND(CGoalFlip, 44, 2)
VELLACOR_GOAL_KIND(CGoalPower, 45, 1)

#undef VELLACOR_GOAL_KIND

// An empty goal (flags, timers and data zero) of the kind of a base or compound type number; null for any
// other number.
CGoalBase* CreateGoal(int32_t nType);
// Clears the goal and fills its data from the file values by the kind's defaults and refusals; false
// (the goal unchanged) when refused or not a goal kind; type 0 answers true and changes nothing.
bool SetUpGoal(int32_t nType, int32_t nData1, int32_t nData2, int32_t nData3, CGoalBase* pGoal);
// The figure the kind's met test compares with its wanted count (0 for a kind that counts nothing), which
// its progress text reads.
int32_t GetGoalCurrentFigure(const CGoalBase& goal);
// The base kind of a type number (101-104 → 15, 201-209 → 23, 301-306 → 26), or the number itself.
int32_t GetGoalBaseType(int32_t nType);

// --- The goal editor's fields ---
// The control number of a field in goal column nRow (1-5); trigger-group numbers are moved first.
int32_t GoalEditorControlId(int32_t nBaseId, int32_t nRow, bool bTrigger);

inline constexpr int32_t kGoalEditData1Number = 2103;
inline constexpr int32_t kGoalEditData1Label = 2104;
inline constexpr int32_t kGoalEditData2Number = 2105;
inline constexpr int32_t kGoalEditData2Label = 2106;
inline constexpr int32_t kGoalEditData3Number = 2107;
inline constexpr int32_t kGoalEditData3Label = 2108;
inline constexpr int32_t kGoalEditData1List = 2120;
inline constexpr int32_t kGoalEditData2List = 2121;
inline constexpr int32_t kGoalEditData3List = 2122;

// How a value row of the editor shows its field.
enum class EGoalEditField : uint8_t {
  None,
  Number,             // unsigned number
  SignedNumber,       // read as text, with its sign
  ModelList,          // BuildHouseModelList
  BedroomList,        // BuildBedroomList without "Any House"
  BedroomAnyList,     // BuildBedroomList with "Any House" = 0
  ShopList,           // BuildPaintModelList
  ColourList,         // BuildColorList
  StarList,           // BuildStarList
  StructureKindList,  // BuildStructureKindList
  ProgressList,       // BuildProgressList
};

struct GoalEditRow {
  EGoalEditField eField = EGoalEditField::None;
  const char* pszLabel = nullptr;
};

struct GoalEditorFields {
  int32_t nType = 0;
  GoalEditRow Rows[3];
};

// The fields of a base kind (rows Data 1-3); null for a number that is not a kind.
const GoalEditorFields* FindGoalEditorFields(int32_t nType);
