// The six kinds of level sign: intro, failed, passed, gift, end of campaign and chapter.
#include "game/interface/SignKinds.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "Src/core/KivNamedVars.h"
#include "Src/core/KivTextUtil.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "game/base/GameDrawUtils.h"
#include "game/base/GameSettings.h"
#include "game/base/GameUtils.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/base/UserMgr.h"
#include "game/interface/InterfaceHost.h"
#include "game/interface/SignEffects.h"

namespace {

// Shared spot for the watermark frame. Frame 1 marks the lessons (intro without a goal card,
// passed lesson), 2 a passed level and 3 a failed one.
constexpr int32_t kWatermarkX = 240;
constexpr int32_t kWatermarkY = 391;
constexpr int32_t kWatermarkTutorial = 1;
constexpr int32_t kWatermarkPass = 2;
constexpr int32_t kWatermarkFail = 3;
// The failed sign's quit text when more of the level's time than this remains.
constexpr uint32_t kQuitRemainingMs = 1000;
// Centre of the stars plate. The plate's left edge is this x minus the image's m_nCentreX, which
// CSignPass::Build uses to narrow the completion text.
constexpr int32_t kStarsPlateX = 474;
constexpr int32_t kStarsPlateY = 245;
constexpr KivRect kCompletionRect = {42, 225, 443, 493};
// Passed to DrawText as its size argument, so the completion text draws smaller than the sign's
// default.
constexpr int32_t kCompletionSizeAdjust = -300;
// The completion text keeps this far left of the stars' plate, wrapping where it would reach it.
constexpr int32_t kCompletionPlateGap = 12;

// The intro sign's banners and the jump-start row.
constexpr int32_t kBannerX = 354;
constexpr int32_t kPartnershipBannerY = 310;
constexpr int32_t kJumpstartBannerY = 419;
// The three amounts share top, bottom and right edge (525) and differ only in their left x, so
// each text starts at its own column.
constexpr int32_t kAmountMoneyX = 95;
constexpr int32_t kAmountMaterialsX = 299;
constexpr int32_t kAmountWorkersX = 476;
constexpr int32_t kAmountRight = 525;
constexpr int32_t kAmountTop = 444;
constexpr int32_t kAmountBottom = 458;
constexpr double kAmountOutlineWidth = 2.0;
constexpr int32_t kAmountOutlineColor = 0x132747;
constexpr KivRect kRemainingRect = {314, 387, 504, 427};
constexpr KivRect kWithoutRect = {100, 486, 596, 509};
constexpr int32_t kIntroTextSize = 1300;
constexpr int32_t kWithoutTextSize = 1500;

constexpr KivRect kChapterHeaderRect = {0, 65, 596, 126};
constexpr KivRect kChapterBodyRect = {0, 135, 596, 170};

// Size of every localised text buffer here; DrawLevelTitle, Build and the Localized calls all pass
// sizeof of such a buffer.
constexpr size_t kTextChars = 1020;

// snprintf with "%s" truncates an overlong name to the field and always terminates it.
void SetFont(TextLayout* pLayout, const char* pszFont) {
  std::snprintf(pLayout->m_szFontName, sizeof(pLayout->m_szFontName), "%s", pszFont);
}

// Value-initialises the layout so every field not set here, such as m_nSizeX, starts at zero.
TextLayout IntroText(int32_t nSize, int32_t nColor, uint32_t uAlpha, uint32_t uShadowAlpha, int32_t nFlags) {
  TextLayout layout{};
  SetFont(&layout, "Primary");
  layout.m_nSizeY = nSize;
  layout.m_nColor = nColor;
  layout.m_uAlpha = uAlpha;
  layout.m_uShadowAlpha = uShadowAlpha;
  layout.m_nFlags = nFlags;
  return layout;
}

// With no pane the && short-circuits, so nothing is drawn and false comes back.
bool DrawPlain(CImage* pPane, const char* pszText, const KivRect& rc, const TextLayout& text) {
  GameTextLayout layout;
  layout.m_Text = text;
  layout.m_rc = rc;
  return pPane != nullptr && DrawTextInImage(pszText, pPane, layout);
}

// The localised text of the key with its variables filled in.
void Localized(const char* pszKey, const CKivNamedVars& vars, char* pszOut, size_t nSize) {
  // Cleared first so the caller gets an empty string if the formatted lookup writes nothing.
  pszOut[0] = '\0';
  GetLocalizedTextFormatted(pszKey, pszOut, &vars, static_cast<int32_t>(nSize));
}

void Separated(int32_t nValue, char* pszOut) {
  FormatNumberWithSeparators(nValue, pszOut, g_szThousandsSeparator);
}

// The key's text gets a "Level" variable holding g_nCurrentLevel, so the localised title can show
// the level number.
bool DrawLevelTitle(CSignBase* pSign, const char* pszKey) {
  CKivNamedVars vars;
  vars.AddInt("Level", g_nCurrentLevel);
  char szTitle[kTextChars];
  Localized(pszKey, vars, szTitle, sizeof(szTitle));
  return pSign->DrawTitle(szTitle);
}

// Does nothing when no control has this id, so callers may remove buttons that were never added.
void RemoveButton(int32_t nId) {
  if (CKivGuiCtrl* pCtrl = g_PlayGuiList.FindCtrl(nId))
    g_PlayGuiList.RemoveCtrl(pCtrl);
}

}  // namespace

