// The daily prize wheel dialog (its wheel, pointer, day marks and prize plate) and the reminder to come back
// tomorrow that is shown when the player quits.
#include "game/screens/DialogDailySpin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "Src/core/KivLog.h"
#include "Src/core/KivRandom.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivInterpolate.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/LogicMgr.h"
#include "Src/runtime/Sprite.h"
#include "game/base/DailySpinMgr.h"
#include "game/base/GameDrawUtils.h"
#include "game/base/GameFrame.h"
#include "game/base/GameUtils.h"
#include "game/base/LogicTween.h"
#include "game/base/MainWindow.h"
#include "game/screens/DialogParams.h"
#include "game/screens/Dialogs.h"
#include "game/screens/StateMgr.h"
#include "game/screens/StoreCredits.h"
#include "game/world/SoundCues.h"
#include "online/LeanplumMgr.h"
#include "platform/window/Window.h"

namespace {

// Used to turn the wheel's radians into degrees and to build the spin's target angle.
constexpr float kTwoPi = 6.28318530717958647692f;

// The wheel dialog's layout (pane coordinates) and depths.
constexpr int32_t kWheelX = 289;
// The Spin button and the wheel sprite are both placed at (kWheelX, kWheelY), so the button sits
// on the wheel's centre.
constexpr int32_t kWheelY = 422;
constexpr int32_t kPointerY = 227;
// Day n's check mark stands at x = 90 + 75 * (n - 1): day 1 at 90, day 7 at 540, all on row
// kMarkY.
constexpr int32_t kMarkFirstX = 90;
constexpr int32_t kMarkStepX = 75;
constexpr int32_t kMarkY = 149;
// GetDailySpinTodayMark clamps the streak to this, so no more than seven marks are ever made.
constexpr int32_t kMarkCount = 7;
constexpr int32_t kWheelZ = 2002;
constexpr int32_t kPointerZ = 2003;
constexpr int32_t kPrizeZ = 2101;
// The prize plate's place on the screen.
constexpr int32_t kPrizeScreenX = 512;
constexpr int32_t kPrizeScreenY = 384;
constexpr int32_t kSpinButtonFlags = 0x280;

// The wheel's timing.
constexpr int32_t kSpinBaseMs = 2750;
// A spin lasts kSpinBaseMs plus a random extra from RandomRange(0, kSpinExtraMs), drawn once in
// StartDailySpinner.
constexpr int32_t kSpinExtraMs = 750;
// Counted from the wheel logic's start; the reminder is posted only while the wheel is still idle.
constexpr uint32_t kRemindAfterMs = 5000;
// The prize command comes this long after the stop, and the done command comes kDoneAfterMs after
// that: 1000 + 3500 = 4500 ms after the stop.
constexpr uint32_t kPrizeAfterMs = 1000;
// The wheel closes once the prize plate has been up long enough to read and has grown away.
constexpr uint32_t kDoneAfterMs = 3500;
// The pointer's kick for a passed sector goes from kKickFirstMs at the spin's start to kKickLastMs
// at its end, so ticks last longer as the wheel slows.
constexpr int32_t kKickFirstMs = 20;
constexpr int32_t kKickLastMs = 300;
// StartBlink is given the blink's whole length and its period.
constexpr uint32_t kBlinkMs = 10000;
constexpr uint32_t kBlinkPeriodMs = 333;
// Twelve sectors per turn: SectorOf gives 0 to 11, e.g. 95 degrees is sector 3.
constexpr int32_t kSectorDegrees = 30;

// The pointer's default kick, the mark's delay, the plate's fades.
constexpr int32_t kDefaultKickMs = 50;
// Today's mark shows its empty frame this long before it is ticked.
constexpr uint32_t kTodayMarkDelayMs = 1000;
constexpr uint32_t kPlateFadeInMs = 150;
constexpr int32_t kPlateAlpha = 32;
// Long enough to read "You win", the amount and what it is, before the plate grows away.
constexpr uint32_t kPlateShowMs = 2400;
// The plate grows from scale 1 to kPlateGrowTo over this time, then the logic removes it.
constexpr uint32_t kPlateGrowMs = 700;
constexpr float kPlateGrowTo = 6.0f;

// The prize digits end at this column of the plate.
constexpr int32_t kPrizeRightX = 174;

// Image-set names: the wheel frame is chosen by streak level, the pointer uses frames 1 and 2, the
// marks frames 0 and 1, the awards frames 1 and 3, and each number frame is its digit.
constexpr const char* kWheelSet = "DIALOGS_DAILYSPIN_WHEELS";
constexpr const char* kPointerSet = "DIALOGS_DAILYSPIN_POINTER";
constexpr const char* kCheckSet = "DIALOGS_DAILYSPIN_CHECKMARK";
constexpr const char* kAwardsSet = "DIALOGS_DAILYSPIN_AWARDS";
constexpr const char* kNumbersSet = "DIALOGS_DAILYSPIN_NUMBERS";

// The logics' own words, past the shared tween's.
enum : int {
  // These words follow the shared tween's, so a logic that runs a tween (the prize plate) keeps
  // the tween's words untouched in m_nWorkA.
  kWordStart = kWordTweenCount,
  kWordDuration,
  kWordAngleFrom,
  kWordAngleTo,
  kWordSector,
  kWordRemindAt,
  kWordReminded,
  kWordStoppedAt,
  kWordKickMs,
  kWordKickUntil,
  // kWordShowUntil is used by both the check mark (as its tick time) and the plate; they are
  // different sprites, so their words do not meet.
  kWordDay,
  kWordShowUntil,
};

// The wheel's states.
enum : int32_t {
  // The wheel goes Start, Idle, Spinning, Stopped, Prized, Done; no case handles Done, so it then
  // does nothing until the dialog closes.
  kWheelIdle = 1,
  kWheelSpinning,
  kWheelStopped,
  kWheelPrized,
  kWheelDone,
};
enum : int32_t {
  kPointerIdle = 1,
  kPointerKicked,
};
enum : int32_t {
  kMarkWaiting = 1,
  kMarkTicked,
};
enum : int32_t {
  kPlateFadingIn = 1,
  kPlateShown,
  kPlateGrowing,
};

struct NamedLogic {
  const char* pszName;
  WapLogicFunc pfnCallback;
};
// FillParams registers each callback under its name, and BuildControls and the prize command
// create sprites by these names.
constexpr NamedLogic kSpinLogics[] = {
    {"DailySpinnerLogic", &DailySpinnerLogic},
    {"DailySpinnerPointerLogic", &DailySpinnerPointerLogic},
    {"DailySpinnerCheckLogic", &DailySpinnerCheckLogic},
    {"DailySpinnerZoomFadeSignLogic", &DailySpinnerZoomFadeSignLogic},
};

// Commands go through the game window's queue, so they are handled on a later pass, not inside the
// logic that posts them.
void PostCommand(int32_t nId, int32_t nParam) {
  if (!PostGameCommand(nId, nParam))
    LogPrintf("DailySpin : no window to post command %i to\n", nId);
}

// The logic is matched by callback address, so the wheel and pointer helpers refuse any sprite
// running another logic.
bool HasLogic(CDynamic* pObject, WapLogicFunc pfnCallback) {
  return pObject != nullptr && pObject->m_pLogic != nullptr && pObject->m_pLogic->m_pCallback == pfnCallback;
}

// A sprite made without pictures gets its image set on its first SetFrame; after that only the
// frame changes. Objects that are not sprites are left as they are.
void SetFrame(CDynamic* pObject, const char* pszSet, int32_t nFrame) {
  if (auto* pSprite = dynamic_cast<CSprite*>(pObject)) {
    if (pSprite->GetImageSet() == nullptr)
      pSprite->SetImageSetByName(pszSet, nFrame);
    else
      pSprite->SetFrame(nFrame);
  }
}

// The object is hidden as well as flagged for deletion, so it is not drawn again before it is
// removed.
void Remove(CDynamic* pObject) {
  pObject->AddWapFlags(kDynFlagDelete);
  pObject->m_uDrawFlags |= kVisualDrawHidden;
}

// The angle in whole-turn-reduced degrees, 0 to below 360.
float ReducedDegrees(float fRadians) {
  // fmod keeps the sign, so a negative angle gives negative degrees: -pi/2 gives -90, which the
  // next step makes 270.
  float fDegrees = std::fmod(fRadians * 360.0f / kTwoPi, 360.0f);
  if (fDegrees < 0.0f)
    fDegrees += 360.0f;
  // Adding 360 to a tiny negative value can round to exactly 360.0f, which is mapped back to 0 so
  // the result stays below 360.
  return fDegrees >= 360.0f ? 0.0f : fDegrees;
}

int32_t SectorOf(float fRadians) {
  return static_cast<int32_t>(ReducedDegrees(fRadians)) / kSectorDegrees;
}

}  // namespace

