// The workers and materials tabs while an order runs: a meter of the order with its looping sound, and the
// hand-back to the buying menu once the order is in.
#pragma once

#include <cstdint>

#include "game/interface/BarMenuBase.h"

struct TimedOrder;

inline constexpr int32_t kWorkersMeterId = 42002;
inline constexpr int32_t kMaterialsMeterId = 42003;
// The loop's fade when the menu goes: long while the order still runs, short once it has ended.
inline constexpr uint32_t kOrderLoopFadeRunningMs = 1500;
inline constexpr uint32_t kOrderLoopFadeEndedMs = 350;

// What tells the two in-progress kinds apart.
struct OrderMenuLook {
  const char* pszPlateName;
  int32_t nTab;
  int32_t nOrderSlot;
  int32_t nMeterId;
  const char* pszMeterSet;
  const char* pszMeterName;  // DrawNamedMeter's
  const char* pszPlateIcon;
  int32_t nMeterIconFrame;
  const char* pszLoopSound;
  int32_t nReturnMenu;
  bool bTrackHover;
};

class CBarMenuOrderInProgress : public CBarMenuBase {
public:
  explicit CBarMenuOrderInProgress(const OrderMenuLook& look) : m_Look(look) {}

  const char* GetPlateName() override { return m_Look.pszPlateName; }
  int32_t GetTab() override { return m_Look.nTab; }
  int32_t Update() override;
  bool OnCommand(int32_t /*nId*/) override { return false; }
  bool OnHoverChanged(int32_t nId) override;
  bool OnDisabledClick(int32_t /*nId*/) override { return false; }
  bool StartLoopSound() override;
  bool StopLoopSound() override;
  bool CreateButtons() override { return true; }
  bool CreateMeter() override;
  void RemoveMeter() override;
  bool DrawContents() override;
  virtual bool DrawProgressText() = 0;

protected:
  TimedOrder& Order() const;

private:
  const OrderMenuLook& m_Look;
};

class CBarMenuWorkersHire : public CBarMenuOrderInProgress {
public:
  CBarMenuWorkersHire();
  static CBarMenuBase* Make();
  bool DrawProgressText() override;
};

class CBarMenuMaterialsDeliver : public CBarMenuOrderInProgress {
public:
  CBarMenuMaterialsDeliver();
  static CBarMenuBase* Make();
  bool DrawProgressText() override;
};
