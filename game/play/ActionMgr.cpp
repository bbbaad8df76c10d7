// The timed command queue: a fixed table scanned once a frame, never allocating.
#include "game/play/ActionMgr.h"

#include <new>

#include "Src/core/KivDeviceKind.h"
#include "Src/core/KivFileBytes.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivWap.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSettings.h"
#include "game/base/GameUtils.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayGuiList.h"
#include "game/interface/TopBar.h"
#include "game/play/PlayState.h"
#include "game/world/HouseSounds.h"
#include "game/world/SoundCues.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"

// Constant-initialised (all records free): its place in the globals table is marked in KivGlobals.cpp.
constinit CActionMgr g_ActionMgr;

namespace {

// The new-best-time fanfare: twelve splashes along the top bar, 300 ms apart, cycling the six colours.
constexpr int32_t kBestTimeSplashX = 667;
constexpr int32_t kBestTimeSplashY = 15;
constexpr int32_t kBestTimeSplashCount = 12;
constexpr uint32_t kBestTimeSplashFirstMs = 100;
constexpr uint32_t kBestTimeSplashStepMs = 300;
constexpr int32_t kBarSplashDepth = 1890;
constexpr int32_t kBlueRibbonSplashX = 244;
constexpr int32_t kBlueRibbonSplashY = 12;

constexpr int32_t kReplayButtonX = 1014;
constexpr int32_t kReplayButtonY = 64;
constexpr int32_t kReplayButtonZ = 10;
constexpr uint32_t kReplayButtonFlagsComputer = 0x11280;
constexpr uint32_t kReplayButtonFlagsTouch = 0x1280 | 0x80000;
constexpr int32_t kReplayButtonTouchMargin = 16;
// The least gap between the replay button's picture and the right edge of what the player sees.
constexpr int32_t kReplayButtonEdgeGap = 4;

constexpr int32_t kGoalsCompletedMinMusicVolume = 20;
constexpr int32_t kGoalsCompletedMusicVolume = 15;
constexpr uint32_t kGoalsCompletedMusicFadeMs = 3500;

// Colours 1 to 6 pick a suffix in table order, and any other number gives an empty suffix; the
// fanfare's i % 6 + 1 always lands in 1..6.
const char* SplashSuffix(int32_t nColour) {
  static constexpr const char* kSuffixes[] = {"_BLUE", "_GREEN", "_PURPLE", "_RED", "_WHITE", "_YELLOW"};
  return nColour >= 1 && nColour <= 6 ? kSuffixes[nColour - 1] : "";
}

}  // namespace

// Scans from index 0, so the lowest free record is taken. With no due time, only the delay counts
// it down, and a delay of 0 runs it at the next pass over its index.
bool CActionMgr::AddTimedCommand(int32_t nKind, int32_t nArg1, int32_t nArg2, int32_t nArg3, uint32_t uDelayMs) {
  for (TimedCommand& command : m_aCommands) {
    if (command.nKind == 0) {
      command = {nKind, nArg1, nArg2, nArg3, 0, uDelayMs};
      return true;
    }
  }
  return false;
}

int32_t CActionMgr::RemoveCommandsOfKind(int32_t nKind) {
  // Without this guard every free record would match and be counted.
  if (nKind == 0)
    return 0;
  int32_t nRemoved = 0;
  for (TimedCommand& command : m_aCommands) {
    if (command.nKind == nKind) {
      command = {};
      ++nRemoved;
    }
  }
  return nRemoved;
}

void CActionMgr::Update() {
  const uint32_t uDelta = static_cast<uint32_t>(g_FrameDelta);  // never negative: the frame step clamps it to 0..100
  const uint32_t uNow = g_GameTime;
  // Indexed, not ranged: a running command may fill records further on, which this pass still visits.
  for (int32_t i = 0; i < kTimedCommandCount; ++i) {
    // Records that this pass fills at higher indexes are counted down by this same frame's delta.
    // Those that took freed lower indexes wait for the next frame.
    TimedCommand& command = m_aCommands[i];
    if (command.nKind == 0)
      continue;
    if (command.uDueTime == 0 && command.uDelay == 0) {
      RunCommand(&command);
    } else if (command.uDueTime != 0 && uNow >= command.uDueTime) {
      RunCommand(&command);
    } else if (command.uDelay > 0) {
      if (command.uDelay > uDelta) {
        command.uDelay -= uDelta;
      } else {
        command.uDelay = 0;
        RunCommand(&command);
      }
    }
  }
}

