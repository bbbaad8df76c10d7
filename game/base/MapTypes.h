// The records of the town map: a plot, the structure standing on it, the job on it and its logic sprites.
#pragma once

#include <cstdint>

inline constexpr int32_t kMaxPlots = 24;
inline constexpr int32_t kMaxMapSprites = 128;
inline constexpr int32_t kMaxPathPoints = 100;
inline constexpr int32_t kHouseUpgradeSlots = 4;
inline constexpr int32_t kHouseLogicSlots = 31;
inline constexpr int32_t kMapNameSize = 64;
inline constexpr int32_t kMapSpriteNameSize = 128;
// Map coordinates taken from a saved game are held within this distance of the origin, so that the offsets
// added to them when drawing stay in range.
inline constexpr int32_t kMaxMapCoord = 1 << 20;
// Marks a free map sprite entry; an entry placed below -998 is kept but never shown.
inline constexpr int32_t kMapSpriteFreeX = -999;

struct HouseUpgradeSlot {
  int32_t nItemID = 0;
  bool bFilled = false;
};

// The structure on a plot.
struct HouseRecord {
  int32_t nPlot = -1;           // -1 when empty
  int32_t nModel = 0;           // 0 is the bare lot; 1-6 stand for the level's bedroom models
  int32_t nOwner = 0;           // 0 nobody (the market), 1 the player
  int32_t nDamageCategory = 0;  // 0 none, 1-4
  int32_t nDamageFlag = 0;
  int32_t nPrevDamageCategory = 0;
  int32_t nOfferPrice = 0;
  int32_t nOfferOwner = 0;     // 0 a private party
  int32_t nCompoundStage = 0;  // 0-3
  uint32_t nAge = 0;           // ms
  bool bInspected = false;
  bool bPermit = false;
  bool bBankAdvisor = false;
  HouseUpgradeSlot Upgrades[kHouseUpgradeSlots];
  int32_t nAppeal = 0;       // -95..95
  int32_t nLotAppeal = 0;    // -95..95
  int32_t nPaintColour = 0;  // 0 none
  bool bLandscaped = false;
  bool bLightning200 = false;
  bool bLightning207 = false;
  int32_t nParkDirtyCount = 0;
  int32_t nHelpWantedCount = 0;
  uint32_t nSavedJobTime = 0;  // ms
  bool bRundown = false;
  bool bHasTech = false;
  bool bFancyShop = false;
  bool bStaged = false;
  bool bAppraised = false;
  int32_t nLandscapeGlowDelay = 0;  // ms
  int32_t nReserved = 0;
  int32_t nPowerUse = 0;
};

// The running job of a plot.
struct PlotJob {
  int32_t nPlot = -1;  // -1 exactly when nType is 0
  int32_t nType = 0;   // 0 none, 1-24
  int32_t nData = 0;
  int32_t nWorkers = 0;
  int32_t nDisplaySprite = 0;
  uint32_t nElapsed = 0;   // ms
  uint32_t nDuration = 0;  // ms
  bool bStarted = false;
  int32_t nArrivals = 0;
  int32_t nArrivalsShown = 0;
  bool bFast = false;
  int32_t nSerial = 0;
};

// The plot's logic sprites: slot 0 holds the base house sprite's serial.
struct HouseLogicSet {
  int32_t nPlot = -1;
  uint32_t SpriteIDs[kHouseLogicSlots] = {};
};

struct PlotPathPoint {
  int32_t x = 0;
  int32_t y = 0;
};

struct PlotRecord {
  int32_t nPlot = -1;  // the record's index; -1 when empty
  int32_t xMap = 0;
  int32_t yMap = 0;             // the foot of the structure
  int32_t nState = 0;           // 0-34
  uint32_t nTimeInState = 0;    // ms
  uint32_t nIdleTime = 0;       // ms
  int32_t nDamageInterval = 0;  // ms
  uint32_t nMarketHoldOff = 0;  // ms
  HouseRecord House;
  PlotJob Job;
  HouseLogicSet Logics;
  PlotPathPoint Path[kMaxPathPoints];
  int32_t nPathPoints = 0;
  bool bLocked = false;
  bool bSeen = false;  // a lesson has shown the player the whole map; not saved
  int32_t Prime = 0;   // above 0: prime; the model the layout places, 99 for the bare lot
  int32_t Zoned = 0;   // as Prime
  int32_t NoSaleTimePercent = 100;
};

// A decoration placed by the plots file.
struct MapSpriteEntry {
  int32_t x = kMapSpriteFreeX;
  int32_t y = kMapSpriteFreeX;
  int32_t z = 0;
  char szImage[kMapSpriteNameSize] = {};
  char szAni[kMapSpriteNameSize] = {};
  bool bShown = false;  // not saved
};