// --- The wheel's sprite logics ------------------------------------------------------------------------------------

int32_t DailySpinnerLogic(CDynamic* pObject) {
  // Each CLogicWord reads and writes one slot of m_nWorkA, so values set here persist from frame
  // to frame.
  CLogic* pLogic = pObject->m_pLogic;
  CLogicWord<uint32_t> uStart(pLogic->m_nWorkA[kWordStart]);
  CLogicWord<int32_t> nDuration(pLogic->m_nWorkA[kWordDuration]);
  CLogicWord<float> fFrom(pLogic->m_nWorkA[kWordAngleFrom]);
  CLogicWord<float> fTo(pLogic->m_nWorkA[kWordAngleTo]);
  CLogicWord<int32_t> nSector(pLogic->m_nWorkA[kWordSector]);
  CLogicWord<uint32_t> uRemindAt(pLogic->m_nWorkA[kWordRemindAt]);
  CLogicWord<int32_t> bReminded(pLogic->m_nWorkA[kWordReminded]);
  CLogicWord<uint32_t> uStoppedAt(pLogic->m_nWorkA[kWordStoppedAt]);
  const uint32_t uNow = g_GameTime;
  switch (pLogic->m_nState) {
    case kLogicStateStart:
      uStart = uNow;
      nSector = 0;
      uRemindAt = uNow + kRemindAfterMs;
      bReminded = 0;
      pLogic->m_nState = kWheelIdle;
      break;
    case kWheelIdle:
      // Time is compared by signed difference, so the test still holds when g_GameTime wraps
      // around.
      if (bReminded == 0 && static_cast<int32_t>(uNow - uRemindAt) >= 0) {
        bReminded = 1;
        PostCommand(kCmdDailySpinRemind, 0);
      }
      break;
    case kWheelSpinning: {
      const float fSpan = fTo - fFrom;
      // A duration of zero or less makes t = 1, so the wheel jumps straight to its end angle and
      // stops.
      const float t = nDuration > 0 ? static_cast<float>(uNow - uStart) / static_cast<float>(nDuration) : 1.0f;
      if (t >= 1.0f) {
        pObject->m_fRotation = fTo;
        uStoppedAt = uNow;
        pLogic->m_nState = kWheelStopped;
      } else {
        // Ease-out cubic: 1 + (t - 1)^3. At t = 0.5, u = -0.5 and u^3 = -0.125, so 87.5% of the
        // turn is already covered halfway through the time.
        const float u = t - 1.0f;
        pObject->m_fRotation = fFrom + fSpan * (u * u * u + 1.0f);
      }
      // This runs on the stopping frame too, so a boundary crossed in the last step still ticks.
      const int32_t nNow = SectorOf(pObject->m_fRotation);
      if (nNow != nSector) {
        nSector = nNow;
        const auto nStart = static_cast<int32_t>(uStart);
        // The kick length is interpolated between the spin's start and end times, growing from 20
        // ms to 300 ms.
        PostCommand(kCmdDailySpinSector, InterpolateClamped(static_cast<int32_t>(uNow), nStart, kKickFirstMs,
                                                            nStart + nDuration, kKickLastMs));
        PlaySpinnerTickSound();
      }
      break;
    }
    case kWheelStopped:
      if (uNow - uStoppedAt >= kPrizeAfterMs) {
        // The prize is looked up from the final angle in degrees, 0 to below 360.
        PostCommand(kCmdDailySpinPrize, GetDailySpinReward(ReducedDegrees(pObject->m_fRotation)));
        pLogic->m_nState = kWheelPrized;
      }
      break;
    case kWheelPrized:
      // Measured from the stop, not from the prize, so the done command comes 4500 ms after the
      // stop.
      if (uNow - uStoppedAt >= kPrizeAfterMs + kDoneAfterMs) {
        PostCommand(kCmdDailySpinDone, 0);
        pLogic->m_nState = kWheelDone;
      }
      break;
    default:
      break;
  }
  return 1;
}

