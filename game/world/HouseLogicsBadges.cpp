// The house logics of the badges, the paint and landscape layers, the hover highlight and the power plants.
#include "game/world/HouseLogics.h"

void ClearHouseHoverCache() {}

int32_t HouseAppealLogic(CDynamic*) {
  return 1;
}

int32_t HouseAppealRingLogic(CDynamic*) {
  return 1;
}

int32_t HousePaintLogic(CDynamic*) {
  return 1;
}

int32_t HousePaintedLogic(CDynamic*) {
  return 1;
}

int32_t HouseLandscapeLogic(CDynamic*) {
  return 1;
}

int32_t HouseLandscapedLogic(CDynamic*) {
  return 1;
}

int32_t HouseTouchLogic(CDynamic*) {
  return 1;
}

int32_t HouseLightningLogic(CDynamic*) {
  return 1;
}

int32_t HouseAniLogic(CDynamic*) {
  return 1;
}

int32_t HousePowerLogic(CDynamic*) {
  return 1;
}

int32_t HousePowerRatingLogic(CDynamic*) {
  return 1;
}

int32_t HouseBlackoutLogic(CDynamic*) {
  return 1;
}

int32_t HouseStagedLogic(CDynamic*) {
  return 1;
}

int32_t HouseAppraisedLogic(CDynamic*) {
  return 1;
}

int32_t HouseLandscapeAniLogic(CDynamic*) {
  return 1;
}

int32_t HouseBurnedLogic(CDynamic*) {
  return 1;
}

int32_t HouseFlippingLogic(CDynamic*) {
  return 1;
}