// nothrow makes a failed allocation return null, the same as an unknown kind; the caller owns the
// new sign.
CSignBase* MakeSign(int32_t nKind) {
  switch (nKind) {
    case kSignIntro:
      return new (std::nothrow) CSignIntro;
    case kSignFail:
      return new (std::nothrow) CSignFail;
    case kSignPass:
      return new (std::nothrow) CSignPass;
    case kSignGift:
      return new (std::nothrow) CSignGift;
    case kSignEnd:
      return new (std::nothrow) CSignEnd;
    case kSignChapter:
      return new (std::nothrow) CSignChapter;
    default:
      return nullptr;
  }
}

// Copies the level record into the caller's pBefore and, when the saved best time is non-negative,
// puts it back. The completion text then compares against the record as it stood before this pass.
// Example: stored best 80 s, saved 95 s gives pBefore best 95. Returns null when the level is not
// found.
const CTownLevel* PassedLevelBeforeItsRecord(CTownLevel* pBefore) {
  const CTownLevel* pLevel = g_TownMgr.FindLevel(g_nCurrentLevel);
  if (pLevel == nullptr)
    return nullptr;
  *pBefore = *pLevel;
  if (g_nLevelBestTimeBeforePass >= 0)
    pBefore->m_nBestTime = g_nLevelBestTimeBeforePass;
  return pBefore;
}

const char* GetCompletionTextKey(const CTownLevel* pLevel, uint32_t nTimeMs) {
  // A record without a best time (0) has never been won: nothing to compare with.
  if (pLevel == nullptr || pLevel->m_nPlayCount <= 1 || pLevel->m_nBestTime <= 0)
    return "KIS_COMPLETION_TIME_FIRST_PLAY";
  // Compares whole seconds, truncating the run. Example: best 90, 95400 ms gives 95 > 90, so
  // SECOND_PLAY. 90999 ms gives 90, not less, so a tie counts as NEW_BEST.
  if (pLevel->m_nBestTime < static_cast<int32_t>(nTimeMs / 1000))
    return "KIS_COMPLETION_TIME_SECOND_PLAY";
  return "KIS_COMPLETION_TIME_NEW_BEST";
}

// --- Intro ---