bool IsDailySpinnerIdle(CDynamic* pWheel) {
  if (!HasLogic(pWheel, &DailySpinnerLogic))
    return false;
  // The start state counts as idle, so a spin pressed before the logic's first frame still starts;
  // the reminder time is then never set.
  return pWheel->m_pLogic->m_nState == kLogicStateStart || pWheel->m_pLogic->m_nState == kWheelIdle;
}

bool StartDailySpinner(CDynamic* pWheel) {
  if (!IsDailySpinnerIdle(pWheel))
    return false;
  CLogic* pLogic = pWheel->m_pLogic;
  CLogicWord<uint32_t>(pLogic->m_nWorkA[kWordStart]) = g_GameTime;
  // Reaching the spinning state directly skips the start case's setup, so every word the spinning
  // state reads is written here.
  CLogicWord<int32_t>(pLogic->m_nWorkA[kWordDuration]) = kSpinBaseMs + RandomRange(0, kSpinExtraMs);
  const float fFrom = pWheel->m_fRotation;
  const auto fDegrees = static_cast<float>(RandomRange(0, 359));
  CLogicWord<float>(pLogic->m_nWorkA[kWordAngleFrom]) = fFrom;
  // The target is two whole turns plus the drawn degrees. From 0 with 90 drawn, it is 4pi + pi/2,
  // so the wheel ends at 90 degrees, sector 3.
  CLogicWord<float>(pLogic->m_nWorkA[kWordAngleTo]) = fFrom + 2.0f * kTwoPi + fDegrees * kTwoPi / 360.0f;
  // Seeded from the present angle, so the first tick comes only when a sector boundary is actually
  // crossed.
  CLogicWord<int32_t>(pLogic->m_nWorkA[kWordSector]) = SectorOf(fFrom);
  pLogic->m_nState = kWheelSpinning;
  return true;
}

