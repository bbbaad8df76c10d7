// The level timer and the lives counter.
#include "game/base/LevelTimer.h"

#include <algorithm>

#include "Src/core/KivFileBytes.h"
#include "Src/core/KivTime.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivInterpolate.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/GameUtils.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayRun.h"

// constinit sets both objects up before any dynamic initialiser runs, every field at its zero
// default; before Init the timer reports 0 stars, since elapsed 0 is not below a total of 0.
constinit CLevelTimer g_LevelTimer;
constinit CLivesMgr g_LivesMgr;

namespace {

// The marker runs leftwards: it starts at 258 and reaches 161 at the 3-star limit, 101 at the
// 2-star limit and 41 at the total. kMarkerPos is indexed like m_Thresholds.
constexpr int32_t kStartMarkerPos = 258;
constexpr int32_t kMarkerPos[kLevelTimerThresholds] = {41, 101, 161};
// With less than this left before the total, GetState gives 5 instead of 4.
constexpr uint32_t kLastMinuteMs = 60000;
constexpr int32_t kUnusedConstant = 9;

struct TimerSprite {
  const char* pszTemplate;
  int32_t nKind;
  int32_t x;
  int32_t y;
  int32_t z;
  int32_t nStar;  // the star index in the logic; -1: none
};

// There is one template per kind from 29701 to 29705, so RemoveSprites' kind range catches every
// picture. Each star has a fade and a spin picture, and nStar tells its logic which threshold it
// stands for.
constexpr TimerSprite kTimerSprites[] = {
    {"TopBar_LevelTimer_Icon", 29701, 28, 15, 2567, -1},
    {"TopBar_LevelTimer_MeterSocket", 29702, 150, 18, 2560, -1},
    {"TopBar_LevelTimer_MeterBar", 29703, 150, 19, 2561, -1},
    {"TopBar_LevelTimer_FadeStar", 29704, kLevelTimerLastStarX, 19, 2565, 0},
    {"TopBar_LevelTimer_FadeStar", 29704, 106, 19, 2565, 1},
    {"TopBar_LevelTimer_FadeStar", 29704, 166, 19, 2565, 2},
    {"TopBar_LevelTimer_SpinStar", 29705, kLevelTimerLastStarX, 11, 2569, 0},
    {"TopBar_LevelTimer_SpinStar", 29705, 106, 11, 2569, 1},
    {"TopBar_LevelTimer_SpinStar", 29705, 166, 11, 2569, 2},
};

// The first threshold, from the 3-star one down, whose limit still lies ahead; -1 when none does.
int32_t FirstThresholdAhead(const CLevelTimer& timer) {
  // Walks down from the 3-star threshold, so the first limit not yet reached is the one with the
  // most stars still possible. With limits 300000, 180000 and 120000 ms and 150000 elapsed, index
  // 2 is passed and 1 is returned. The int64 cast compares the unsigned clock with the signed
  // limit.
  for (int32_t i = kLevelTimerThresholds - 1; i >= 0; --i) {
    if (static_cast<int64_t>(timer.m_nElapsedMs) < timer.m_Thresholds[i].nLimitMs)
      return i;
  }
  return -1;
}

}  // namespace

bool CLevelTimer::Init(uint32_t nTotalMs, uint32_t n2StarMs, uint32_t n3StarMs) {
  // The arguments come total first, so index i holds i + 1 stars, and the total is the 1-star
  // limit.
  const uint32_t nLimits[kLevelTimerThresholds] = {nTotalMs, n2StarMs, n3StarMs};
  for (int32_t i = 0; i < kLevelTimerThresholds; ++i)
    m_Thresholds[i] = {0, static_cast<int32_t>(nLimits[i]), i + 1, kMarkerPos[i], kUnusedConstant};
  m_nTotalMs = nTotalMs;
  m_nElapsedMs = 0;
  CreateSprites();
  return true;
}

void CLevelTimer::Clear() {
  // The thresholds keep their values. With total and elapsed both 0, GetStars and
  // GetSecondsToNextStar give 0 and GetState gives 2 until the next Init.
  RemoveSprites();
  m_nTotalMs = 0;
  m_nElapsedMs = 0;
}

uint8_t* CLevelTimer::Save(uint8_t* pBlock, size_t nSize) const {
  // The 68 bytes are total and elapsed, then the five fields of each threshold in struct order (8
  // + 3 x 20). Load reads them back in the same order.
  if (pBlock == nullptr || nSize < kLevelTimerBlockSize)
    return nullptr;
  uint8_t* p = Kiv_PutU32(pBlock, m_nTotalMs);
  p = Kiv_PutU32(p, m_nElapsedMs);
  for (const LevelTimerThreshold& t : m_Thresholds) {
    for (int32_t n : {t.nElapsedMs, t.nLimitMs, t.nStars, t.nMarkerPos, t.nConst9})
      p = Kiv_PutI32(p, n);
  }
  return p;
}

const uint8_t* CLevelTimer::Load(const uint8_t* pBlock, size_t nSize) {
  if (pBlock == nullptr || nSize < kLevelTimerBlockSize) {
    LogPrintf("CLevelTimer::Load() - the timer block needs %zu bytes, %zu left\n", kLevelTimerBlockSize, nSize);
    return nullptr;
  }
  const uint8_t* p = pBlock;
  // Reads four bytes, least significant first, and advances p, so the block needs no alignment.
  auto Get = [&p]() {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
      u |= static_cast<uint32_t>(p[i]) << (8 * i);
    p += 4;
    return u;
  };
  m_nTotalMs = Get();
  m_nElapsedMs = Get();
  for (LevelTimerThreshold& t : m_Thresholds) {
    for (int32_t* pn : {&t.nElapsedMs, &t.nLimitMs, &t.nStars, &t.nMarkerPos, &t.nConst9})
      *pn = static_cast<int32_t>(Get());
  }
  // The old sprites go first, so loading over a running level leaves a single set.
  RemoveSprites();
  CreateSprites();
  return p;
}

