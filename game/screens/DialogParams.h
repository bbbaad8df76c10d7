// The dialog-parameter record that every dialog is built from, the helpers that add buttons, images and texts
// to it, the text style presets, the standard buttons, and the pushers that open a dialog over the screen.
#pragma once

#include <cstdint>

#include "Src/core/KivTextUtil.h"
#include "Src/graphics/KivTex.h"
#include "game/base/GameDrawUtils.h"

// Limits of the record's item lists and texts.
inline constexpr int32_t kDialogMaxButtons = 32;
inline constexpr int32_t kDialogMaxImages = 64;
inline constexpr int32_t kDialogMaxTexts = 32;
inline constexpr int32_t kDialogNameSize = 256;
inline constexpr int32_t kDialogItemTextSize = 2048;

// The standard dialog buttons; a button posts its id as a command.
inline constexpr int32_t kDialogButtonResume = 53101;
inline constexpr int32_t kDialogButtonOk = 53104;
inline constexpr int32_t kDialogButtonCancel = 53105;
inline constexpr int32_t kDialogButtonYes = 53106;
inline constexpr int32_t kDialogButtonNo = 53107;
inline constexpr int32_t kDialogButtonClose = 53113;
inline constexpr int32_t kDialogButtonBigOk = 53124;

// The default result command; its parameter names the question.
inline constexpr int32_t kDialogResultCommand = 53000;

// Every adder of this module gives its buttons hover tracking and the hover sound.
inline constexpr int32_t kDialogButtonFlags = 0x280;
// The layout flags the generic dialog's texts take.
inline constexpr int32_t kGenericDialogTextFlags = 0x800;

// Transition kinds: slide from or to the left, top, bottom or right, none, fade, or the records as given.
enum : int32_t {
  kDialogSlideLeft = 0,
  kDialogSlideTop = 1,
  kDialogSlideBottom = 2,
  kDialogSlideRight = 3,
  kDialogNoTransition = 4,
  kDialogFade = 5,
  kDialogGivenTransition = 6,
};

// The render parameters of a text drawn with the text renderer, in record order.
struct TextRenderParams {
  double dWidth;
  int32_t nColor;
  uint8_t uAlpha1;
  uint8_t uAlpha2;
  double dFactor;
  int32_t nMode;
  int32_t nValue;
  uint8_t uDraw;  // set just before such a draw
  uint8_t uLast;
};

struct DialogButtonItem {
  char szImageSet[kDialogNameSize];
  int32_t nCommand;
  int32_t x;  // pane coordinates: the button image is centred there
  int32_t y;
  uint8_t bDisabled;
  int32_t nCtrlFlags;
};

struct DialogImageItem {
  char szImageSet[kDialogNameSize];
  int32_t nFrame;
  int32_t x;  // pane coordinates of the image's hot spot
  int32_t y;
};

struct DialogTextItem {
  char szText[kDialogItemTextSize];  // empty: looked up by the key at Init
  char szKey[kDialogNameSize];
  TextLayout layout;
  KivRect rc;              // pane coordinates
  int32_t nStylePreset;    // 1 to 10, 0 for none
  int32_t nLayoutFlags;    // replaces the layout's flags whenever a preset is set
  uint8_t bRenderToImage;  // drawn with the text renderer instead
  uint8_t bShrinkToFit;    // drawn smaller where it would leave its rectangle
  TextRenderParams render;
};

struct DialogTransition {
  int32_t nStartX;
  int32_t nStartY;
  int32_t nEndX;
  int32_t nEndY;
  uint8_t bFade;
  int32_t nStartAlpha;  // 0 opaque to 255 invisible
  int32_t nEndAlpha;
  int32_t nDurationMs;
};

