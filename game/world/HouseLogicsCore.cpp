// The house logics of the plot state, the job meter and the job pictures, and their shared helpers.
#include "game/world/HouseLogics.h"

bool SetHouseSpriteImage(PlotRecord*, CDynamic*, int32_t) {
  return false;
}

int32_t GetJobMeterOffset(const PlotRecord*) {
  return 32;
}

bool SetPlotStateIcon(const PlotRecord*, CDynamic*) {
  return false;
}

bool PlayPlotStateAppearSound(int32_t) {
  return false;
}

CImageSet* GetPriceDigitImages(int32_t) {
  return nullptr;
}

void LaunchEarningsSparkles() {}

int32_t HouseBaseLogic(CDynamic*) {
  return 1;
}

int32_t HouseJobLogic(CDynamic*) {
  return 1;
}

int32_t HouseJobBarLogic(CDynamic*) {
  return 1;
}

int32_t HouseJobIconLogic(CDynamic*) {
  return 1;
}

int32_t HouseStateLogic(CDynamic*) {
  return 1;
}

int32_t HouseUpgradeLogic(CDynamic*) {
  return 1;
}

int32_t HouseWorkersLogic(CDynamic*) {
  return 1;
}

int32_t HouseConstructLogic(CDynamic*) {
  return 1;
}

int32_t HouseDemolishLogic(CDynamic*) {
  return 1;
}

int32_t HouseDemolishExploLogic(CDynamic*) {
  return 1;
}

int32_t HousePriceLogic(CDynamic*) {
  return 1;
}

int32_t HousePrimeLogic(CDynamic*) {
  return 1;
}

int32_t HouseInspectedLogic(CDynamic*) {
  return 1;
}

int32_t HousePermitLogic(CDynamic*) {
  return 1;
}

int32_t HouseDonateLogic(CDynamic*) {
  return 1;
}

int32_t HouseAddValueToEarningsLogic(CDynamic*) {
  return 1;
}

int32_t HouseRestoreLogic(CDynamic*) {
  return 1;
}

int32_t HouseReforestLogic(CDynamic*) {
  return 1;
}

int32_t HouseHarvestLogic(CDynamic*) {
  return 1;
}