int32_t DailySpinnerPointerLogic(CDynamic* pObject) {
  CLogic* pLogic = pObject->m_pLogic;
  CLogicWord<int32_t> nKickMs(pLogic->m_nWorkA[kWordKickMs]);
  CLogicWord<uint32_t> uKickUntil(pLogic->m_nWorkA[kWordKickUntil]);
  switch (pLogic->m_nState) {
    case kLogicStateStart:
      SetFrame(pObject, kPointerSet, 1);
      // A kick length already in the word is kept; only zero or less falls back to the default.
      if (nKickMs <= 0)
        nKickMs = kDefaultKickMs;
      pLogic->m_nState = kPointerIdle;
      break;
    case kPointerIdle:
      // Frame 1 is set on every idle frame, which also gives the sprite its image set the first
      // time.
      SetFrame(pObject, kPointerSet, 1);
      break;
    case kPointerKicked:
      if (static_cast<int32_t>(g_GameTime - uKickUntil) >= 0) {
        SetFrame(pObject, kPointerSet, 1);
        pLogic->m_nState = kPointerIdle;
      }
      break;
    default:
      break;
  }
  return 1;
}

bool KickDailySpinnerPointer(CDynamic* pPointer, int32_t nMs) {
  if (!HasLogic(pPointer, &DailySpinnerPointerLogic))
    return false;
  CLogic* pLogic = pPointer->m_pLogic;
  // A kick asked for while the pointer is still kicked is refused, so sectors passed during a kick
  // add no kick.
  if (pLogic->m_nState != kLogicStateStart && pLogic->m_nState != kPointerIdle)
    return false;
  CLogicWord<int32_t> nKickMs(pLogic->m_nWorkA[kWordKickMs]);
  // E.g. nMs = 0 gives a 50 ms kick; the kick ends at g_GameTime + nKickMs.
  nKickMs = nMs > 0 ? nMs : kDefaultKickMs;
  CLogicWord<uint32_t>(pLogic->m_nWorkA[kWordKickUntil]) = g_GameTime + static_cast<uint32_t>(nKickMs);
  SetFrame(pPointer, kPointerSet, 2);
  pLogic->m_nState = kPointerKicked;
  return true;
}

