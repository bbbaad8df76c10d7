// The developer's two system dialogs: go to a level by number, and change the output display's size from a
// list of common device and screen sizes.
#pragma once

#include <cstdint>

#include "platform/window/WindowTypes.h"

namespace plat {
class Dialog;
}

// The dialogs' layouts among the program's resources, and their controls.
inline constexpr const char* kGotoLevelDialog = "GOTO_LEVEL";
inline constexpr const char* kResolutionDialog = "Resolution";
inline constexpr int kIdcLevelNumber = 1012;
inline constexpr int kIdcAspect = 1055;
inline constexpr int kIdcMaxWidth = 1056;
inline constexpr int kIdcMaxHeight = 1057;
inline constexpr int kIdcFit = 1058;
inline constexpr int kIdcOutputWidth = 1059;
inline constexpr int kIdcOutputHeight = 1060;
inline constexpr int kIdcSwap = 1061;
inline constexpr int kIdcPresets = 1062;
inline constexpr int kIdcSizes = 1065;

// A level number typed is read from at most this many characters.
inline constexpr int kMaxLevelNumberChars = 29;
// Output sizes the game takes, on either side.
inline constexpr int32_t kMinOutputSide = 128;
inline constexpr int32_t kMaxOutputSide = 4096;
// The aspects the fit button takes.
inline constexpr double kMinFitAspect = 0.33333;
inline constexpr double kMaxFitAspect = 3.0;

struct ResolutionPreset {
  const char* pszLabel;
  int32_t nWidth;
  int32_t nHeight;
  // The value the list keeps for the entry: height x 65536 + width.
  constexpr int32_t GetItemData() const { return nHeight * 65536 + nWidth; }
};
inline constexpr int kResolutionPresetCount = 42;
// The presets in the list's order.
const ResolutionPreset* GetResolutionPresets();

// The level a typed text asks for: the decimal number it starts with, 1 when that is not above 0, at most the
// last level.
int32_t ParseLevelNumber(const char* pszText);

// From the play screen: on OK, posts 40147 (1) to start the chosen level. True on OK.
bool CloseGotoLevelDialog();
// From the title and the map: on OK the chosen level is the one the play state starts, and kCmdStartPlay is posted.
// True on OK.
bool OpenGotoLevelDialog();
// On OK with a size outside 128..4096 on either side: a beep and false; otherwise posts 40267 with the size.
bool CloseResolutionDialog();

// The dialogs' procedures, for a host that runs them itself.
intptr_t GotoLevelDlgProc(plat::Dialog& dlg, uint32_t nMsg, uintptr_t wParam, intptr_t lParam);
intptr_t ResolutionDlgProc(plat::Dialog& dlg, uint32_t nMsg, uintptr_t wParam, intptr_t lParam);