bool CSignIntro::Build() {
  // Cleared before the no-pane return so Update never rebuilds a sign that drew nothing.
  m_bOfferedJumpstarts = false;
  CImage* pPane = GetPaneImage();
  if (pPane == nullptr)
    return true;
  ClearPane();
  DrawHeader();
  DrawTalkText("Intro");
  // The level's goal card. A lesson's sign shows it too, so that a new player learns the goals before the first
  // level starts; the tutorial's watermark stands in only where the content has no card for the level.
  char szSet[48];
  char szFolder[64];
  std::snprintf(szSet, sizeof(szSet), "GAME_SIGNS_GOALS_TRACK%i", g_Track);
  std::snprintf(szFolder, sizeof(szFolder), "GAME_IMAGES_SIGNS_GOALS_TRACK%i", g_Track);
  // True only when the card loads and also draws; && skips drawing when loading fails.
  const bool bCard = LoadSignImage(szSet, g_nCurrentLevel, szFolder) != nullptr && DrawPicture(szSet, g_nCurrentLevel);
  // The lesson skips the banners, amounts and counts. CreateButtons matches this with a single
  // Play button.
  if (CLevelMgr::IsTrackOneTownOne()) {
    if (!bCard)
      DrawImage("GAME_SIGNS_WATERMARKS", kWatermarkTutorial, kWatermarkX, kWatermarkY);
    DrawLevelTitle(this, "KIS_SIGN_INTRO_LEVEL_TUTORIAL");
    return true;
  }
  DrawImage("GAME_SIGNS_BANNERS_GETPARTNERSHIP", 1, kBannerX, kPartnershipBannerY);
  const int32_t nJumpstarts = g_CurrentUser.Jumpstarts;
  // Remembers that the user had no jump-starts, so Update can tell when some arrive while the sign
  // is up.
  m_bOfferedJumpstarts = nJumpstarts < 1;
  DrawImage(m_bOfferedJumpstarts ? "GAME_SIGNS_BANNERS_GETJUMPSTARTS" : "GAME_SIGNS_BANNERS_USEJUMPSTART", 1, kBannerX,
            kJumpstartBannerY);
  DrawLevelTitle(this, "KIS_SIGN_INTRO_LEVEL");

  int32_t nMoney = 0;
  int32_t nWorkers = 0;
  int32_t nMaterials = 0;
  // The outputs come in the order money, workers, materials, but the row draws money, materials,
  // workers.
  ComputeJumpstart(&nMoney, &nWorkers, &nMaterials);
  const TextLayout amount = IntroText(kIntroTextSize, 0xFFFFFF, 255, 128, 1028);
  char szText[kTextChars];
  FormatMoney(szText, nMoney);
  RenderSignText(pPane, {kAmountMoneyX, kAmountTop, kAmountRight, kAmountBottom}, szText, amount, kAmountOutlineWidth,
                 kAmountOutlineColor);
  Separated(nMaterials, szText);
  RenderSignText(pPane, {kAmountMaterialsX, kAmountTop, kAmountRight, kAmountBottom}, szText, amount,
                 kAmountOutlineWidth, kAmountOutlineColor);
  Separated(nWorkers, szText);
  RenderSignText(pPane, {kAmountWorkersX, kAmountTop, kAmountRight, kAmountBottom}, szText, amount, kAmountOutlineWidth,
                 kAmountOutlineColor);

  // The remaining count shows only when the user owns some. The buttons below agree: with none the
  // sign offers to get jump-starts instead.
  if (nJumpstarts > 0) {
    char szCount[32];
    Separated(nJumpstarts, szCount);
    CKivNamedVars vars;
    vars.AddText("Count", szCount);
    Localized("KIS_SIGN_INTRO_JUMPSTARTS_REMAINING", vars, szText, sizeof(szText));
    DrawPlain(pPane, szText, kRemainingRect, IntroText(kIntroTextSize, 0x804A00, 255, 128, 1028));
  }
  GetLocalizedText("", szText, sizeof(szText), "KIS_INTRO_SIGN_CONTINUE_WITHOUT_JUMPSTART");
  DrawPlain(pPane, szText, kWithoutRect, IntroText(kWithoutTextSize, 0x000000, 125, 0, 1032));
  return true;
}

bool CSignIntro::CreateButtons() {
  if (CLevelMgr::IsTrackOneTownOne())
    return AddButton(kSignCmdPlay, 754, 151, "GAME_SIGNS_BUTTONS_PLAY", false);
  AddButton(kSignCmdGetPartnership, 754, 45, "GAME_SIGNS_BUTTONS_GETPARTNERSHIP", false);
  AddButton(kSignCmdPartnershipHelp, 191, 5, "GAME_BUTTONS_HELPICON", false);
  // Same split as the banner in Build: "< 1" there and "<= 0" here pick the same integers.
  if (g_CurrentUser.Jumpstarts <= 0)
    AddButton(kSignCmdGetJumpstart, 754, 151, "GAME_SIGNS_BUTTONS_GETJUMPSTART", false);
  else
    AddButton(kSignCmdUseJumpstart, 754, 151, "GAME_SIGNS_BUTTONS_PLAY", false);
  AddButton(kSignCmdJumpstartHelp, 191, 113, "GAME_BUTTONS_HELPICON", false);
  AddButton(kSignCmdPlay, 791, 228, "GAME_SIGNS_BUTTONS_PLAYWITHOUT", false);
  return true;
}

