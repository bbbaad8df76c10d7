// The bar menus' progress meters (one logic per kind of progress), the percent helpers they share, and the
// award banner with the award list.
#pragma once

#include <cstdint>

class CDynamic;
struct PlotRecord;
struct PlotJob;

// elapsed x 100 / total; 100 once elapsed reaches total (also at total 0); 0 while elapsed is 0.
float GetPlotJobPercent(const PlotRecord* pPlot);
float GetSpecialJobPercent(const PlotJob* pJob);

// Meter sprites: the target the menu gives the logic, the off flag the menus set, the offset from the bar
// display (kBarOffsetGameValue) that keeps them on the bar while it slides.
int32_t BarMenuResGetMeterLogic(CDynamic* pDynamic);
int32_t BarMenuJobMeterLogic(CDynamic* pDynamic);
int32_t BarMenuSpecialJobMeterLogic(CDynamic* pDynamic);
int32_t BarMenuBankJobMeterLogic(CDynamic* pDynamic);
// Sets a meter sprite's target and clears its off flag; SetBarMeterOff hides it while the flag is set.
void SetBarMeterTarget(CDynamic* pMeter, void* pTarget);
void SetBarMeterOff(CDynamic* pMeter, bool bOff);
// The target lives in the logic's two unsaved words: a pointer never goes into a save, and a meter read back
// from one shows nothing until its menu opens again and gives it a target.
void* GetBarMeterTarget(const CDynamic* pMeter);
bool IsBarMeterOff(const CDynamic* pMeter);

inline constexpr const char* kBarMeterImageSet = "GAME_BAR_METERS";
inline constexpr int32_t kBarMeterFillFrame = 1;
// Meter logic states.
inline constexpr int32_t kBarMeterStateRunning = 15;
// The word of the logic's second work area that holds the off flag.
inline constexpr int kWordBBarMeterOff = 0;

// The award banner (sprite 2126) and its item (2127).
inline constexpr int32_t kAwardBarSpriteId = 2126;
inline constexpr int32_t kAwardItemSpriteId = 2127;
inline constexpr int32_t kAwardItemZ = 2905;
inline constexpr int32_t kAwardBarZ = 2904;
// Banner states: dropping in, shown, rising out.
inline constexpr int32_t kAwardStateDropped = 12043;
inline constexpr int32_t kAwardStateShown = 5;
inline constexpr int32_t kAwardStateGone = 12063;
inline constexpr uint32_t kAwardMoveMs = 750;
inline constexpr uint32_t kAwardShowMs = 5000;
// Words of the logics' second work area: the award number (banner and item), the drop and the end time.
inline constexpr int kWordBAwardNumber = 0;
inline constexpr int kWordBAwardDrop = 1;
inline constexpr int kWordBAwardEnd = 2;
int32_t AwardBarLogic(CDynamic* pDynamic);
int32_t AwardItemLogic(CDynamic* pDynamic);
// Shows the banner for an award number; null without a scene or the banner's logic.
CDynamic* ShowAwardBanner(int32_t nAward);

// An award the awards dialog lists; nothing in this game makes one, the list only has to be emptied.
class CAward {
public:
  virtual ~CAward() = default;
  int32_t m_nNumber = 0;
};

inline constexpr int32_t kMaxAwards = 99;
class CAwardMgr {
public:
  CAwardMgr();
  CAward* m_pAwards[kMaxAwards] = {};
  int32_t m_nCount = 0;
  int32_t m_nValues[4] = {};
};
extern CAwardMgr g_AwardMgr;

// Deletes the held awards, empties the list and zeroes the award statistics.
void ClearPendingAwards();
// Empties the list (deleting nothing) and zeroes the award statistics; the program's start does this.
void ResetAwardCounters();
