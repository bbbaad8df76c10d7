// The player's resources during a level (money, workers, materials, techs, each with its cap) and the four
// timed orders: the rent cycle and the worker, material and tech orders.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int32_t kMaxMoney = 99999999;
inline constexpr int32_t kMaxWorkers = 99;
inline constexpr int32_t kMaxMaterials = 999999;
inline constexpr int32_t kMaxTechs = 99;

// The saved-game block: four resources, then four orders of {active, amount, duration, elapsed}, int32 each.
inline constexpr size_t kPlayerBlockSize = 80;

// The order slots.
inline constexpr int32_t kOrderRent = 0;
inline constexpr int32_t kOrderWorkers = 1;
inline constexpr int32_t kOrderMaterials = 2;
inline constexpr int32_t kOrderTechs = 3;
inline constexpr int32_t kPlayerOrderSlots = 4;

// The rent cycle: 15 s, or 5 s on the tutorial levels while the tips are on.
inline constexpr uint32_t kRentCycleMs = 15000;
inline constexpr uint32_t kTutorialRentCycleMs = 5000;

// Statistics words of the earned and spent totals (game, level and award records alike).
inline constexpr int32_t kStatWorkersEarned = 21;
inline constexpr int32_t kStatTechsEarned = 22;
inline constexpr int32_t kStatMaterialsEarned = 23;
inline constexpr int32_t kStatMaterialsSpent = 24;
inline constexpr int32_t kStatMoneyEarned = 25;
inline constexpr int32_t kStatMoneySpent = 26;
inline constexpr int32_t kStatJumpstartsUsed = 33;

struct TimedOrder {
  bool bActive = false;
  int32_t nAmount = 0;  // workers, materials or techs to deliver; 0 for the rent cycle
  uint32_t nElapsed = 0;
  uint32_t nDuration = 0;
};

// What an order kind costs, brings and takes.
struct OrderTerms {
  int32_t nPrice = 0;
  int32_t nAmount = 0;
  int32_t nSeconds = 0;
};

// The list terms of worker order kinds 0-2 and material order kinds 0-5; false outside.
bool GetWorkerOrderTerms(int32_t nKind, OrderTerms* pTerms);
bool GetMaterialOrderTerms(int32_t nKind, OrderTerms* pTerms);
// The terms as they apply now: half price and half the seconds while the speeding service (workers) or the
// supply service or model 19 (materials) is owned and idle; the material order's tutorial times.
bool GetEffectiveWorkerOrderTerms(int32_t nKind, OrderTerms* pTerms);
bool GetEffectiveMaterialOrderTerms(int32_t nKind, OrderTerms* pTerms);

class CPlayer {
public:
  int32_t m_nMoney = 0;
  int32_t m_nWorkers = 0;  // hired, busy ones included
  int32_t m_nMaterials = 0;
  int32_t m_nTechs = 0;
  TimedOrder m_Orders[kPlayerOrderSlots] = {};

  // Workers not on a job of the player's plots; never below 0.
  int32_t GetFreeWorkers() const;
  bool CanOrderWorkers(int32_t nKind) const;
  bool OrderWorkers(int32_t nKind);
  bool CanOrderMaterials(int32_t nKind) const;
  bool OrderMaterials(int32_t nKind);
  // Arms the rent cycle; false on a tutorial level with tips on once a rent was collected there.
  bool StartRentTimer();
  // Adds at most 99 - techs, counted in the earned totals; answers what it added.
  int32_t AddTechs(int32_t nCount);
  // Once per play-state frame: arms the rent cycle, advances the orders, delivers the finished ones.
  void Update();
  // Clear zeroes the resources and the orders; Reset clears the orders, then does Clear.
  void Reset();
  void Clear();
  // The 80-byte block; each needs the whole block between p and pEnd and answers the position after it,
  // null on a null or short cursor. A refused load changes nothing; a load holds every value to its range.
  uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const;
  const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd);
};

extern CPlayer g_Player;

// False and no change when the materials are short; the caller counts what a job spent.
bool SpendMaterials(int32_t nAmount);
// Adds at most 999,999 - materials, counted in the earned totals; answers what it added (0 at the cap).
int32_t AddMaterials(int32_t nAmount);
// Subtract, not below 0.
void SpendWorkers(int32_t nCount);
void SpendTechs(int32_t nCount);
// Adds money up to the cap, counted in the earned-money totals but not in the world earnings; answers what
// it added.
int32_t AddMoneyCapped(int32_t nAmount);
// Counts an amount into word nWord of the game, level and award statistics.
void CountStat(int32_t nWord, int32_t nAmount);

// A timed order's progress for the bar's meters: 0..100.
float ComputePercent(const TimedOrder* pOrder);

// The player's money, which the menus charge and the town pays. The caps are the player's kMaxMoney and the
// user's kMaxWorldEarnings (UserMgr.h). Adds up to the cap; amounts of 0 or less are ignored.
void AddMoney(int32_t nAmount, bool bWorldEarnings);
// Refuses negative amounts and amounts above the money.
bool SpendMoney(int32_t nAmount);