void CSignIntro::Update() {
  // After one rebuild, Build resets m_bOfferedJumpstarts to false because Jumpstarts is now above
  // zero. Later calls return here, so the rebuild happens once per purchase.
  if (!m_bOfferedJumpstarts || g_CurrentUser.Jumpstarts <= 0 || !InterfaceHost().IsPlayRunning())
    return;
  // Every button of this sign goes before the buttons are made again, so none is doubled.
  for (int32_t nId : {kSignCmdGetPartnership, kSignCmdGetJumpstart, kSignCmdPartnershipHelp, kSignCmdJumpstartHelp,
                      kSignCmdPlay, kSignCmdUseJumpstart})
    RemoveButton(nId);
  // Build must run before CreateButtons: it redraws the banner and resets the flag that the
  // buttons' choice mirrors.
  Build();
  CreateButtons();
  ++m_nRebuilds;
}

// --- Failed ---

bool CSignFail::Build() {
  ClearPane();
  DrawHeader();
  DrawLocalizedTitle("KIS_SIGN_FAIL_HEADER");
  // The lessons run no clock (their time never counts down), so leaving is the only way one ends unpassed, and
  // its sign does not speak of time.
  if (CLevelMgr::IsTrackOneTownOne())
    DrawTalkText("FailFromQuitNoClock");
  else
    DrawTalkText(g_nLevelRemainingMs > kQuitRemainingMs ? "FailFromQuit" : "Fail");
  DrawImage("GAME_SIGNS_WATERMARKS", kWatermarkFail, kWatermarkX, kWatermarkY);
  return true;
}

bool CSignFail::CreateButtons() {
  AddButton(kSignCmdReplayFail, 372, 224, "GAME_SIGNS_BUTTONS_REPLAY", false);
  AddButton(kSignCmdMap, 652, 224, "GAME_SIGNS_BUTTONS_MAP", false);
  return true;
}

// --- Passed ---

bool CSignPass::Build() {
  ClearPane();
  DrawHeader();
  DrawLocalizedTitle("KIS_SIGN_PASS_LEVEL");
  DrawTalkText("Pass");
  const bool bTutorial = CLevelMgr::IsTrackOneTownOne();
  DrawImage("GAME_SIGNS_WATERMARKS", bTutorial ? kWatermarkTutorial : kWatermarkPass, kWatermarkX, kWatermarkY);
  // The empty stars plate is always drawn; the earned stars come later as separate sprites from
  // CreateEarnedStars.
  DrawImage("GAME_SIGNS_STARS", 0, kStarsPlateX, kStarsPlateY);
  if (bTutorial)
    return true;
  CTownLevel before;
  const CTownLevel* pLevel = PassedLevelBeforeItsRecord(&before);
  char szTime[64];
  CKivNamedVars vars;
  // Time1 is always this run's time. Time2 is set only when the level record exists, and the
  // first-play key is also chosen when it does not.
  FormatTimeMs(szTime, g_nLevelCompletionMs);
  vars.AddText("Time1", szTime);
  if (pLevel != nullptr) {
    // The record keeps whole seconds; scaled to ms for FormatTimeMs.
    FormatTimeMs(szTime, static_cast<uint32_t>(pLevel->m_nBestTime) * 1000u);
    vars.AddText("Time2", szTime);
  }
  char szText[kTextChars];
  Localized(GetCompletionTextKey(pLevel, g_nLevelCompletionMs), vars, szText, sizeof(szText));
  KivRect rc = kCompletionRect;
  // Without the plate image the rectangle keeps its full width. With a plate centred at 100, the
  // right edge becomes min(443, 474 - 100 - 12) = 362.
  if (const CImage* pPlate = LoadSignImage("GAME_SIGNS_STARS", 0, nullptr))
    rc.nRight = std::min(rc.nRight, kStarsPlateX - pPlate->m_nCentreX - kCompletionPlateGap);
  DrawText(szText, rc, 0, kCompletionSizeAdjust);
  return true;
}