// Plain data: a zeroed record is an empty one.
struct DialogParams {
  int32_t nKind;
  char szPaneSet[kDialogNameSize];  // empty: the dialog class's own
  int32_t nCleanFrame;
  int32_t nPaneFrame;  // both 0: frame 0 is the clean frame and frame 1 the shown one
  uint8_t bDarken;
  uint8_t bWaitCursor;
  int32_t nCentreX;
  int32_t nCentreY;
  int32_t nButtonCount;
  DialogButtonItem buttons[kDialogMaxButtons];
  int32_t nImageCount;
  DialogImageItem images[kDialogMaxImages];
  int32_t nTextCount;
  DialogTextItem texts[kDialogMaxTexts];
  int32_t nResultCommand;  // 0: the class's default
  int32_t nResultParam;    // 0: the id of the button that closed the dialog
  uint8_t bNoEscape;
  uint8_t bNoEnter;
  uint8_t bRestorePaneFirst;
  int32_t nOpenKind;
  int32_t nCloseKind;
  DialogTransition open;
  DialogTransition close;
};

// The one record the dialogs read while they build.
extern DialogParams g_DialogParams;
// One-shot style presets for the next generic dialog's header and body (0: none).
extern int32_t g_GenericDialogHeaderStyle;
extern int32_t g_GenericDialogBodyStyle;

// Every text item of the global record takes the default render parameters (5.5, white, 255, 255, 1.0, 4, 0,
// 0, 1).
void InitDialogParams();
void SetDefaultRenderParams(TextRenderParams* pParams);

// Item adders: false, adding nothing, without a name or text or when the list is full.
bool AddDialogButtonItem(int32_t nId, int32_t x, int32_t y, const char* pszImageSet, bool bDisabled);
bool AddDialogButtonItemTo(DialogParams* pRecord, int32_t nId, int32_t x, int32_t y, const char* pszImageSet,
                           bool bDisabled);
// Up to three standard buttons in a row along the pane's bottom, skipping ids of 0. False when every id is 0
// or the pane set or its first frame is missing.
bool AddDialogButtons(DialogParams* pRecord, int32_t nId1, int32_t nId2, int32_t nId3);
bool AddDialogImageItem(const char* pszImageSet, DialogParams* pRecord, int32_t nFrame, int32_t x, int32_t y);
bool AddDialogTextItem(const char* pszText, DialogParams* pRecord, int32_t nStylePreset, int32_t nLayoutFlags,
                       const KivRect& rc);
bool AddDialogTextKeyItem(const char* pszKey, int32_t nStylePreset, int32_t nLayoutFlags, const KivRect& rc);

// Fills the layout from the preset table; any other non-zero preset is preset 1.
void ApplyTextStylePreset(int32_t nPreset, TextLayout* pLayout);
// The image set of a standard button; "GAME_DIALOGS_BUTTONS_CLOSE" for any other id.
const char* GetDialogButtonImageSet(int32_t nId);

// Pushers: each refuses (false, the global record untouched) while a dialog is open; true when the dialog
// opened. A dialog that cannot be made or built returns false too, logged, and posts the result its Cancel
// button would have (PostUnopenedDialogResult), so the screen that asked goes on.
bool PushDialog(const DialogParams& record);
bool PushDialogOfKind(int32_t nKind, int32_t nDarken, int32_t nRestorePaneFirst);
bool PushGenericDialog(const char* pszHeader, bool bHeaderIsImage, const char* pszHeaderSet, int32_t nHeaderFrame,
                       const char* pszBody, int32_t nResultCommand, int32_t nResultParam, int32_t nButton1,
                       int32_t nButton2, bool bDarken);
// The generic dialog with both texts looked up by key; result 53000 with the parameter, darkened.
bool ShowMessageDialog(const char* pszHeaderKey, const char* pszBodyKey, int32_t nResultParam, int32_t nButton1,
                       int32_t nButton2);
// The same with an image header (frame 1).
bool ShowImageHeaderMessageDialog(const char* pszBodyKey, const char* pszHeaderSet, int32_t nResultParam,
                                  int32_t nButton1, int32_t nButton2, int32_t nDarken);