void CLevelTimer::Update() {
  if (CLevelMgr::IsTrackOneTownOne())
    return;
  // Every threshold gets its own copy of the clock because GetSecondsToNextStar reads the
  // threshold's nElapsedMs.
  m_nElapsedMs = g_nLevelElapsedMs;
  for (LevelTimerThreshold& t : m_Thresholds)
    t.nElapsedMs = static_cast<int32_t>(g_nLevelElapsedMs);
}

void CLevelTimer::ResetElapsed() {
  m_nElapsedMs = 0;
  for (LevelTimerThreshold& t : m_Thresholds)
    t.nElapsedMs = 0;
}

int32_t CLevelTimer::GetState() const {
  // Elapsed 0 gives 2 whatever the limits. With limits 300000, 180000 and 120000, 150000 elapsed
  // gives 3, and 250000 gives 5 because only 50000 ms remain.
  if (m_nElapsedMs == 0 || static_cast<int64_t>(m_nElapsedMs) < m_Thresholds[2].nLimitMs)
    return 2;
  if (static_cast<int64_t>(m_nElapsedMs) < m_Thresholds[1].nLimitMs)
    return 3;
  if (m_nElapsedMs < m_nTotalMs)
    return m_nTotalMs - m_nElapsedMs < kLastMinuteMs ? 5 : 4;
  return 9;
}

int32_t CLevelTimer::GetStars() const {
  if (m_nElapsedMs >= m_nTotalMs)
    return 0;
  // Checked after the total, so a cleared timer gives 0 while an armed one at its start gives
  // three stars.
  if (m_nElapsedMs == 0)
    return 3;
  const int32_t i = FirstThresholdAhead(*this);
  return i >= 0 ? m_Thresholds[i].nStars : 0;
}

int32_t CLevelTimer::GetMarkerPosition() const {
  if (m_nElapsedMs >= m_nTotalMs)
    return kMarkerPos[0];
  if (m_nElapsedMs == 0)
    return kStartMarkerPos;
  const int32_t i = FirstThresholdAhead(*this);
  if (i < 0)
    return kMarkerPos[0];
  // The stretch toward the 3-star limit starts from time 0 at 258; every later stretch starts at
  // the previous threshold's limit and marker. With limits 180000 and 120000 and 150000 elapsed,
  // the marker is halfway from 161 to 101, at 131.
  const bool bFirstStretch = i == kLevelTimerThresholds - 1;
  const int32_t nFromMs = bFirstStretch ? 0 : m_Thresholds[i + 1].nLimitMs;
  const int32_t nFromPos = bFirstStretch ? kStartMarkerPos : m_Thresholds[i + 1].nMarkerPos;
  return InterpolateClamped(static_cast<int32_t>(m_nElapsedMs), nFromMs, nFromPos, m_Thresholds[i].nLimitMs,
                            m_Thresholds[i].nMarkerPos);
}

int32_t CLevelTimer::GetSecondsToNextStar() const {
  if (m_nElapsedMs >= m_nTotalMs)
    return 0;
  const int32_t i = m_nElapsedMs == 0 ? kLevelTimerThresholds - 1 : FirstThresholdAhead(*this);
  if (i < 0)
    return 0;
  const LevelTimerThreshold& t = m_Thresholds[i];
  // Rounds to the nearest second: 1400 ms left gives (1400 + 500) / 1000 = 1.
  return static_cast<int32_t>((int64_t{t.nLimitMs} - t.nElapsedMs + 500) / 1000);
}

void CLevelTimer::CreateSprites() const {
  CDynamicMgr* pSprites = g_Wap.m_pDynamicMgr;
  // The tutorial's clock stands still (see Update): a meter that never moves would only mislead the player.
  if (pSprites == nullptr || CLevelMgr::IsTrackOneTownOne())
    return;
  for (const TimerSprite& s : kTimerSprites) {
    CSprite* pSprite = pSprites->CreateSpriteWithLogicName(s.pszTemplate, s.nKind, s.x, s.y, s.z, 0);
    if (pSprite != nullptr && pSprite->m_pLogic != nullptr && s.nStar >= 0)
      pSprite->m_pLogic->m_nWorkA[kWordTopBarSlot] = s.nStar;
  }
}

void CLevelTimer::RemoveSprites() const {
  for (int32_t nKind = kLevelTimerFirstKind; nKind <= kLevelTimerLastKind; ++nKind)
    KillAndHideSpritesOfKind(nKind);
}

// --- CLivesMgr ----------------------------------------------------------------------------------------------

void CLivesMgr::UseLife() {
  // Clamped at 0. StartRegenTimer ignores the call while a regeneration already runs.
  m_nLives = std::max(m_nLives - 1, 0);
  StartRegenTimer();
}

void CLivesMgr::StartRegenTimer() {
  if (m_nLives == m_nMaxLives || m_nRegenStart != 0)
    return;
  // A period of 0 or less would make every life due at once.
  const int32_t nMinutes = g_FeatureMgr.m_nLivesRegenDurationInMinutes;
  if (nMinutes <= 0)
    return;
  const auto nNow = static_cast<int64_t>(GetSystemTimeSeconds());
  m_nRegenStart = nNow;
  // The 64-bit product keeps a large minute count from overflowing; 30 minutes puts the next life
  // 1800 s after the start.
  m_nNextLife = nNow + int64_t{nMinutes} * 60;
}