int32_t GetDailySpinTodayMark() {
  // A streak of 0 gives no marks, and a streak of 9 gives 7.
  return std::clamp(g_DailySpinMgr.m_nLoginStreak, 0, kMarkCount);
}

int32_t DailySpinnerCheckLogic(CDynamic* pObject) {
  CLogic* pLogic = pObject->m_pLogic;
  CLogicWord<int32_t> nDay(pLogic->m_nWorkA[kWordDay]);
  // The show-until word holds the time at which today's mark is ticked.
  CLogicWord<uint32_t> uShowAt(pLogic->m_nWorkA[kWordShowUntil]);
  switch (pLogic->m_nState) {
    case kLogicStateStart:
      // Today's mark is ticked while the player watches; a streak past the week ticks the last one.
      if (nDay == GetDailySpinTodayMark()) {
        SetFrame(pObject, kCheckSet, 0);
        uShowAt = g_GameTime + kTodayMarkDelayMs;
        pLogic->m_nState = kMarkWaiting;
      } else {
        SetFrame(pObject, kCheckSet, 1);
        pLogic->m_nState = kMarkTicked;
      }
      break;
    case kMarkWaiting:
      if (static_cast<int32_t>(g_GameTime - uShowAt) >= 0) {
        SetFrame(pObject, kCheckSet, 1);
        PlaySpinnerCheckmarkSound();
        pLogic->m_nState = kMarkTicked;
      }
      break;
    default:
      break;
  }
  return 1;
}

// Nothing is written for a sprite without the check logic.
void SetDailySpinnerCheckDay(CDynamic* pMark, int32_t nDay) {
  if (HasLogic(pMark, &DailySpinnerCheckLogic))
    CLogicWord<int32_t>(pMark->m_pLogic->m_nWorkA[kWordDay]) = nDay;
}

int32_t DailySpinnerZoomFadeSignLogic(CDynamic* pObject) {
  // While the tween runs, it drives the plate and the state switch waits. The fade is started with
  // kPlateFadingIn and the grow with kPlateGrowing, and these are the states the switch handles
  // next.
  if (RunLogicTween(pObject))
    return 1;
  CLogic* pLogic = pObject->m_pLogic;
  CLogicWord<uint32_t> uShowUntil(pLogic->m_nWorkA[kWordShowUntil]);
  switch (pLogic->m_nState) {
    case kLogicStateStart:
      SetFrame(pObject, kAwardsSet, 1);
      StartLogicFadeIn(pObject, g_GameTime, kPlateFadeInMs, kPlateFadingIn, kPlateAlpha);
      // Applies the tween at once, on the same frame it was started.
      RunLogicTween(pObject);
      break;
    case kPlateFadingIn:
      // The hold is counted from the end of the fade: 150 + 2400 ms before the grow and 700 ms of
      // growing, well within the 3500 ms before the dialog closes.
      uShowUntil = g_GameTime + kPlateShowMs;
      pLogic->m_nState = kPlateShown;
      break;
    case kPlateShown:
      if (static_cast<int32_t>(g_GameTime - uShowUntil) >= 0) {
        StartLogicFadeScale(pObject, g_GameTime, kPlateGrowMs, 1.0f, kPlateGrowTo, kPlateAlpha, kPlateGrowing);
        RunLogicTween(pObject);
      }
      break;
    case kPlateGrowing:
      Remove(pObject);
      break;
    default:
      break;
  }
  return 1;
}

