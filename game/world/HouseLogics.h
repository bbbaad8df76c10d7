// The house logics: the sprite logics that show what happens on a plot (job meter, status icon, badges, job
// pictures, hover, power animations). Each reads the plot record its sprite is bound to (PlotLogic.h).
#pragma once

#include <cstdint>

#include "game/base/MapTypes.h"

#include "game/base/LogicTween.h"

class CDynamic;
class CImageSet;

// Logic states that every house logic shares besides its own.
inline constexpr int32_t kHouseStateFirst = 0;
inline constexpr int32_t kHouseStateWaiting = 5;  // concealed
inline constexpr int32_t kHouseStateShowing = 15;
inline constexpr int32_t kHouseStateFadeInStart = 12041;
inline constexpr int32_t kHouseStateFadingIn = 12042;
inline constexpr int32_t kHouseStateFadeOutStart = 12049;
inline constexpr int32_t kHouseStateFadingOut = 12050;

// Fade times (ms): badges, the job meter with its parts and the status icon, the price.
inline constexpr uint32_t kBadgeFadeInMs = 200;
inline constexpr uint32_t kBadgeFadeOutMs = 500;
inline constexpr uint32_t kMeterFadeMs = 250;
inline constexpr uint32_t kPriceFadeInMs = 300;
inline constexpr uint32_t kPriceFadeOutMs = 250;

// The house logics' own words of the first work area, after the tween's (saved with the logic record; the
// plot's index lives in the second work area, PlotLogic.h).
enum : int {
  kWordHouseFadeMs = kWordTweenCount,  // the running fade's length
  kWordHouseFadeWait,                  // the state a fade-out ends in (5 or 15)
  kWordHouseShown,                     // the last model, plot state or value shown
  kWordHouseSavedY,
  kWordHouseChild1,  // serials of child sprites
  kWordHouseChild2,
  kWordHouseOwner,  // the serial of the sprite that made this one
  kWordHouseStep,   // a logic's own counter (last step, last frame)
  kWordHouseTime1,  // a logic's own times
  kWordHouseTime2,
  kWordHouseValue1,  // a logic's own values
  kWordHouseValue2,
  kWordHouseCount
};
static_assert(kWordHouseCount <= kLogicWorkValuesA);
// The value-to-earnings flight: its creator sets the game times it fades in and takes off.
inline constexpr int kWordEarningsStart = kWordHouseTime1;
inline constexpr int kWordEarningsFlight = kWordHouseTime2;

// Shared fades. A fade-in takes the sprite from alpha 255 to 0 (translucent while it runs) and ends shown in
// state 15; a fade-out takes it from 0 to 255 and ends concealed in the given waiting state (5 or 15).
void StartHouseFadeIn(CDynamic* pObject, uint32_t uMs);
void StartHouseFadeOut(CDynamic* pObject, uint32_t uMs, int32_t nWaitState = kHouseStateWaiting);
// Steps the shared fade states; true while the logic is in one of them (the logic returns at once then).
bool RunHouseFade(CDynamic* pObject);
// Shows (opaque, not translucent) or conceals the sprite.
void ShowHouseSprite(CDynamic* pObject);
void ConcealHouseSprite(CDynamic* pObject);
bool IsHouseSpriteConcealed(const CDynamic* pObject);

// The badge column, left of the plot point. A badge stands at y + b - 26 n: b is 55, or 29 when the plot is
// prime or zoned (the prime badge takes the bottom); n counts the badges below it that are showing.
inline constexpr int32_t kBadgeColumnDX = -60;
inline constexpr int32_t kBadgeBase = 55;
inline constexpr int32_t kBadgeBasePrime = 29;
inline constexpr int32_t kBadgeStep = 26;
enum HouseBadge : uint32_t {
  kBadgeAppeal = 0x1,     // appeal not 0
  kBadgeInspected = 0x2,  // inspected
  kBadgeStaged = 0x4,
  kBadgeAppraised = 0x8,
};
bool IsHouseBadgeShowing(const PlotRecord* pPlot, HouseBadge badge);
// The y of a badge standing above the badges of the mask.
int32_t GetHouseBadgeY(const PlotRecord* pPlot, uint32_t uBelowMask);

// The sprite behind a logic's object, or null when it is not a sprite.
class CSprite;
CSprite* AsHouseSprite(CDynamic* pObject);
// The live sprite with the serial (one marked dead counts as gone), or null.
CSprite* FindHouseSprite(uint32_t uSerial);
// True when the plot shows a job of the type (a shown job, never a background one).
bool IsPlotShowingJob(const PlotRecord* pPlot, int32_t nJobType);

