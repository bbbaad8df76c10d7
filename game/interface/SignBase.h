// The base of the level signs: the pane image every sign draws into once when it is built, its header, title,
// texts and pictures, the buttons that ride on it and the sound it opens with. The kinds override the build,
// the buttons and the sound.
#pragma once

#include <cstdint>

#include "Src/graphics/KivTex.h"
#include "game/base/GameDrawUtils.h"
#include "game/base/InterfaceIds.h"

class CImage;
class CImageSet;
class CDynamic;

// Sprite ids of a sign and its effects.
inline constexpr int32_t kSignSpriteId = 5801;
inline constexpr int32_t kSignPersonSpriteId = 5802;
inline constexpr int32_t kSignPersonBlinkSpriteId = 5803;
inline constexpr int32_t kSignStarSpriteId = 5804;
inline constexpr int32_t kSignConfettiSpriteId = 5806;
inline constexpr int32_t kSignStarBurstSpriteId = 2106;
// The ids DestroySign clears: every sprite a sign makes.
inline constexpr int32_t kSignFirstSpriteId = 5801;
inline constexpr int32_t kSignLastSpriteId = 5806;

// Depths.
inline constexpr int32_t kSignDepth = 9000;
inline constexpr int32_t kSignPersonDepth = 9010;
inline constexpr int32_t kSignPersonBlinkDepth = 9011;
inline constexpr int32_t kSignButtonDepth = 9020;
// The confetti falls behind the top and bottom bars (their lowest piece, a tab, stands at 2530 and up), so
// the numbers stay readable through the celebration; still in front of the town and the star bursts.
inline constexpr int32_t kSignConfettiDepth = 2500;
inline constexpr int32_t kSignStarBurstDepth = 1890;

// Where a sign rests: the intro sign (and no sign) higher than the others.
inline constexpr int32_t kSignRestYIntro = 376;
inline constexpr int32_t kSignRestYOther = 406;

// Sign buttons and the sign's own commands: 19501-19599 belong to the signs.
inline constexpr int32_t kSignCmdFirst = 19501;
inline constexpr int32_t kSignCmdLast = 19599;
inline constexpr int32_t kSignCmdPlay = 19501;
inline constexpr int32_t kSignCmdContinue = 19502;
inline constexpr int32_t kSignCmdPost43162A = 19503;
inline constexpr int32_t kSignCmdGiftContinue = 19504;
inline constexpr int32_t kSignCmdPost43162B = 19505;
inline constexpr int32_t kSignCmdReplayPass = 19506;
inline constexpr int32_t kSignCmdPost40011 = 19507;
inline constexpr int32_t kSignCmdPending43158 = 19508;
inline constexpr int32_t kSignCmdJournal = 19509;
inline constexpr int32_t kSignCmdMainMenu = 19510;
inline constexpr int32_t kSignCmdNextTrack = 19511;
inline constexpr int32_t kSignCmdChapterTimeout = 19512;
inline constexpr int32_t kSignCmdGetJumpstart = 19513;
inline constexpr int32_t kSignCmdUseJumpstart = 19514;
inline constexpr int32_t kSignCmdGetPartnership = 19515;
inline constexpr int32_t kSignCmdNothing = 19516;
inline constexpr int32_t kSignCmdMap = 19517;
inline constexpr int32_t kSignCmdReplayFail = 19518;
inline constexpr int32_t kSignCmdJumpstartHelp = 19519;
inline constexpr int32_t kSignCmdPartnershipHelp = 19520;

// The pane's geometry: the body text's rectangle and where the picture's hot spot goes.
inline constexpr KivRect kSignBodyRect = {53, 70, 530, 265};
inline constexpr int32_t kSignPictureX = 552;
inline constexpr int32_t kSignPictureY = 424;
inline constexpr int32_t kSignHeaderX = 566;
inline constexpr int32_t kSignHeaderY = 36;
// The title's rectangle.
inline constexpr KivRect kSignTitleRect = {35, 16, 400, 50};

class CSignBase {
public:
  CSignBase() = default;
  virtual ~CSignBase();
  CSignBase(const CSignBase&) = delete;
  CSignBase& operator=(const CSignBase&) = delete;

