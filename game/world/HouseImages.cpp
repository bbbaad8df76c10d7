// The house images and their theme.
#include "game/world/HouseImages.h"

#include "game/world/PlotAnis.h"

CHouseImageMgr g_HouseImageMgr;

bool CHouseImageMgr::SetHouseImageTheme(const char* pszName) {
  g_WorldStandinCalls.push_back(std::string("SetHouseImageTheme ") + (pszName != nullptr ? pszName : ""));
  return pszName != nullptr;
}

const uint8_t* CHouseImageMgr::LoadHouseImageData(const uint8_t* p, const uint8_t* pEnd) {
  (void)pEnd;
  return p;
}

uint8_t* CHouseImageMgr::SaveHouseImageData(uint8_t* p, const uint8_t* pEnd) const {
  (void)pEnd;
  return p;
}

const char* CHouseImageMgr::GetHouseImageName(int32_t nKind, int32_t nModel) {
  (void)nKind;
  (void)nModel;
  return nullptr;
}

const char* CHouseImageMgr::GetHouseImageSuffix(int32_t nKind) {
  (void)nKind;
  return "_DISPLAY";
}

bool CHouseImageMgr::LoadHouseImage(int32_t nModel, int32_t nKind) {
  g_WorldStandinCalls.push_back("LoadHouseImage " + std::to_string(nKind) + " " + std::to_string(nModel));
  return false;
}

void CHouseImageMgr::UnloadAllHouseImages() {}

CImageSet* CHouseImageMgr::FindHouseImageSet(int32_t nModel, int32_t nKind) {
  LoadHouseImage(nModel, nKind);
  return nullptr;
}
