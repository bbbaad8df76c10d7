// The play state's analytics events: what the player does in a level, reported by name with a JSON object
// of parameters, and the per-level counters those reports read.
#pragma once

#include <cstdint>
#include <string>

// Counted over one level; the play state clears them at level start and raises them as things happen.
struct LevelAnalyticsCounters {
  int32_t nWorldPointsPurchased = 0;  // no purchase happens inside a level, so it reports 0
  int32_t nWorldPointsSpent = 0;
  int32_t nWorldPointsEarned = 0;
  int32_t nWorldPointConversions = 0;
  int32_t nProjectExtensions = 0;
  bool bJumpstartPending = false;  // a jump-start was chosen for this level
  bool bJumpstartUsed = false;     // and was applied
};

extern LevelAnalyticsCounters g_LevelAnalytics;

void ResetLevelAnalytics();

// Each sends its event while analytics are on; nothing otherwise.
void TrackLevelStarted();
void TrackLevelPassed();
void TrackLevelFailed();
void TrackGnomeFound();
void TrackWorldGoalCompleted();
void TrackJumpstartUsed();
void TrackPartnershipTabClicked();
// Counts the conversion even while analytics are off, then sends "WorldPointsConverted" valued at the
// points it cost.
void TrackWorldPointConversion();
void TrackOutOfEnergy();
void TrackOutOfTime();
// The progress map's events: "OutOfEnergy" on the map, and "PassportGateLocked" with the current level's town
// and gate numbers.
void TrackProgressMapOutOfEnergy();
void TrackPassportGateLocked();
