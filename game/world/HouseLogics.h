// The house logics: the sprite logics that show what happens on a plot (job meter, status icon, badges, job
// pictures, hover, power animations). Each reads the plot record its sprite is bound to (PlotLogic.h).
#pragma once

#include <cstdint>

#include "game/world/MapTypes.h"

class CDynamic;
class CImageSet;

// Shared helpers.
// Loads the model's image set of the kind and shows its first frame; for the construct and reforest pictures
// the model is the one being built or planted.
bool SetHouseSpriteImage(PlotRecord* pPlot, CDynamic* pObject, int32_t nImageKind);
int32_t GetJobMeterOffset(const PlotRecord* pPlot);
bool SetPlotStateIcon(const PlotRecord* pPlot, CDynamic* pObject);
bool PlayPlotStateAppearSound(int32_t nPlotState);
// "GAME_NUMBERS_BLUE" (0), "GAME_NUMBERS_RED" (1), "GAME_NUMBERS_GOLD" (2); null for any other colour.
CImageSet* GetPriceDigitImages(int32_t nColour);
void LaunchEarningsSparkles();

// The callbacks, registered under their names.
int32_t HouseBaseLogic(CDynamic* pObject);
int32_t HouseJobLogic(CDynamic* pObject);
int32_t HouseJobBarLogic(CDynamic* pObject);
int32_t HouseJobIconLogic(CDynamic* pObject);
int32_t HouseStateLogic(CDynamic* pObject);
int32_t HouseUpgradeLogic(CDynamic* pObject);
int32_t HouseWorkersLogic(CDynamic* pObject);
int32_t HouseConstructLogic(CDynamic* pObject);
int32_t HouseDemolishLogic(CDynamic* pObject);
int32_t HouseDemolishExploLogic(CDynamic* pObject);
int32_t HousePriceLogic(CDynamic* pObject);
int32_t HousePrimeLogic(CDynamic* pObject);
int32_t HouseInspectedLogic(CDynamic* pObject);
int32_t HousePermitLogic(CDynamic* pObject);
int32_t HouseDonateLogic(CDynamic* pObject);
int32_t HouseAddValueToEarningsLogic(CDynamic* pObject);
int32_t HouseRestoreLogic(CDynamic* pObject);
int32_t HouseReforestLogic(CDynamic* pObject);
int32_t HouseHarvestLogic(CDynamic* pObject);

int32_t HouseAppealLogic(CDynamic* pObject);
int32_t HouseAppealRingLogic(CDynamic* pObject);
int32_t HousePaintLogic(CDynamic* pObject);
int32_t HousePaintedLogic(CDynamic* pObject);
int32_t HouseLandscapeLogic(CDynamic* pObject);
int32_t HouseLandscapedLogic(CDynamic* pObject);
int32_t HouseTouchLogic(CDynamic* pObject);
int32_t HouseLightningLogic(CDynamic* pObject);
int32_t HouseAniLogic(CDynamic* pObject);
int32_t HousePowerLogic(CDynamic* pObject);
int32_t HousePowerRatingLogic(CDynamic* pObject);
int32_t HouseBlackoutLogic(CDynamic* pObject);
int32_t HouseStagedLogic(CDynamic* pObject);
int32_t HouseAppraisedLogic(CDynamic* pObject);
int32_t HouseLandscapeAniLogic(CDynamic* pObject);
int32_t HouseBurnedLogic(CDynamic* pObject);
int32_t HouseFlippingLogic(CDynamic* pObject);

// The hover image cache (model ids below 256); the level start empties it.
void ClearHouseHoverCache();