  // Runs the set-up hooks; true.
  virtual bool Init();
  // Hooks Init runs in turn; nothing in the base.
  virtual void InitHook();
  virtual void InitExtra();
  virtual int32_t GetKind() = 0;
  // "GAME_SIGNS_PANES" (the chapter sign its own).
  virtual const char* GetPaneSetName();
  // The archive folder the pane set loads from on demand.
  virtual const char* GetPaneFolderName();
  // The pane set, loaded on demand; null when missing.
  virtual CImageSet* GetPaneSet();
  // Frame 0 of the pane set: what the sign sprite shows and every drawing goes into; null when missing.
  virtual CImage* GetPaneImage();
  // Adds the kind's buttons; the base has none.
  virtual bool CreateButtons();
  // Copies the clean pane (frame 1) over the working one (frame 0); false when an image is missing.
  virtual bool ClearPane();
  // Draws the whole pane: the base clears it and draws the header.
  virtual bool Build();
  // Per frame while the sign is shown.
  virtual void Update();
  // The town's header picture, frame = kind (11 for a passed sign in the tutorial town), at (566, 36).
  virtual bool DrawHeader();
  virtual bool DrawPicture(const char* pszSet, int32_t nFrame);
  // The talk topic's next item (its first when used up) in the body rectangle; the person takes its mood.
  virtual bool DrawTalkText(const char* pszTopic);
  // A frame of the named set with its hot spot at (x, y); the flag has no effect.
  virtual bool DrawImage(const char* pszSet, int32_t nFrame, int32_t x, int32_t y, bool bFlag = false);
  // In the text style with the adjustments added to the character width and size, the last spacing 25.
  virtual bool DrawText(const char* pszText, const KivRect& rc, int32_t nWidthAdjust, int32_t nSizeAdjust);
  // As DrawText into the body rectangle, without the spacing change.
  virtual bool DrawBodyText(const char* pszText, int32_t nWidthAdjust, int32_t nSizeAdjust);
  virtual bool DrawLocalizedText(const char* pszKey, const KivRect& rc, int32_t nWidthAdjust, int32_t nSizeAdjust);
  virtual KivRect GetBodyRect();
  virtual TextLayout GetTextStyle();
  // Builds again; true.
  virtual bool Rebuild();
  virtual bool RebuildAgain();
  virtual bool IsSpecial();
  // The kind's opening sound through the scene's sound manager, unless sound is off or too soon.
  virtual bool PlayOpenSound();
  // The name of the opening sound ("GAME_SIGNFALLSTART" in the base).
  virtual const char* GetOpenSoundName();
  // White "Primary" 2400 with a black outline, rendered into the title rectangle.
  virtual bool DrawTitle(const char* pszText);
  virtual bool DrawLocalizedTitle(const char* pszKey);
  // A sprite button riding on the sign: id as control and command, x absolute, y an offset from the sign's y
  // (kept in the control's user value); false without a set name, a play state or a control.
  virtual bool AddButton(int32_t nId, int32_t x, int32_t nYOffset, const char* pszSet, bool bDisabled);
  // When the sign has come to rest (state 28003 of its logic): a passed sign makes its earned stars. The base
  // does nothing.
  virtual bool CreateEarnedStars(CDynamic* pSignSprite);
};

// A frame of the named set with its pixels, loaded from the archive folder when the set lacks it (null folder:
// no loading); null when missing.
CImage* LoadSignImage(const char* pszSet, int32_t nFrame, const char* pszFolder);

// A new sign of the kind (1-4, 6, 7), defined with the kinds; null for any other kind.
CSignBase* MakeSign(int32_t nKind);

// The layout a sign's title is drawn with, in the title's band of the pane: a text measured with it lies where
// the sign draws it.
GameTextLayout GetSignTitleLayout();
// Renders the text into the pane image with an outline record (width, colour, second value, mode 2, on).
bool RenderSignText(CImage* pImage, const KivRect& rc, const char* pszText, const TextLayout& layout,
                    double dOutlineWidth, int32_t nOutlineColor);