bool DrawDailySpinPrize(int32_t nPrize) {
  CImageSet* pAwards = g_Wap.IsValid() ? g_Wap.m_pImageMgr->FindImageSet(kAwardsSet) : nullptr;
  CImageSet* pDigits = g_Wap.IsValid() ? g_Wap.m_pImageMgr->FindImageSet(kNumbersSet) : nullptr;
  CImage* pPlate = pAwards != nullptr ? pAwards->GetImage(1) : nullptr;
  // Frame 3 is the plate without digits. It is copied over frame 1 first, so an earlier prize's
  // digits are cleared before the new ones are written.
  CImage* pClean = pAwards != nullptr ? pAwards->GetImage(3) : nullptr;
  if (pPlate == nullptr || pClean == nullptr || pDigits == nullptr) {
    LogPrintf("DrawDailySpinPrize() - the prize plate or its digits are missing\n");
    return false;
  }
  for (CImage* pImage : {pPlate, pClean})
    if (pImage->GetTexture() == nullptr)
      pImage->Load();
  if (!CopyImage(pPlate, pClean))
    return false;
  char szDigits[16];
  // A negative prize is written as 0. Sixteen bytes are enough for any int32_t written in decimal.
  std::snprintf(szDigits, sizeof(szDigits), "%d", std::max(0, nPrize));
  CImage* apDigits[16] = {};
  int32_t nWidth = 0;
  const size_t nCount = std::strlen(szDigits);
  for (size_t i = 0; i < nCount; ++i) {
    // Number frame n is digit n, so each character minus '0' picks its picture.
    apDigits[i] = pDigits->GetImage(szDigits[i] - '0');
    if (apDigits[i] == nullptr)
      return false;
    if (apDigits[i]->GetTexture() == nullptr)
      apDigits[i]->Load();
    nWidth += apDigits[i]->m_nWidth;
  }
  // Left to right, each digit's hot spot on the plate's hot-spot row, the last one's right edge at x 174.
  int32_t x = kPrizeRightX - nWidth;
  // E.g. three digits 20 wide give nWidth 60, so x starts at 114 and the digits sit at 114, 134
  // and 154, the last ending at 174.
  bool bAll = true;
  for (size_t i = 0; i < nCount; ++i) {
    // The draw comes before && bAll, so a failed digit does not stop the rest from being drawn;
    // the result is false if any draw failed.
    bAll = DrawImageAtHotSpot(pPlate, apDigits[i], x + apDigits[i]->m_nCentreX, pPlate->m_nCentreY) && bAll;
    x += apDigits[i]->m_nWidth;
  }
  return bAll;
}

// --- The wheel dialog ---------------------------------------------------------------------------------------------

void CDialogDailySpinState::FillParams(DialogParams& record) {
  // Its OK result means a spin was made: Enter does not close it.
  record.bNoEnter = 1;
  // Each logic's template is created only if its name is not yet registered, so opening the dialog
  // again adds no duplicates. A failure is only logged.
  CLogicMgr* pMgr = m_Wap.m_pLogicMgr;
  if (pMgr == nullptr)
    return;
  for (const NamedLogic& logic : kSpinLogics)
    if (FindWapObjByName(logic.pszName, pMgr) == nullptr &&
        pMgr->CreateTemplate(logic.pfnCallback, logic.pszName, 0) == nullptr)
      LogPrintf("CDialogDailySpinState : the logic \"%s\" could not be registered\n", logic.pszName);
}