void CActionMgr::RunCommand(TimedCommand* pCommand) {
  if (pCommand == nullptr)
    return;
  // The record stays taken while its action runs, so commands the action queues go to other records; it is
  // cleared afterwards whatever the action did.
  const TimedCommand command = *pCommand;
  switch (command.nKind) {
    case kTimedPostCommand:
      // Posts nArg1 as a WM_COMMAND id. With no window system or window the command is dropped,
      // and the record is still cleared.
      if (plat::WindowSystem* pSystem = plat::GetActiveWindowSystem(); pSystem != nullptr && g_hWnd != 0)
        pSystem->PostMessage(g_hWnd, plat::WM_COMMAND, static_cast<uint32_t>(command.nArg1), 0);
      break;
    case kTimedSignSound:
      // Only nArg1 4 plays a sound; any other value just frees the record.
      if (command.nArg1 == 4)
        PlaySignGoOutSound();
      break;
    case kTimedShowBestTime:
      ShowTopBarBestTime();
      break;
    case kTimedBlueRibbonMissed:
      PlayBlueRibbonMissedSound();
      // Here nArg3 is the splash depth, whereas bar splashes use a fixed depth and take their
      // colour from nArg3.
      ShowBarSplash(kBlueRibbonSplashX, kBlueRibbonSplashY, command.nArg3, "_RED");
      break;
    case kTimedNewBestTime:
      PlayNewBestTimeSound();
      // Queues twelve splashes cycling colours 1..6 twice, with delays of 100, 400 and so on up to
      // 3,400 ms; a full table gets fewer of them.
      for (int32_t i = 0; i < kBestTimeSplashCount; ++i)
        AddTimedCommand(kTimedBarSplash, kBestTimeSplashX, kBestTimeSplashY, i % 6 + 1,
                        kBestTimeSplashFirstMs + kBestTimeSplashStepMs * static_cast<uint32_t>(i));
      break;
    case kTimedBarSplash:
      ShowBarSplash(command.nArg1, command.nArg2, kBarSplashDepth, SplashSuffix(command.nArg3));
      break;
    case kTimedShowReplayButton:
      ShowReplayButton();
      break;
    case kTimedHideReplayButton:
      if (g_pPlayState != nullptr) {
        if (CKivGuiCtrl* pButton = g_PlayGuiList.FindCtrl(kReplayButtonId))
          pButton->AddFlags(kKivGuiFadeOut);
      }
      break;
    case kTimedGoalsCompleted:
      // Skipped in track one, town one. Elsewhere the sound needs a music volume of at least 20,
      // while the fade to 15 over 3.5 s happens either way.
      if (!CLevelMgr::IsTrackOneTownOne()) {
        if (g_GameOptions.m_nMusicVolume >= kGoalsCompletedMinMusicVolume)
          PlayGoalsCompletedSound(false);
        FadeMusicVolume(kGoalsCompletedMusicVolume, kGoalsCompletedMusicFadeMs);
      }
      break;
    default:
      break;
  }
  *pCommand = {};
}

void CActionMgr::ShowReplayButton() {
  // A repeated show command adds no second button.
  if (g_pPlayState == nullptr || g_PlayGuiList.FindCtrl(kReplayButtonId) != nullptr)
    return;
  auto* pButton = new (std::nothrow) CKivGuiWapButtonCtrl;
  if (pButton == nullptr)
    return;
  const bool bComputer = IsDesktopDevice();
  const uint32_t uFlags = bComputer ? kReplayButtonFlagsComputer : kReplayButtonFlagsTouch;
  if (!pButton->CreateWithSetName(kReplayButtonId, kReplayButtonX, kReplayButtonY, kReplayButtonZ, kReplayButtonId,
                                  &g_Wap, "PLAY_BUTTONS_REPLAY", uFlags) ||
      !g_PlayGuiList.AddCtrl(pButton)) {
    // The list takes the button only once AddCtrl succeeds, so after either failure it is deleted
    // here.
    delete pButton;
    return;
  }
  // Its place is near the right edge; a picture wider than the room left there moves in, so all of it shows.
  const int32_t nOver = pButton->m_nRight - (g_GameViewRect.nRight - kReplayButtonEdgeGap);
  if (nOver > 0)
    pButton->SetCentre(pButton->m_nCentreX - nOver, pButton->m_nCentreY, true);
  // Enlarged after placement, so the edge shift above used the picture's unenlarged bounds.
  if (!bComputer)
    pButton->Inflate(kReplayButtonTouchMargin, kReplayButtonTouchMargin);
}

void CActionMgr::Clear() {
  for (TimedCommand& command : m_aCommands)
    command = {};
}

int32_t CActionMgr::GetPendingCount() const {
  int32_t nCount = 0;
  for (const TimedCommand& command : m_aCommands)
    nCount += command.nKind != 0;
  return nCount;
}

uint8_t* CActionMgr::Save(uint8_t* pCursor, size_t nRoom) const {
  // Writes nothing unless the whole table fits, which is 4,096 records of 24 bytes.
  if (pCursor == nullptr || nRoom < kActionMgrSaveBytes)
    return nullptr;
  // Six 4-byte puts in field order, matching the offsets 0 to 20 that Load reads.
  for (const TimedCommand& command : m_aCommands) {
    pCursor = Kiv_PutI32(pCursor, command.nKind);
    pCursor = Kiv_PutI32(pCursor, command.nArg1);
    pCursor = Kiv_PutI32(pCursor, command.nArg2);
    pCursor = Kiv_PutI32(pCursor, command.nArg3);
    pCursor = Kiv_PutU32(pCursor, command.uDueTime);
    pCursor = Kiv_PutU32(pCursor, command.uDelay);
  }
  return pCursor;
}

const uint8_t* CActionMgr::Load(const uint8_t* pCursor, size_t nAvailable) {
  if (pCursor == nullptr)
    return nullptr;
  if (nAvailable < kActionMgrSaveBytes) {
    LogPrintf("CActionMgr::Load() - block of %zu bytes is shorter than the %zu the table needs\n", nAvailable,
              kActionMgrSaveBytes);
    return nullptr;
  }
  // Reached only after the size check, so a refused block leaves the table untouched.
  Clear();
  for (TimedCommand& command : m_aCommands) {
    command.nKind = Kiv_GetI32(pCursor);
    command.nArg1 = Kiv_GetI32(pCursor + 4);
    command.nArg2 = Kiv_GetI32(pCursor + 8);
    command.nArg3 = Kiv_GetI32(pCursor + 12);
    command.uDueTime = Kiv_GetU32(pCursor + 16);
    command.uDelay = Kiv_GetU32(pCursor + 20);
    pCursor += kTimedCommandBytes;
  }
  return pCursor;
}
