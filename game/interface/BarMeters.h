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

// Meter sprites: the target in the logic's user pointer, the off flag the menus set, the bar offset.
int32_t BarMenuResGetMeterLogic(CDynamic* pDynamic);
int32_t BarMenuJobMeterLogic(CDynamic* pDynamic);
int32_t BarMenuSpecialJobMeterLogic(CDynamic* pDynamic);
int32_t BarMenuBankJobMeterLogic(CDynamic* pDynamic);
// Sets a meter sprite's target and clears its off flag; SetBarMeterOff hides it while the flag is set.
void SetBarMeterTarget(CDynamic* pMeter, void* pTarget);
void SetBarMeterOff(CDynamic* pMeter, bool bOff);

// The award banner (sprite 2126) and its item (2127).
int32_t AwardBarLogic(CDynamic* pDynamic);
int32_t AwardItemLogic(CDynamic* pDynamic);
// Shows the banner for an award number.
CDynamic* ShowAwardBanner(int32_t nAward);

class CAward;
class CAwardMgr {
public:
  CAwardMgr();
  CAward* m_pAwards[99] = {};
  int32_t m_nCount = 0;
  int32_t m_nValues[4] = {};
};
extern CAwardMgr g_AwardMgr;

void ClearPendingAwards();
void ResetAwardCounters();