bool CDialogDailySpinState::BuildControls() {
  if (!AddButton(kDialogButtonCancel, GetPaneWidth() - 18, 19, "GAME_STORE_BUTTONS_CLOSE", false, kSpinButtonFlags) ||
      !AddButton(kCmdDailySpinSpin, kWheelX, kWheelY, "DIALOGS_DAILYSPIN_BUTTONS_SPIN", false, kSpinButtonFlags))
    return false;
  // The wheel's frame is the streak level; the pointer sprite gets its image set from its logic's
  // first SetFrame.
  if (AddSpriteWithImage(kDailySpinWheelId, kWheelX, kWheelY, kWheelZ, kWheelSet, g_DailySpinMgr.GetStreakLevel(),
                         "DailySpinnerLogic") == nullptr ||
      AddSprite(kDailySpinPointerId, kWheelX, kPointerY, kPointerZ, "DailySpinnerPointerLogic") == nullptr) {
    LogPrintf("CDialogDailySpinState::BuildControls : the wheel could not be made\n");
    return false;
  }
  // Marks 1 through today's are made. They all share one id and are never looked up by it.
  for (int32_t nDay = 1; nDay <= GetDailySpinTodayMark(); ++nDay) {
    CSprite* pMark = AddSprite(kDailySpinCheckId, kMarkFirstX + kMarkStepX * (nDay - 1), kMarkY, kPointerZ,
                               "DailySpinnerCheckLogic");
    if (pMark == nullptr)
      return false;
    SetDailySpinnerCheckDay(pMark, nDay);
  }
  return true;
}

bool CDialogDailySpinState::OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) {
  const auto nParam = static_cast<int32_t>(lParam);
  switch (nId) {
    case kCmdDailySpinSpin: {
      // Without the wheel the dialog cannot spin, so it closes as cancelled.
      CSprite* pWheel = m_Wap.IsValid() ? m_Wap.m_pDynamicMgr->FindSpriteById(kDailySpinWheelId) : nullptr;
      if (pWheel == nullptr) {
        Close(kDialogButtonCancel);
        return true;
      }
      // Presses while the wheel turns are swallowed, and true is still returned.
      if (IsDailySpinnerIdle(pWheel)) {
        if (CKivGuiCtrl* pSpin = m_CtrlList.FindCtrl(kCmdDailySpinSpin)) {
          pSpin->StopBlink();
          pSpin->AddFlags(kKivGuiSwallow);
        }
        StartDailySpinner(pWheel);
      }
      return true;
    }
    case kCmdDailySpinRemind:
      if (CKivGuiCtrl* pSpin = m_CtrlList.FindCtrl(kCmdDailySpinSpin))
        pSpin->StartBlink(kBlinkMs, kBlinkPeriodMs);
      return true;
    case kCmdDailySpinSector: {
      // A missing pointer is passed on as null, and the kick helper then refuses it.
      CSprite* pPointer = m_Wap.IsValid() ? m_Wap.m_pDynamicMgr->FindSpriteById(kDailySpinPointerId) : nullptr;
      KickDailySpinnerPointer(pPointer, nParam);
      return true;
    }
    case kCmdDailySpinPrize: {
      // The plate's digits are drawn into the awards frame 1 before the plate sprite showing that
      // frame is added.
      AddWorldPoints(nParam);
      TrackDailySpinEvent(nParam);
      DrawDailySpinPrize(nParam);
      int32_t x = kPrizeScreenX;
      int32_t y = kPrizeScreenY;
      ScreenToPane(kPrizeScreenX, kPrizeScreenY, &x, &y);
      // The plate is given the screen's centre converted to pane coordinates. Its id is 0, since
      // it is never looked up.
      if (AddSpriteWithImage(0, x, y, kPrizeZ, kAwardsSet, 1, "DailySpinnerZoomFadeSignLogic") == nullptr)
        LogPrintf("CDialogDailySpinState : the prize plate could not be shown\n");
      PlaySpinnerWinSound();
      return true;
    }
    case kCmdDailySpinDone:
      // OK means a spin was made and its prize given.
      Close(kDialogButtonOk);
      return true;
    case kDialogButtonCancel:
    case kDialogButtonClose:
      Close(nId);
      return true;
    default:
      return CDialogBaseState::OnCommand(nCode, nId, lParam);
  }
}

// --- The exit reminder --------------------------------------------------------------------------------------------

