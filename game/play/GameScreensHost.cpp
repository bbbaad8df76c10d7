// Fills the screens' host from the game's manager, the play state, the saved level, the profile file, the
// analytics and the goals.
#include "game/play/GameScreensHost.h"

#include <new>

#include "game/play/BedMgr.h"
#include "game/play/GameMgr.h"
#include "game/play/GoalMgr.h"
#include "game/play/PlayAnalytics.h"
#include "game/play/PlayState.h"
#include "game/play/SaveGame.h"
#include "game/screens/ScreensHost.h"

namespace {

class CGameScreensHost final : public CScreensHost {
public:
  constexpr CGameScreensHost() = default;

  bool IsDevMode() override { return g_GameMgr.m_bDevMode; }
  uint32_t GetFramesPerSecond() override { return g_GameMgr.m_nFramesPerSecond; }

  CKivGameState* NewPlayState() override { return new (std::nothrow) CPlayState(); }
  void FadeSkipTutorialButton() override {
    if (g_pPlayState != nullptr)
      g_pPlayState->RemoveSkipTutorialButton(false);
  }
  bool PrintWalkthrough() override { return ::PrintWalkthrough(); }

  bool ExistValidSaveFile() override { return ::ExistValidSaveFile(); }
  bool DeleteSaveFile() override { return ::DeleteSaveFile(); }
  bool SaveProfileIfDirty() override { return g_BedMgr.SaveIfDirty(); }

  void TrackPassportGateLocked() override { ::TrackPassportGateLocked(); }
  void TrackProgressMapOutOfEnergy() override { ::TrackProgressMapOutOfEnergy(); }

  bool AreOptionalGoalsMet() override { return g_GoalMgr.AreOptionalGoalsMet(); }
  bool HasRentGoal() override { return g_GoalMgr.HasRentGoal(); }
};

// Never destroyed before the program ends: the screens' managers may still ask for it from their destructors.
constinit CGameScreensHost g_GameScreensHost;

}  // namespace

void InstallGameScreensHost() {
  SetScreensHost(&g_GameScreensHost);
}