// A frame argument: the set's first frame when the set changes, else the frame as it is (for a badge of one
// picture, or one whose animation sets the frame).
inline constexpr int32_t kHouseFrameFirst = -1;

// A badge: with an image set name it shows that set at the frame at (x, y), fading in when it appears; with
// none it fades out and waits concealed; bConcealNow conceals it at once (no fade). Answers 1.
int32_t RunHouseBadge(CDynamic* pObject, const char* pszImageSet, int32_t nFrame, int32_t x, int32_t y,
                      bool bConcealNow = false, uint32_t uFadeInMs = kBadgeFadeInMs,
                      uint32_t uFadeOutMs = kBadgeFadeOutMs);

// The job pictures: frame first + the progress of 0..95 % spread over first..last (the last from 95 % on).
int32_t GetJobPictureFrame(const CImageSet* pSet, int32_t nProgress);
// The shared pattern: concealed while the plot shows no job of the type; when one shows, the model's image
// of the kind (the model being built or planted for the construct and reforest kinds) at the job's frame.
int32_t RunHouseJobPicture(CDynamic* pObject, int32_t nJobType, int32_t nImageKind);

// Shared helpers.
// Loads the model's image set of the kind and shows its first frame; for the construct and reforest pictures
// the model is the one being built or planted.
bool SetHouseSpriteImage(PlotRecord* pPlot, CDynamic* pObject, int32_t nImageKind);
int32_t GetJobMeterOffset(const PlotRecord* pPlot);
bool SetPlotStateIcon(const PlotRecord* pPlot, CDynamic* pObject);
// Plays the state's appear cue; false for a state without one and during the level's first second.
bool PlayPlotStateAppearSound(int32_t nPlotState);
// "GAME_NUMBERS_BLUE" (0), "GAME_NUMBERS_RED" (1), "GAME_NUMBERS_GOLD" (2); null for any other colour.
CImageSet* GetPriceDigitImages(int32_t nColour);
void LaunchEarningsSparkles();

// The callbacks, registered under their names.
int32_t HouseBaseLogic(CDynamic* pObject);
int32_t HouseJobLogic(CDynamic* pObject);
int32_t HouseJobBarLogic(CDynamic* pObject);
int32_t HouseJobIconLogic(CDynamic* pObject);
int32_t HouseStateLogic(CDynamic* pObject);
int32_t HouseUpgradeLogic(CDynamic* pObject);
int32_t HouseWorkersLogic(CDynamic* pObject);
int32_t HouseConstructLogic(CDynamic* pObject);
int32_t HouseDemolishLogic(CDynamic* pObject);
int32_t HouseDemolishExploLogic(CDynamic* pObject);
int32_t HousePriceLogic(CDynamic* pObject);
int32_t HousePrimeLogic(CDynamic* pObject);
int32_t HouseInspectedLogic(CDynamic* pObject);
int32_t HousePermitLogic(CDynamic* pObject);
int32_t HouseDonateLogic(CDynamic* pObject);
int32_t HouseAddValueToEarningsLogic(CDynamic* pObject);
int32_t HouseRestoreLogic(CDynamic* pObject);
int32_t HouseReforestLogic(CDynamic* pObject);
int32_t HouseHarvestLogic(CDynamic* pObject);

int32_t HouseAppealLogic(CDynamic* pObject);
int32_t HouseAppealRingLogic(CDynamic* pObject);
int32_t HousePaintLogic(CDynamic* pObject);
int32_t HousePaintedLogic(CDynamic* pObject);
int32_t HouseLandscapeLogic(CDynamic* pObject);
int32_t HouseLandscapedLogic(CDynamic* pObject);
int32_t HouseTouchLogic(CDynamic* pObject);
int32_t HouseLightningLogic(CDynamic* pObject);
int32_t HouseAniLogic(CDynamic* pObject);
int32_t HousePowerLogic(CDynamic* pObject);
int32_t HousePowerRatingLogic(CDynamic* pObject);
int32_t HouseBlackoutLogic(CDynamic* pObject);
int32_t HouseStagedLogic(CDynamic* pObject);
int32_t HouseAppraisedLogic(CDynamic* pObject);
int32_t HouseLandscapeAniLogic(CDynamic* pObject);
int32_t HouseBurnedLogic(CDynamic* pObject);
int32_t HouseFlippingLogic(CDynamic* pObject);