namespace {

constexpr int32_t kReminderKind = 88;
constexpr const char* kReminderPane = "DIALOGS_DAILYSPINEXITREMINDER_PANES";
constexpr int32_t kReminderCentreX = 512;
constexpr int32_t kReminderCentreY = 350;
constexpr int32_t kReminderTextFlags = 0x800;
constexpr int32_t kTitlePreset = 5;
constexpr int32_t kLongTitlePreset = 6;
// Titles longer than 25 bytes use preset 6 instead of 5, e.g. a 30-character remote title.
constexpr size_t kLongTitleChars = 25;
constexpr int32_t kBodyPreset = 3;
constexpr KivRect kTitleRect{10, 10, 690, 80};
constexpr KivRect kBodyRect{25, 100, 675, 364};
// A press right of this and above that (the screen's top-right corner) closes the reminder.
constexpr int32_t kCornerLeft = 970;
// E.g. a press at (1000, 20) closes the reminder, and one at (1000, 60) does not.
constexpr int32_t kCornerBottom = 52;

// The remote text of the streak's day, else the fallback.
std::string RemoteDayText(const char* pszFormat, const char* pszFallback) {
  char szPath[64];
  // For a streak of 3 the path is "DailySpin/ExitTitleDay3". snprintf cuts the path at 63
  // characters.
  std::snprintf(szPath, sizeof(szPath), pszFormat, g_DailySpinMgr.m_nLoginStreak);
  const char* pszText = g_LeanplumMgr.GetVarText(szPath);
  // The fallback is used whenever the remote variable gives no text.
  return pszText != nullptr ? pszText : pszFallback;
}

}  // namespace

bool PushDailySpinExitReminderDialog() {
  auto pRecord = std::make_unique<DialogParams>();
  DialogParams& record = *pRecord;
  record.nKind = kReminderKind;
  std::snprintf(record.szPaneSet, sizeof(record.szPaneSet), "%s", kReminderPane);
  record.nCentreX = kReminderCentreX;
  record.nCentreY = kReminderCentreY;
  record.nOpenKind = kDialogSlideRight;
  record.nCloseKind = kDialogSlideRight;
  // On close, the result command is posted with the quit parameter, which quits the game.
  record.nResultCommand = kDialogResultCommand;
  record.nResultParam = kCmdDailySpinReminderQuit;
  record.bRestorePaneFirst = 1;
  const std::string sTitle = RemoteDayText("DailySpin/ExitTitleDay%i", "Come back tomorrow!");
  const std::string sBody = RemoteDayText("DailySpin/ExitBodyDay%i",
                                          "Be sure to come back tomorrow to spin the wheel and win free World Points!");
  AddDialogTextItem(sTitle.c_str(), &record, sTitle.size() > kLongTitleChars ? kLongTitlePreset : kTitlePreset,
                    kReminderTextFlags, kTitleRect);
  AddDialogTextItem(sBody.c_str(), &record, kBodyPreset, kReminderTextFlags, kBodyRect);
  return PushDialog(record);
}

void CDialogDailySpinExitReminderState::Reset() {
  // The pending close is cleared before the base reset, so a reused state does not close by
  // itself.
  m_bCloseOnArrival = false;
  CDialogBaseState::Reset();
}

bool CDialogDailySpinExitReminderState::BuildControls() {
  // The reminder has a single button, the close.
  return AddDialogButtons(&g_DialogParams, kDialogButtonClose, 0, 0);
}

bool CDialogDailySpinExitReminderState::OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) {
  if (x > kCornerLeft && y < kCornerBottom) {
    // The close is posted rather than done here, so it goes through OnCommand, which defers it
    // while the pane is still opening.
    PostCommand(kDialogButtonClose, 0);
    return true;
  }
  return CDialogBaseState::OnLButtonDown(nKeys, x, y);
}

bool CDialogDailySpinExitReminderState::OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) {
  // The corner's close can come while the pane still slides in: it is done once the pane is there.
  if (nId == kDialogButtonClose && GetPhase() == kDialogPhaseOpening) {
    m_bCloseOnArrival = true;
    return true;
  }
  // The finishing command pops (destroys) the dialog: nothing of it is read after that one.
  const bool bHandled = CDialogBaseState::OnCommand(nCode, nId, lParam);
  // Once a phase change leaves the dialog interactive, a deferred close is carried out, and only
  // once.
  if (nId == kCmdDialogSetPhase && m_bCloseOnArrival && IsInteractive()) {
    m_bCloseOnArrival = false;
    Close(kDialogButtonClose);
  }
  return bHandled;
}
