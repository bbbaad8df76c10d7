// What the states, dialogs, tips and lessons need of the play layer above them: the game's manager, the play
// state, the saved level, the profile file, the level's analytics and goals. The game fills it in at start-up
// (game/play/GameScreensHost.cpp). Whether a play state runs and the goals' slots come through the interface's
// host (game/interface/InterfaceHost.h); the play state's sub-state and the required goals through the world's
// (game/world/WorldHost.h).
#pragma once

#include <cstdint>

class CKivGameState;

class CScreensHost {
public:
  // The game manager's developer mode ("-DEVMODE") and its frames counted over the last second.
  virtual bool IsDevMode() = 0;
  virtual uint32_t GetFramesPerSecond() = 0;

  // A new play state for the state manager; null when memory runs out.
  virtual CKivGameState* NewPlayState() = 0;
  // The tutorial's skip button fades out of use; nothing without a play state.
  virtual void FadeSkipTutorialButton() = 0;
  // Prints the level's walkthrough; false when it could not.
  virtual bool PrintWalkthrough() = 0;

  // The saved level: there and readable; deleted.
  virtual bool ExistValidSaveFile() = 0;
  // False when a save is there and was left alone.
  virtual bool DeleteSaveFile() = 0;
  // The profile file is written if anything in it changed; false when it is not current.
  virtual bool SaveProfileIfDirty() = 0;

  // The progress map's analytics.
  virtual void TrackPassportGateLocked() = 0;
  virtual void TrackProgressMapOutOfEnergy() = 0;

  // The level's goals the tips wait for.
  virtual bool AreOptionalGoalsMet() = 0;
  virtual bool HasRentGoal() = 0;

protected:
  // The host lives as long as the program; it is never deleted through this interface.
  ~CScreensHost() = default;
};

// The game's host; set once at start-up. Asking for it before then logs an error and stops the program.
void SetScreensHost(CScreensHost* pHost);
CScreensHost& ScreensHost();
