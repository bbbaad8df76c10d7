// The loading screen (state 18): its background, the progress bar moved by the scene's loading steps, the
// labels of the update phases, and the drawing the game manager borrows while it fetches update archives.
#pragma once

#include <cstdint>
#include <vector>

#include "game/screens/BaseState.h"

class CKivWap;

// Loading steps that make the whole bar: the images, sets and sounds the start-up loads.
inline constexpr int32_t kLoadingSteps = 118;
// The bar: its left edge, its right edge when full, the pixels per percent below that, its rows and colour.
inline constexpr int32_t kLoadingBarLeft = 327;
inline constexpr int32_t kLoadingBarFullRight = 697;
inline constexpr int32_t kLoadingBarTop = 632;
inline constexpr int32_t kLoadingBarBottom = 635;
inline constexpr uint32_t kLoadingBarColor = 0xFF80DC80u;
// Where the labels stand, and the second line shown under the bar while an update is fetched.
inline constexpr int32_t kLoadingLabelX = 282;
inline constexpr int32_t kLoadingLabelY = 554;
inline constexpr int32_t kLoadingNoteY = 640;
inline constexpr const char* kLoadingLabels = "LOADING_LABELS";
// The labels by phase: 0 the note under the bar, 2 checking for an update, 3 downloading it, 4 loading.
inline constexpr int32_t kLoadingLabelLoading = 4;
// The state draws at most this often.
inline constexpr uint32_t kLoadingDrawIntervalMs = 50;
// At its end the full bar is shown twice, each for this long.
inline constexpr uint32_t kLoadingLastFramePauseMs = 100;

class CLoadingState : public CBaseState {
public:
  bool Init(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC) override;
  void Term() override;
  void Reset() override;
  bool Update() override;
  // The same frame at once, without the 50 ms limit.
  bool Redraw() override;

private:
  // Shows the external loading picture beside the program when there is one, else "Loading".
  void ShowLoadingBackground();

  uint32_t m_uLastDrawMs = 0;
  bool m_bDrawnOnce = false;
};

// The bar's right edge for a percent (clamped to 0..100).
int32_t GetLoadingBarRight(int32_t nPercent);
// The bar and the label as they stand in a frame being drawn; nothing while the window is minimised, or out
// of front without the system cursor.
void DrawLoadingProgress(int32_t nPercent);
void DrawLoadingLabel(int32_t nLabel);
// One whole frame: background, label, bar. A negative label takes the update manager's state, a negative
// percent its progress. While the label stays the bar never moves back. True.
bool DrawLoadingScreen(int32_t nPercent, int32_t nLabel);
// The scene's hook, run for each image or set it loads while the loading screen is up.
void LoadingProgressStep(CKivWap* pWap);

// The steps counted so far and the percent they make.
int32_t GetLoadingStepCount();
int32_t GetLoadingPercent();
// For tests: the bar's right edges as drawn, oldest first (the last 1024).
const std::vector<int32_t>& GetDrawnLoadingBarEdges();
void ClearDrawnLoadingBarEdges();