bool CSignPass::CreateButtons() {
  if (CLevelMgr::IsTrackOneTownOne())
    return AddButton(kSignCmdContinue, 744, 224, "GAME_SIGNS_BUTTONS_CONTINUE", false);
  AddButton(kSignCmdReplayPass, 372, 224, "GAME_SIGNS_BUTTONS_REPLAY", false);
  AddButton(kSignCmdContinue, 652, 224, "GAME_SIGNS_BUTTONS_CONTINUE", false);
  return true;
}

bool CSignPass::CreateEarnedStars(CDynamic* pSignSprite) {
  // The number of stars made is dropped; this always reports success.
  CreateSignEarnedStars(pSignSprite);
  return true;
}

// --- Gift ---

bool CSignGift::Build() {
  ClearPane();
  DrawHeader();
  DrawTalkText("Gift");
  // The gift picture is chosen by the current town's number.
  DrawPicture("GAME_SIGNS_GIFTS", g_nCurrentTown);
  return true;
}

bool CSignGift::CreateButtons() {
  return AddButton(kSignCmdGiftContinue, 512, 0, "GAME_BUTTONS_CONTINUE", false);
}

// --- End of the campaign ---

bool CSignEnd::Build() {
  ClearPane();
  DrawHeader();
  bool bExpert = false;
  // Only track 1 records the campaign's end. Index g_Track - 1 is 0 here, and each Build sets the
  // flags again.
  if (g_Track == 1) {
    g_CurrentUser.CampaignEnded[g_Track - 1] = 1;
    if (AreAllLevelsThreeStars()) {
      g_CurrentUser.CampaignEndedAllStars[g_Track - 1] = 1;
      bExpert = true;
    }
    // Marks the user block as changed after the end flags are set.
    g_CurrentUser.UserBlockDirty = 1;
  }
  DrawTalkText(bExpert ? "EndCampaignExpert" : "EndCampaign");
  const char* pszSet = bExpert ? "GAME_SIGNS_ENDS_SPEEDY" : "GAME_SIGNS_ENDS";
  // The ending picture is drawn only when its image loads, so a missing one leaves just the talk
  // text.
  if (LoadSignImage(pszSet, g_Track, bExpert ? "GAME_IMAGES_SIGNS_ENDS_SPEEDY" : "GAME_IMAGES_SIGNS_ENDS") != nullptr)
    DrawPicture(pszSet, g_Track);
  return true;
}

bool CSignEnd::CreateButtons() {
  AddButton(kSignCmdJournal, 412, 0, "GAME_BUTTONS_SIGNS_JOURNAL", false);
  AddButton(kSignCmdMainMenu, 612, 0, "GAME_BUTTONS_SIGNS_MAINMENU", false);
  return true;
}

// --- Chapter ---

CSignChapter::CSignChapter() {
  // Sets the parts of m_Text that stay fixed. Build changes only the font and size for each of its
  // two texts.
  SetFont(&m_Text, "Menu");
  m_Text.m_nColor = 0x000000;
  m_Text.m_uAlpha = 200;
  m_Text.m_nFlags = 2048;
}

bool CSignChapter::Build() {
  ClearPane();
  CImage* pPane = GetPaneImage();
  char szKey[48];
  char szText[kTextChars];
  // Reset to Menu each time because the body leaves m_Text in Scroll. Without it, a second Build
  // would draw the header in the body's font.
  SetFont(&m_Text, "Menu");
  m_Text.m_nSizeX = m_Text.m_nSizeY = 4000;
  // Header and body keys are both numbered by g_nCurrentTown; a key with no text draws an empty
  // string.
  std::snprintf(szKey, sizeof(szKey), "KIS_SIGN_CHAPTER_HEADER_%i", g_nCurrentTown);
  GetLocalizedText("", szText, sizeof(szText), szKey);
  DrawPlain(pPane, szText, kChapterHeaderRect, m_Text);
  SetFont(&m_Text, "Scroll");
  m_Text.m_nSizeX = m_Text.m_nSizeY = 2000;
  std::snprintf(szKey, sizeof(szKey), "KIS_SIGN_CHAPTER_BODY_%i", g_nCurrentTown);
  GetLocalizedText("", szText, sizeof(szText), szKey);
  DrawPlain(pPane, szText, kChapterBodyRect, m_Text);
  return true;
}
