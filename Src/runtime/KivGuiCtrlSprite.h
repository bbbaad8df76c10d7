// What the sprite-drawn GUI controls share: their sprites' logic link, creation, lookup and release.
#pragma once

#include <cstdint>

#include "Src/runtime/Logic.h"

class CImage;
class CImageSet;
class CKivGuiCtrl;
class CKivWap;
class CSprite;

// Names of the logics of the controls' sprites.
inline constexpr const char* kKivGuiButtonLogicName = "KivGuiSpriteButtonLogic";
inline constexpr const char* kKivGuiRadioLogicName = "KivGuiSpriteRadioLogic";
inline constexpr const char* kKivGuiDecalLogicName = "KivGui_SpriteDecalLogic";
inline constexpr const char* kKivGuiSliderKnobLogicName = "KivGuiSpriteSliderKnobLogic";

// The logic states the controls' sprites go through.
inline constexpr int32_t kKivGuiLogicFollow = 15;
inline constexpr int32_t kKivGuiLogicFadeIn = 10;
inline constexpr int32_t kKivGuiLogicFadeOut = 11;
inline constexpr int32_t kKivGuiLogicDone = 5;

// Where a control's sprite logic keeps its values in the logic's work area.
inline constexpr int kKivGuiWorkVisibilityMark = 0;
inline constexpr int kKivGuiWorkFadeStart = 1;
inline constexpr int kKivGuiWorkFadeEnd = 2;

// Sounds of the sprite buttons.
inline constexpr const char* kKivGuiSoundGrow = "GAME_BUTTONGROW";
inline constexpr const char* kKivGuiSoundClick = "GAME_BUTTONCLICK";

// The control a sprite's logic follows. It lives in the logic's two unsaved values, so a pointer is never
// written into a save and a logic made afresh has none.
void Kiv_SetGuiLogicCtrl(CLogic* pLogic, CKivGuiCtrl* pCtrl);
CKivGuiCtrl* Kiv_GetGuiLogicCtrl(const CLogic* pLogic);

// The image at the set's first frame (0 when that is negative), made ready so that it has its size; null
// when the set has none. The frame used goes to pnFrame.
CImage* Kiv_GuiFirstImage(CImageSet* pSet, int32_t* pnFrame);
// The scene's template of that name, registered with the callback when the scene has none yet.
CLogic* Kiv_GuiLogicTemplate(CKivWap* pWap, const char* pszName, WapLogicFunc pCallback);
// The sprite with that serial while the scene is valid; else null.
CSprite* Kiv_GuiFindSprite(CKivWap* pWap, uint32_t uSerial);
// Flags the sprite for deletion and cuts its logic's link to the control.
void Kiv_GuiReleaseSprite(CKivWap* pWap, uint32_t uSerial);
// Shows the sprite at the set's frame (changing the set only when it differs).
void Kiv_GuiShowFrame(CSprite* pSprite, CImageSet* pSet, int32_t nFrame);
// Flag 0x4000 of the control hides the sprite and clearing it shows the sprite again, once each way.
void Kiv_GuiApplyVisibility(CSprite* pSprite, CLogic* pLogic, const CKivGuiCtrl* pCtrl);
// Draws the source image into the target's texture with the source's centre at (x, y).
bool Kiv_GuiDrawImageAtHotSpot(CImage* pTarget, CImage* pSource, int32_t x, int32_t y);
