// The level's events: damage to the player's houses, houses of the market coming up for sale, buyers' offers on
// the player's listings and power-plant breakdowns, each on its own countdown.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/base/MapTypes.h"

struct KivRandomPicker;
struct PlotRecord;

// The event manager's block of the saved game: 33 little-endian int32.
inline constexpr size_t kEventBlockSize = 132;
// Sprite kinds of the damage alerts; damage waits while one is on screen.
inline constexpr int32_t kDamageAlertKindFirst = 7501;
inline constexpr int32_t kDamageAlertKindLast = 7504;

// The countdowns of one kind of event, in milliseconds.
struct EventTimer {
  uint32_t nLastTime = 0;  // game time of the last event; saved, read by nothing
  uint32_t nCountdown = 0;
};

class CEventMgr {
public:
  // Successful events reload, failed tries retry after these.
  static constexpr uint32_t kSaleReloadMs = 12000;
  static constexpr uint32_t kOfferReloadMs = 1000;
  static constexpr uint32_t kDamageRetryMs = 1067;
  static constexpr uint32_t kSaleRetryMs = 2027;
  static constexpr uint32_t kOfferRetryMs = 1000;
  static constexpr uint32_t kPowerRetryMs = 3145;
  // After an event, the next of any kind waits at least this long.
  static constexpr uint32_t kEventSpacingMs = 3000;
  // Outside the tutorial no event comes this close before the rent collection.
  static constexpr uint32_t kRentQuietMs = 4000;

  EventTimer m_Damage;
  EventTimer m_Sale;
  int32_t m_nDrawPos = 0;  // into m_SaleOrder; kept across Clear and Reset
  int32_t m_SaleOrder[kMaxPlots] = {};
  EventTimer m_Offer;
  EventTimer m_Power;

  // Every field 0 but the draw position.
  void Clear();
  // Level start: the countdowns from the level info and the level's sale order from its seed.
  void Reset();
  // Once per play-state frame; 0 when not playing or the required goals are met, else 1.
  int32_t Update();
  // Raises each countdown to at least nMs.
  void DelayEventsUntil(uint32_t nMs);

  // The tries of Update; true when the event happened.
  bool TryDamageHouse();
  bool TryPutHouseUpForSale();
  bool TryMakeOffer();
  bool TryPowerBreakdown();
  // The next plot of the sale order, when it may come up for sale after nMinMs in its state; one plot per call.
  PlotRecord* DrawSaleCandidate(uint32_t nMinMs);

  // The tutorial's tips and the developer keys.
  bool DamageRandomHouse();
  bool ForceDamageHouse();
  bool ForcePowerBreakdown();
  bool ForceOffer();
  // Up to 24 draws of the sale order; the first candidate that is a house goes up for sale.
  bool PutRandomHouseUpForSale();

  // The 132-byte block; each needs the whole block between p and pEnd and answers the position after it, null
  // on a null or short cursor. A refused load changes nothing.
  uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const;
  const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd);
};

extern CEventMgr g_EventMgr;

// Clears a picker: values, used flags, count and bounds.
void ResetRandomDeck(KivRandomPicker* pPicker);
// What a private party offers for the player's listed house.
int32_t ComputeOfferPrice(const PlotRecord* pPlot);
// The name of an offer's owner (only 0, a private party, is known); false leaves the buffer untouched.
bool GetPrivatePartyName(char* pszBuffer, int32_t nOwner);
inline constexpr size_t kPrivatePartyNameSize = 64;
// A plot nobody owns, whose menu would offer a Buy, that may go up for sale once it has been nMinMs in its state.
bool CanPutPlotUpForSale(const PlotRecord* pPlot, uint32_t nMinMs);
// The remaining level time in percent of the 1-star time; 0 without a 1-star time.
uint32_t GetLevelTimeLeftPercent();
