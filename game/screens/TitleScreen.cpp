// The title screen.
#include "game/screens/TitleScreen.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "Src/core/KivDeviceKind.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivRandom.h"
#include "Src/core/KivString.h"
#include "Src/core/KivTextUtil.h"
#include "Src/core/KivTime.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivAppHelpers.h"
#include "Src/runtime/KivDirectSoundMgr.h"
#include "Src/runtime/KivGuiCtrlButton.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/LogicMgr.h"
#include "Src/runtime/Page.h"
#include "Src/runtime/PageMgr.h"
#include "Src/runtime/SoundMgr.h"
#include "Src/runtime/Sprite.h"
#include "game/base/AmbientMgr.h"
#include "game/base/DailySpinMgr.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameDrawUtils.h"
#include "game/base/GameFrame.h"
#include "game/base/GameIni.h"
#include "game/base/GameSettings.h"
#include "game/base/GameUtils.h"
#include "game/base/MainWindow.h"
#include "game/base/PlayRun.h"
#include "game/base/UserMgr.h"
#include "game/screens/DevDialogs.h"
#include "game/screens/DialogBase.h"
#include "game/screens/DialogParams.h"
#include "game/screens/FriendDialogs.h"
#include "game/screens/MenuDialogs.h"
#include "game/screens/MoreGames.h"
#include "game/screens/PaymentDialogs.h"
#include "game/screens/ScreensHost.h"
#include "game/screens/StateMgr.h"
#include "game/screens/StoreMgr.h"
#include "game/screens/TitleLogos.h"
#include "game/world/CandyMgr.h"
#include "game/world/SoundCues.h"
#include "online/KivBillingMgr.h"
#include "online/UpdateMgr.h"
#include "platform/os/Clock.h"
#include "platform/window/Window.h"

CKivGuiCtrlList g_TitleGuiList;

namespace {

constexpr int32_t kCmdDialogResult = 53000;
constexpr int32_t kCmdUserList = kTitleCmdUserList;
constexpr int32_t kCmdUserListResult = 40179;
constexpr int32_t kCmdUserNameResult = 40184;
constexpr int32_t kCmdTellFriendResult = 40218;
constexpr int32_t kCmdTitleEvent = 40226;
constexpr int32_t kCmdSideButtons = 40227;
constexpr int32_t kCmdSocial = 43187;
constexpr int32_t kCmdFacebookFollowUp = 43183;
constexpr int32_t kCmdFacebookShowConnect = 43294;
constexpr int32_t kCmdForward = 43291;
constexpr int32_t kCmdTellFriendAccepted = 40220;
constexpr int32_t kCmdTellFriendLater = 40223;
constexpr int32_t kCmdNeutral = 40219;

// Dialog results and buttons.
constexpr int32_t kResultDeleteUser = 40186;
constexpr int32_t kResultUserMessage = 40187;
constexpr int32_t kResultGotoLevel = 40136;
constexpr int32_t kResultRestore = 40191;
constexpr int32_t kResultRebuild = 40303;
constexpr int32_t kResultNoAudio = 53011;
constexpr int32_t kButtonOk = 53104;
constexpr int32_t kButtonYes = 53106;
constexpr int32_t kButtonNo = 53107;
constexpr int32_t kUserListShow = 40042;
constexpr int32_t kUserListChosen = 40180;
constexpr int32_t kUserNameNew = 40183;
constexpr int32_t kUserNameDelete = 40182;

constexpr int32_t kDialogKindTellFriend = 59;
constexpr int32_t kDialogKindOptions = 61;
constexpr int32_t kDialogKindUserName = 62;
constexpr int32_t kDialogKindUserList = 63;

constexpr int32_t kButtonZ = 10;
constexpr int32_t kSpriteZ = 10;
constexpr int32_t kLineZ = 1890;
constexpr uint32_t kButtonFlags = 640;
constexpr uint32_t kOptionsFlags = 128;

// The layout of a computer; the other device kinds move the options button.
constexpr int32_t kMainButtonX = 513;
constexpr int32_t kMainButtonY = 622;
constexpr int32_t kOptionsX = 934;
constexpr int32_t kOptionsY = 28;
constexpr int32_t kExitOffsetX = 62;
constexpr int32_t kOptionsBesideGap = 12;
constexpr int32_t kConnectX = 150;
constexpr int32_t kConnectY = 712;
constexpr int32_t kAwardsLeftInset = 45;
constexpr int32_t kAwardsBottomInset = 125;
constexpr int32_t kMakerX = 929;
constexpr int32_t kMakerY = 713;
constexpr int32_t kWelcomeX = 513;
constexpr int32_t kWelcomeY = 560;
constexpr int32_t kVersionX = 542;
constexpr int32_t kVersionY = 759;
constexpr int32_t kCopyrightX = 909;
constexpr int32_t kCopyrightY = 755;
// The second logo's picture and the line its foot stands on.
constexpr const char* kLogo2Set = "TITLE_LOGO2";
constexpr int32_t kLogo2FootY = 746;
// The room kept between the second logo and a button it steps aside for.
constexpr int32_t kLogo2ButtonGap = 12;
// The welcome line's words, lit while the pointer is over them; the click area reaches a little past them.
constexpr int32_t kWelcomeColor = 0xFFFFFF;
constexpr int32_t kWelcomeLitColor = 0xFFE27A;
constexpr int32_t kWelcomeHitMargin = 4;

// The side-button column: its distance in from the visible right, its first button's height for one and for two
// buttons, the step between them, their depth and flags (fading in, hover tracked with its sound), and when each
// shows on the first build of a visit.
constexpr int32_t kSideButtonInset = 68;
constexpr int32_t kSideButtonOneY = 570;
constexpr int32_t kSideButtonTwoY = 530;
constexpr int32_t kSideButtonStep = 40;
constexpr int32_t kSideButtonZ = 1889;
constexpr uint32_t kSideButtonFlags = 4736;
constexpr uint32_t kSideButtonFirstDelayMs = 1250;
constexpr uint32_t kSideButtonNextDelayMs = 250;

// The logos' depths; their logics place and move them.
constexpr int32_t kLogoZ = 2000;
constexpr int32_t kLogoWorldZ = 2001;
// The more-games sign peeks out behind the maker's button.
constexpr int32_t kMoreGamesSignZ = 9;
constexpr const char* kMoreGamesSignLogic = "TitleMorvaneLogoMoreGamesSignLogic";
constexpr const char* kTitleMusicName = "MUSIC_TITLE";

constexpr int32_t kVersionLineSize = 950;
constexpr uint32_t kVersionLayoutFlags = 3092;
constexpr uint32_t kWelcomeLayoutFlags = 1024;
constexpr uint32_t kConnectClickedFlag = 0x2000;
constexpr uint32_t kConnectLateFlags = 4096;

// Once per run of the program, whatever the number of title visits.
bool s_bUpdateOfferConsidered = false;
bool s_bServerMessageConsidered = false;
// The check for purchases the server still owes runs once per program run, at the title's first Init.
bool s_bUndeliveredCheckStarted = false;

CSprite* FindSprite(int32_t nId) {
  if (!g_Wap.IsValid())
    return nullptr;
  for (CDynamic* p = g_Wap.m_pDynamicMgr->GetFirstSprite(); p != nullptr; p = g_Wap.m_pDynamicMgr->GetNextSprite())
    if (p->GetId() == nId && !p->HasWapFlags(kDynFlagDelete))
      return static_cast<CSprite*>(p);
  return nullptr;
}

// A sprite of the picture run by the named logic; none when the picture is missing.
CSprite* MakeLogicSprite(int32_t nId, const char* pszLogic, int32_t x, int32_t y, int32_t z, const char* pszSet,
                         int32_t nFrame) {
  if (!g_Wap.IsValid() || g_Wap.m_pImageMgr->GetImage(pszSet, nFrame) == nullptr)
    return nullptr;
  CSprite* pSprite = g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName(pszLogic, nId, x, y, z, 0);
  if (pSprite != nullptr)
    pSprite->SetImageSetByName(pszSet, nFrame);
  return pSprite;
}

CSprite* MakeSprite(int32_t nId, int32_t x, int32_t y, int32_t z, const char* pszSet, int32_t nFrame) {
  return MakeLogicSprite(nId, "DoNothing", x, y, z, pszSet, nFrame);
}

// The more-games sign's logic is the title's own: it joins the scene's logics the first time it is wanted.
void MakeMoreGamesSign() {
  if (!g_Wap.IsValid())
    return;
  if (FindWapObjByName(kMoreGamesSignLogic, g_Wap.m_pLogicMgr) == nullptr &&
      g_Wap.m_pLogicMgr->CreateTemplate(&TitleMorvaneLogoMoreGamesSignLogic, kMoreGamesSignLogic, 0) == nullptr)
    return;
  MakeLogicSprite(0, kMoreGamesSignLogic, kMakerX, kMakerY, kMoreGamesSignZ, "TITLE_MOREGAMES_SIGN", 1);
}

CKivGuiWapButtonCtrl* AddButton(int32_t nId, int32_t nCommand, int32_t x, int32_t y, const char* pszSet,
                                uint32_t uFlags, int32_t z = kButtonZ) {
  if (!g_Wap.IsValid() || g_Wap.m_pImageMgr->GetImage(pszSet, 1) == nullptr) {
    LogPrintf("CTitleState : no \"%s\" pictures, the button %i is left out\n", pszSet, nCommand);
    return nullptr;
  }
  return AddMainWindowButton(g_TitleGuiList, &g_Wap, nId, nCommand, x, y, z, pszSet, uFlags);
}

// Where the image's top-left pixel stands on the screen when a sprite shows it at x, y.
void ImageTopLeft(const CImage* pImage, int32_t x, int32_t y, int32_t* pnLeft, int32_t* pnTop) {
  *pnLeft = x + pImage->m_nOffsetX - pImage->m_nCentreX;
  *pnTop = y + pImage->m_nOffsetY - pImage->m_nCentreY;
}

bool RectsOverlap(const KivRect& a, const KivRect& b) {
  return a.nLeft <= b.nRight && b.nLeft <= a.nRight && a.nTop <= b.nBottom && b.nTop <= a.nBottom;
}

// The account text of the payment client: its account id, else the user id a restore received.
std::string AccountText() {
  return g_BillingMgr.AccountText();
}

// A plain file name beside the program: settings never steer the path elsewhere.
bool IsPlainFileName(const char* pszName) {
  return pszName != nullptr && pszName[0] != '\0' && std::strchr(pszName, '/') == nullptr &&
         std::strchr(pszName, '\\') == nullptr && std::strcmp(pszName, "..") != 0 && std::strcmp(pszName, ".") != 0;
}

void SetTextFont(KivTextLayout& text, int32_t nSize, uint32_t uFlags) {
  std::memset(&text, 0, sizeof(text));
  std::strncpy(text.m_szFontName, "Menu", sizeof(text.m_szFontName) - 1);
  text.m_nSizeX = 0;
  text.m_nSizeY = nSize;
  text.m_nColor = 0xFFFFFF;
  text.m_uAlpha = 255;
  text.m_nShadowColor = 0x000000;
  text.m_uShadowAlpha = 128;
  text.m_nFlags = static_cast<int32_t>(uFlags);
}

// Frame 1 of the set becomes a clean copy of frame 0, ready to be written into.
CImage* CleanLineImage(const char* pszSet) {
  if (!g_Wap.IsValid())
    return nullptr;
  CImage* pClean = g_Wap.m_pImageMgr->GetImage(pszSet, 0);
  CImage* pLine = g_Wap.m_pImageMgr->GetImage(pszSet, 1);
  if (pClean == nullptr || pLine == nullptr || pClean == pLine)
    return nullptr;
  return CopyImage(pLine, pClean) ? pLine : nullptr;
}

// The developer's go-to-level dialog: on OK the chosen level is the one the play state starts.
void OpenGotoLevel() {
  OpenGotoLevelDialog();
}

}  // namespace

int32_t GetTitleWelcomeTextSize(int32_t nNameLength) {
  if (nNameLength > 24)
    return 950;
  if (nNameLength > 20)
    return 1000;
  if (nNameLength > 14)
    return 1100;
  return 1200;
}

bool WasTitleUpdateOfferConsidered() {
  return s_bUpdateOfferConsidered;
}

bool WasTitleServerMessageConsidered() {
  return s_bServerMessageConsidered;
}

void ResetTitleRunFlags() {
  s_bUpdateOfferConsidered = false;
  s_bServerMessageConsidered = false;
  s_bUndeliveredCheckStarted = false;
}

bool CTitleState::Init(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC) {
  ShowBusyIndicator(this);
  if (!CBaseState::Init(nType, nParamA, nParamB, nParamC)) {
    HideBusyIndicator();
    return false;
  }
  m_nTitleTimeMs = 0;
  m_nEventCount = 0;
  m_bMusicStarted = false;
  m_bAccountTextShown = false;
  g_nCurrentLevel = 1;
  m_nMusicStartMs = plat::GetTickMs() + kTitleMusicDelayMs;
  g_AmbientMgr.PlayAmbient("TITLE", "AMBIENTS_TITLE", kTitleAmbientFadeMs);
  LoadTitleCandies();
  UpdateCandies();
  if (!g_BuildSettings.m_bDisableTitleScreenVersionDisplay)
    DrawTitleVersion();
  DrawTitleWelcome();
  CreateTitleSprites();
  CreateTitleButtons();
  if (g_Wap.IsValid())
    g_Wap.m_pDynamicMgr->Update(false);
  HideBusyIndicator();

  // The old screen is kept for the fade while the title's picture goes in under it.
  CKivDisplayRenderViewFrame* pFrame =
      g_Wap.IsValid() && g_Wap.m_pDisplayMgr != nullptr ? g_Wap.m_pDisplayMgr->GetRenderViewFrame() : nullptr;
  if (pFrame != nullptr && pFrame->CaptureTransition()) {
    pFrame->m_bHoldScreen = true;
    g_bTransitionPending = true;
  }
  ShowScreenImage("TITLE");
  const char* pszExternal = g_BuildSettings.m_szExternalTitleScreen;
  if (IsPlainFileName(pszExternal) && g_Wap.m_pPageMgr != nullptr && g_Wap.m_pPageMgr->m_pBackgroundPage != nullptr) {
    const std::string sPath = std::string(g_sExeFolder) + pszExternal;
    if (std::FILE* pFile = std::fopen(sPath.c_str(), "rb")) {
      std::fclose(pFile);
      g_Wap.m_pPageMgr->m_pBackgroundPage->LoadFromFile(sPath.c_str(), nullptr);
    }
  }
  DrawFrame(0);
  // The fade runs with the title's own frames, so its logos start moving under it.
  if (!StartScreenTransition(kTitleFadeMs) && pFrame != nullptr) {
    pFrame->m_bHoldScreen = false;
    g_bTransitionPending = false;
  }

  if (!m_bMusicStarted)
    StopMusic(5000);
  // The null audio output is a device too: only a sound manager without any output counts as silent.
  const bool bSilent = g_Wap.IsValid() && g_Wap.m_pSoundMgr != nullptr && !g_Wap.m_pSoundMgr->HasDevice();
  if (!g_GameOptions.m_bDisableAllAudio && bSilent) {
    CGameIniFile ini(g_sIniFile);
    if (ini.GetInt("Misc", "DidNoAudioMessage", 0) == 0) {
      PostGameCommand(kTitleCmdNoAudio);
      ini.SetInt("Misc", "DidNoAudioMessage", 1);
      ini.Save();
    }
  }
  if (g_DailySpinMgr.ShouldOfferSpin())
    PostGameCommand(kTitleCmdDailySpin);
  if (!s_bUndeliveredCheckStarted && g_BillingMgr.IsInitialized()) {
    s_bUndeliveredCheckStarted = true;
    g_BillingMgr.StartUndeliveredCheck();
  }
  return true;
}

void CTitleState::Term() {
  CBaseState::Term();
  if (g_Wap.IsValid()) {
    static const char* const kCandyPrefixes[] = {
        "GAME_CANDY_TITLECLOUD01",     "GAME_CANDY_TITLECLOUD02",   "GAME_CANDY_TITLECLOUD03",
        "GAME_CANDY_TITLEFENCE",       "GAME_CANDY_TITLEGROUND",    "GAME_CANDY_TITLELANTERN",
        "GAME_CANDY_TITLELANTERNGLOW", "GAME_CANDY_TITLELEAVES",    "GAME_CANDY_TITLELENSFLARE",
        "GAME_CANDY_TITLELIGHTSC",     "GAME_CANDY_TITLELIGHTSF",   "GAME_CANDY_TITLELIGHTSM",
        "GAME_CANDY_TITLELIGHTSV",     "GAME_CANDY_TITLELOGO",      "GAME_CANDY_TITLELOGO2",
        "GAME_CANDY_TITLETREELEFT",    "GAME_CANDY_TITLETREERIGHT",
    };
    for (const char* pszPrefix : kCandyPrefixes)
      g_Wap.m_pImageMgr->UnloadImageSetsByPrefix(pszPrefix);
    g_Wap.m_pDynamicMgr->Clear();
  }
  g_TitleGuiList.Reset();
  ResetCandyMgr();
  CloseMoreGamesPanel();
  Reset();
}

void CTitleState::Reset() {
  if (g_Wap.IsValid())
    g_Wap.m_pDynamicMgr->Clear();
  CBaseState::Reset();
  m_nTitleTimeMs = 0;
  m_nMusicStartMs = 0;
  m_bMusicStarted = false;
  m_nEventCount = 0;
  m_nWelcomeSize = 0;
  m_rcWelcome = {};
  m_bWelcomeLit = false;
  m_bSideButtonsShown = false;
  m_nUsersBeforeName = INT32_MAX;
  m_bAccountTextShown = false;
}

bool CTitleState::Exit(int32_t nNextType) {
  if (nNextType == kStateIdPlay || nNextType == kStateIdProgress)
    ShowBusyIndicator(this);
  m_bMusicStarted = false;
  g_AmbientMgr.StopAmbient(kTitleAmbientFadeMs);
  return true;
}

bool CTitleState::Update() {
  if (IsMoreGamesPanelOpen())
    return UpdateMoreGamesPanel();
  // The payment client's account arrives after the title came up (a restore, a late lookup): the lines and
  // the buttons are drawn once more to show it.
  if (!m_bAccountTextShown && !g_BillingMgr.IsInstallIdEmpty() && !AccountText().empty()) {
    if (!g_BuildSettings.m_bDisableTitleScreenVersionDisplay)
      DrawTitleVersion();
    DrawTitleWelcome();
    CreateTitleButtons();
    m_bAccountTextShown = true;
  }
  // The welcome line is lit while the pointer is over it, so a player sees it can be clicked.
  const CKivGuiCtrl* pWelcome = g_TitleGuiList.FindCtrl(kCmdUserList);
  if (const bool bLit = pWelcome != nullptr && pWelcome->HasFlags(kKivGuiHovered); bLit != m_bWelcomeLit) {
    m_bWelcomeLit = bLit;
    DrawTitleWelcome();
  }
  m_nTitleTimeMs += static_cast<uint32_t>(std::max(0, g_FrameDelta));
  if (m_nTitleTimeMs > kTitleUpdateOfferMs && !s_bUpdateOfferConsidered) {
    s_bUpdateOfferConsidered = true;
    if (g_UpdateMgr.m_bUrl)
      PostGameCommand(kTitleCmdUpdateOffer);
  }
  if (m_nTitleTimeMs > kTitleServerMessageMs && !s_bServerMessageConsidered) {
    s_bServerMessageConsidered = true;
    if (g_UpdateMgr.m_bMessage)
      PostGameCommand(kTitleCmdServerMessage);
  }
  if (!m_bMusicStarted && static_cast<int32_t>(plat::GetTickMs() - m_nMusicStartMs) >= 0)
    StartTitleMusic();
  g_AmbientMgr.Update();
  UpdateCandies();
  g_TitleGuiList.Update();
  DrawFrame(0);
  return true;
}

bool CTitleState::Redraw() {
  ShowScreenImage("TITLE");
  return true;
}

bool CTitleState::OnDisplayChanged() {
  RestartCandies();
  return true;
}

bool CTitleState::OnMouseMove(uint32_t nKeys, int32_t x, int32_t y) {
  return g_TitleGuiList.OnMouseMove(nKeys, x, y);
}

bool CTitleState::OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) {
  if (IsMoreGamesPanelOpen())
    return g_MoreGamesGuiList.OnLButtonDown(nKeys, x, y);
  return g_TitleGuiList.OnLButtonDown(nKeys, x, y);
}

bool CTitleState::OnLButtonUp(uint32_t nKeys, int32_t x, int32_t y) {
  if (IsMoreGamesPanelOpen())
    return g_MoreGamesGuiList.OnLButtonUp(nKeys, x, y);
  return g_TitleGuiList.OnLButtonUp(nKeys, x, y);
}

void CTitleState::UpdateOnce() {
  Update();
}

void CTitleState::CreateTitleSprites() {
  if (!g_Wap.IsValid())
    return;
  CImage* pVersion = g_Wap.m_pImageMgr->GetImage("TITLE_VERSION", 1);
  const int32_t nVersionX = pVersion != nullptr ? pVersion->m_nCentreX + 30 : kVersionX;
  if (!g_BuildSettings.m_bDisableTitleScreenVersionDisplay)
    MakeSprite(kTitleVersionSpriteId, nVersionX, kVersionY, kLineZ, "TITLE_VERSION", 1);
  // The welcome line: the one sprite the title names without a place of its own.
  MakeSprite(kTitleWelcomeSpriteId, kWelcomeX, kWelcomeY, kLineZ, "TITLE_USER", 1);
  MakeLogicSprite(kTitleLogoSpriteId, "TitleLogoVellacorLogic", kTitleLogoX, kTitleLogoStartY, kLogoZ, "TITLE_LOGO", 1);
  MakeLogicSprite(kTitleLogoWorldSpriteId, "TitleLogoWorldLogic", kTitleLogoX, kTitleLogoWorldY, kLogoWorldZ,
                  "TITLE_LOGO", 2);
  MakeSprite(kTitleCopyrightSpriteId, kCopyrightX, kCopyrightY, kSpriteZ, "TITLE_COPYRIGHT", 1);
  CreateTitleLogo2();
}

void CTitleState::CreateTitleLogo2() {
  if (!g_BuildSettings.m_bDoTitleLogo2)
    return;
  // The build's own picture, else the file a partner puts beside the program.
  CImage* pLogo2 = g_Wap.m_pImageMgr->GetImage(kLogo2Set, 1);
  const char* pszFile = g_BuildSettings.m_szExternalTitleLogo2;
  if (pLogo2 == nullptr && IsPlainFileName(pszFile)) {
    const std::string sPath = std::string(g_sExeFolder) + pszFile;
    if (std::FILE* pFile = std::fopen(sPath.c_str(), "rb")) {
      std::fclose(pFile);
      pLogo2 = g_Wap.m_pImageMgr->AddImageFromFile(sPath.c_str(), kLogo2Set, 1, 0);
      if (pLogo2 == nullptr)
        LogPrintf("CTitleState : \"%s\" could not be read, the second logo is left out\n",
                  Kiv_EscapeLogText(sPath).c_str());
    }
  }
  if (pLogo2 == nullptr)
    return;
  // Unless the build places it, the logo stands 30 pixels in from the left with its foot on the street's edge.
  const int32_t x = g_BuildSettings.m_nTitleLogo2X != 0 ? g_BuildSettings.m_nTitleLogo2X : pLogo2->m_nCentreX + 30;
  const int32_t y =
      g_BuildSettings.m_nTitleLogo2Y != 0 ? g_BuildSettings.m_nTitleLogo2Y : kLogo2FootY - pLogo2->m_nCentreY;
  MakeSprite(kTitleLogo2SpriteId, x, y, kSpriteZ, kLogo2Set, 1);
}

void CTitleState::SetTitleSpritesHidden(bool bHidden) {
  for (int32_t nId : {kTitleVersionSpriteId, kTitleWelcomeSpriteId, kTitleCopyrightSpriteId})
    if (CSprite* p = FindSprite(nId)) {
      if (bHidden)
        p->m_uDrawFlags |= kVisualDrawHidden;
      else
        p->m_uDrawFlags &= ~kVisualDrawHidden;
    }
}

void CTitleState::CreateTitleButtons() {
  g_TitleGuiList.Reset();
  g_TitleGuiList.Init();
  const int32_t nKind = GetDeviceKind();
  const bool bComputer = nKind == kDeviceKindComputer;
  if (bComputer && ScreensHost().ExistValidSaveFile())
    AddButton(kTitleCmdResume, kTitleCmdResume, kMainButtonX, kMainButtonY, "TITLE_BUTTONS_RESUME", kButtonFlags);
  else
    AddButton(kTitleCmdPlay, kTitleCmdPlay, kMainButtonX, kMainButtonY, "TITLE_BUTTONS_PLAY", kButtonFlags);
  bool bConnect = false;
  if (IsSocialEnabled() && !g_GameOptions.m_bFacebookAutoConnect)
    bConnect = AddButton(kTitleCmdFacebookConnect, kTitleCmdFacebookConnect, kConnectX, kConnectY,
                         "GAME_SOCIAL_FACEBOOK_BUTTONS_CONNECT", kOptionsFlags) != nullptr;
  int32_t px = kOptionsX, py = kOptionsY;
  const CKivGuiCtrl* pBeside = nullptr;
  if (!bComputer) {
    px = bConnect ? kConnectX : kMainButtonX;
    py = bConnect ? kConnectY : kMainButtonY;
    pBeside = g_TitleGuiList.FindCtrl(bConnect ? kTitleCmdFacebookConnect : kTitleCmdPlay);
  }
  // Away from a computer the options share the row of the button they are placed by: they stand just right of
  // it, where both can be seen and pressed.
  if (CKivGuiWapButtonCtrl* pOptions = AddButton(0, kTitleCmdOptions, px, py, "TITLE_BUTTONS_OPTIONS", kOptionsFlags);
      pOptions != nullptr && pBeside != nullptr) {
    pOptions->SetCentre(pOptions->m_nCentreX + pBeside->m_nRight + kOptionsBesideGap - pOptions->m_nLeft,
                        pOptions->m_nCentreY, true);
    px = pOptions->m_nCentreX;
  }
  if (PlatformAllowsExit())
    AddButton(kTitleCmdExit, kTitleCmdExit, px + kExitOffsetX, py, "TITLE_BUTTONS_EXIT", kButtonFlags);
  const KivRect& view = g_GameViewRect;
  AddButton(kTitleCmdAwards, kTitleCmdAwards, view.nLeft + kAwardsLeftInset, view.nBottom - kAwardsBottomInset,
            "TITLE_BUTTONS_AWARDS", kButtonFlags);
  // A computer never offers more games nor the maker's page: its maker's logo is only a picture.
  if (bComputer) {
    g_BuildSettings.m_bMoreGamesButton = false;
    g_BuildSettings.m_bMorvaneButton = false;
  }
  if (!bComputer && g_BuildSettings.m_bMoreGamesButton && g_BuildSettings.m_bMorvaneButton) {
    if (CKivGuiWapButtonCtrl* pButton = AddButton(kTitleCmdMoreGames, kTitleCmdMoreGamesSign, kMakerX, kMakerY,
                                                  "TITLE_BUTTONS_MORVANE", kButtonFlags))
      pButton->m_nTop -= 50;
    MakeMoreGamesSign();
  } else if (FindSprite(kTitleMakerSpriteId) == nullptr) {
    MakeSprite(kTitleMakerSpriteId, kMakerX, kMakerY, kSpriteZ, "TITLE_BUTTONS_MORVANE", 1);
  }
  AddWelcomeControl();
  CreateTitleSideButtons();
  KeepLogo2ClearOfButtons();
}

void CTitleState::AddWelcomeControl() {
  if (m_rcWelcome.nRight <= m_rcWelcome.nLeft)
    return;
  auto* pCtrl = new (std::nothrow) CKivGuiButtonCtrl();
  if (pCtrl == nullptr)
    return;
  const KivRect& rc = m_rcWelcome;
  if (!pCtrl->InitButton(kCmdUserList, rc.nLeft - kWelcomeHitMargin, rc.nTop - kWelcomeHitMargin,
                         rc.nRight + kWelcomeHitMargin, rc.nBottom + kWelcomeHitMargin, kCmdUserList, 0,
                         kKivGuiTracksHover)) {
    delete pCtrl;
    return;
  }
  pCtrl->SetWindow(GameMainWindow());
  if (!g_TitleGuiList.AddCtrl(pCtrl))
    delete pCtrl;
}

void CTitleState::CreateTitleSideButtons() {
  // The maker's button of the other layouts has the more-games id too, with its own command: it stays.
  for (int32_t nId : {kTitleCmdMoreGames, kTitleCmdTellFriend})
    if (auto* p = dynamic_cast<CKivGuiButtonCtrl*>(g_TitleGuiList.FindCtrl(nId));
        p != nullptr && p->m_nCommandId == nId)
      g_TitleGuiList.RemoveCtrl(p);
  // Only a computer's layout has the street's right end free for the column; the other layouts offer more games
  // through the maker's sign.
  if (GetDeviceKind() != kDeviceKindComputer)
    return;
  struct SideButton {
    int32_t nId;
    const char* pszSet;
    bool bOn;
  };
  const SideButton kButtons[] = {
      {kTitleCmdMoreGames, "TITLE_BUTTONS_MOREGAMES", g_BuildSettings.m_bMoreGamesButton},
      {kTitleCmdTellFriend, "TITLE_BUTTONS_TELLFRIEND", g_BuildSettings.m_bTellFriendButton},
  };
  int32_t nShown = 0;
  for (const SideButton& b : kButtons)
    nShown += b.bOn ? 1 : 0;
  if (nShown == 0)
    return;
  int32_t x = g_GameViewRect.nRight - kSideButtonInset;
  int32_t y = nShown == 1 ? kSideButtonOneY : kSideButtonTwoY;
  // The first build of a visit brings the buttons in one after the other; a rebuild shows them at once.
  const bool bFadeIn = !m_bSideButtonsShown;
  uint32_t uDelay = kSideButtonFirstDelayMs;
  for (const SideButton& b : kButtons) {
    if (!b.bOn)
      continue;
    if (b.nId == kTitleCmdMoreGames && g_BuildSettings.m_nMoreGamesButtonX != 0)
      x = g_BuildSettings.m_nMoreGamesButtonX;
    if (b.nId == kTitleCmdMoreGames && g_BuildSettings.m_nMoreGamesButtonY != 0)
      y = g_BuildSettings.m_nMoreGamesButtonY;
    const uint32_t uFlags = bFadeIn ? kSideButtonFlags : kSideButtonFlags & ~kKivGuiFadeIn;
    if (CKivGuiWapButtonCtrl* pButton = AddButton(b.nId, b.nId, x, y, b.pszSet, uFlags, kSideButtonZ);
        pButton != nullptr && bFadeIn)
      if (CSprite* pSprite = pButton->GetSprite(); pSprite != nullptr && pSprite->m_pLogic != nullptr)
        pSprite->m_pLogic->m_uDelay = uDelay;
    y += kSideButtonStep;
    uDelay += kSideButtonNextDelayMs;
  }
  m_bSideButtonsShown = true;
}

void CTitleState::KeepLogo2ClearOfButtons() {
  CSprite* pLogo2 = FindSprite(kTitleLogo2SpriteId);
  CImage* pImage = pLogo2 != nullptr ? pLogo2->GetImage() : nullptr;
  if (pImage == nullptr || g_BuildSettings.m_nTitleLogo2X != 0)
    return;
  // Each step moves the logo right of the button it met; the buttons are few, so the walk ends soon.
  for (int32_t nStep = 0; nStep < g_TitleGuiList.GetCount(); ++nStep) {
    KivRect rcLogo{};
    ImageTopLeft(pImage, pLogo2->m_nX, pLogo2->m_nY, &rcLogo.nLeft, &rcLogo.nTop);
    rcLogo.nRight = rcLogo.nLeft + pImage->m_nWidth - 1;
    rcLogo.nBottom = rcLogo.nTop + pImage->m_nHeight - 1;
    const CKivGuiCtrl* pOver = nullptr;
    for (int32_t i = 0; i < g_TitleGuiList.GetCount() && pOver == nullptr; ++i) {
      const CKivGuiCtrl* pCtrl = g_TitleGuiList.GetAt(i);
      if (pCtrl != nullptr && pCtrl->m_nId != kCmdUserList &&
          RectsOverlap(rcLogo, {pCtrl->m_nLeft, pCtrl->m_nTop, pCtrl->m_nRight, pCtrl->m_nBottom}))
        pOver = pCtrl;
    }
    if (pOver == nullptr)
      return;
    pLogo2->m_nX += pOver->m_nRight + kLogo2ButtonGap - rcLogo.nLeft;
  }
}

void CTitleState::RefreshTitle() {
  m_nEventCount = 0;
  if (!g_BuildSettings.m_bDisableTitleScreenVersionDisplay)
    DrawTitleVersion();
  DrawTitleWelcome();
  CreateTitleButtons();
}

bool CTitleState::DrawTitleVersion() {
  CImage* pLine = CleanLineImage("TITLE_VERSION");
  if (pLine == nullptr)
    return false;
  // "%s (%s %i) %s", or "%s (%s %i, update %i) %s" once update archives were installed.
  const int32_t nUpdates = g_UpdateMgr.CountLocalUpdates();
  std::string sText = std::string(g_sVersion) + " (build " + std::to_string(kTitleBuildNumber);
  if (nUpdates > 0)
    sText += ", update " + std::to_string(nUpdates);
  const std::string sAccount = AccountText();
  sText += std::string(") ") + sAccount;
  if (!sAccount.empty())
    m_bAccountTextShown = true;
  GameTextLayout layout;
  SetTextFont(layout.m_Text, kVersionLineSize, kVersionLayoutFlags);
  layout.m_rc = {0, 0, pLine->m_nWidth - 1, pLine->m_nHeight - 1};
  // A thin dark rim: text without an outline does not reach a clear strip, and the rim reads on the street.
  layout.m_dOutlineWidth = 1.0;
  layout.m_uOutlineColor = 0x000000;
  return DrawTextInImage(sText.c_str(), pLine, layout);
}

bool CTitleState::DrawTitleWelcome() {
  m_nWelcomeSize = 0;
  CImage* pLine = CleanLineImage("TITLE_USER");
  if (pLine == nullptr)
    return false;
  char szWelcome[kLocalizedCopySize];
  GetLocalizedText("Welcome,", szWelcome, sizeof(szWelcome), "KIS_TITLE_WELCOME_USER");
  const std::string sText =
      std::string(szWelcome) + " " + std::string(g_CurrentUser.Name, strnlen(g_CurrentUser.Name, kUserNameSize));
  const int32_t nSize = GetTitleWelcomeTextSize(static_cast<int32_t>(strnlen(g_CurrentUser.Name, kUserNameSize)));
  // A black outline three pixels wide keeps the name readable over any part of the street.
  GameTextLayout layout;
  SetTextFont(layout.m_Text, nSize, kWelcomeLayoutFlags);
  layout.m_Text.m_nColor = m_bWelcomeLit ? kWelcomeLitColor : kWelcomeColor;
  layout.m_rc = {0, 0, pLine->m_nWidth - 1, pLine->m_nHeight - 1};
  layout.m_dOutlineWidth = 3.0;
  layout.m_uOutlineColor = 0x000000;
  layout.m_uOutlineOpacity = 255;
  if (!DrawTextInImage(sText.c_str(), pLine, layout))
    return false;
  m_nWelcomeSize = nSize;
  // The words' place on the screen, for the click that opens the player list.
  KivRect rcWords{};
  if (DrawTextWithLayout(layout, nullptr, sText.c_str(), &rcWords)) {
    int32_t nLeft = 0, nTop = 0;
    ImageTopLeft(pLine, kWelcomeX, kWelcomeY, &nLeft, &nTop);
    m_rcWelcome = {nLeft + rcWords.nLeft, nTop + rcWords.nTop, nLeft + rcWords.nRight, nTop + rcWords.nBottom};
  }
  return true;
}

void CTitleState::StartTitleMusic() {
  // An earlier visit's title music may still be fading out: it ends at once and is loaded afresh, so the
  // music starts from its beginning at the full volume instead of playing twice.
  if (CSoundMgr* pSounds = g_Wap.m_pSoundMgr) {
    if (CSound* pSound = pSounds->ProbeSound(kTitleMusicName); pSound != nullptr && pSound->GetBuffer() != nullptr) {
      for (CKivDirectSoundBufferInst* pInst : pSound->GetBuffer()->GetInstances()) {
        if (pInst->IsPlaying()) {
          pInst->Stop();
          pInst->SetVolume(g_GameOptions.m_nMusicVolume);
        }
      }
    }
    pSounds->RemoveSound(kTitleMusicName);
  }
  ForgetCachedSound(kTitleMusicName);
  PlayMusicTrack(0, 0);
  m_bMusicStarted = true;
}

bool CTitleState::OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) {
  if (MoreGamesOnCommand(nId))
    return true;
  switch (nId) {
    case kTitleCmdPlay:
      PlayNamedSound("GAME_GOALREVEALED");
      DelayMs(250);
      if (g_FeatureMgr.m_bDevPlayButtonDoesGotoLevel)
        OpenGotoLevel();
      else
        PostGameCommand(kCmdSwitchState, kStateIdProgress);
      return true;
    case kTitleCmdOptions:
      UpdateOnce();
      PushDialogOfKind(kDialogKindOptions, 1, 1);
      return true;
    case kTitleCmdHelp:
      UpdateOnce();
      PushHelpDialog();
      return true;
    case kTitleCmdMoreGames:
    case kTitleCmdMoreGamesSign: {
      UpdateOnce();
      CKivString sUrl;
      GetMoreGamesUrl(&sUrl, g_Wap.IsValid() ? 1024 : 0);
      OpenMoreGamesPanel();
      return true;
    }
    case kCmdUserListResult:
      if (lParam == kUserListShow) {
        PushDialogOfKind(kDialogKindUserList, 1, 1);
      } else if (lParam == kUserListChosen) {
        // A player the name made starts with its own starting balances; whoever the name chose, the profile's user
        // block is written for the player now current.
        if (g_UserMgr.m_nCount > m_nUsersBeforeName)
          ApplyStartingGrants();
        g_CurrentUser.UserBlockDirty = 1;
        m_nUsersBeforeName = INT32_MAX;
        StoreCurrentUserAndSaveUsers();
        RefreshTitle();
      }
      return true;
    case kCmdUserNameResult:
      if (lParam == kUserNameNew) {
        m_nUsersBeforeName = g_UserMgr.m_nCount;
        if (g_UserMgr.m_nCount < kMaxUsers)
          PushDialogOfKind(kDialogKindUserName, 1, 1);
        else
          ShowImageHeaderMessageDialog("KIS_USER_MGR_FULL", "GAME_DIALOGS_HEADERS_LOGO", kResultUserMessage, kButtonOk,
                                       0, 1);
      } else if (lParam == kUserNameDelete) {
        if (g_UserMgr.m_nCount <= 1) {
          ShowImageHeaderMessageDialog("KIS_USER_MGR_ONE", "GAME_DIALOGS_HEADERS_LOGO", kResultUserMessage, kButtonOk,
                                       0, 1);
        } else {
          char szBody[kLocalizedCopySize];
          GetLocalizedText("Delete the player {$Name}?", szBody, sizeof(szBody), "KIS_BODY_DELETE_USER");
          std::string sBody = szBody;
          const std::string sName(g_CurrentUser.Name, strnlen(g_CurrentUser.Name, kUserNameSize));
          for (size_t n = sBody.find("{$Name}"); n != std::string::npos; n = sBody.find("{$Name}", n + sName.size()))
            sBody.replace(n, 7, sName);
          PushGenericDialog(nullptr, true, "GAME_DIALOGS_HEADERS_DELETEPROFILE", 1, sBody.c_str(), kCmdDialogResult,
                            kResultDeleteUser, kButtonYes, kButtonNo, true);
        }
      } else {
        StoreCurrentUserAndSaveUsers();
        RefreshTitle();
      }
      return true;
    case kCmdUserList:
      UpdateOnce();
      EnsureDefaultUser();
      PushDialogOfKind(kDialogKindUserList, 1, 1);
      return true;
    case kTitleCmdTellFriend:
      UpdateOnce();
      PushDialogOfKind(kDialogKindTellFriend, 1, 1);
      return true;
    case kCmdTellFriendResult:
      if (g_DialogParams.nResultParam == 1 || g_TellAFriendEntry.bInvalid)
        PostGameCommand(kCmdTellFriendAccepted);
      else if (g_DialogParams.nResultParam == 2)
        PostGameCommand(kCmdTellFriendLater);
      return true;
    case kCmdNeutral:
      return true;
    case kCmdTitleEvent:
      ++m_nEventCount;
      return true;
    case kCmdSideButtons:
      if (!m_bMusicStarted)
        StartTitleMusic();
      CreateTitleSideButtons();
      return true;
    case kTitleCmdExit:
      UpdateOnce();
      PostToGameWindow(plat::WM_CLOSE, 0, 0);
      return true;
    case kTitleCmdNoAudio:
      ShowMessageDialog("KIS_NO_AUDIO_DEVICE_TITLE", "KIS_NO_AUDIO_DEVICE_BODY", kResultNoAudio, kButtonOk, 0);
      return true;
    case kTitleCmdFacebookConnect:
      if (auto* pButton = dynamic_cast<CKivGuiWapButtonCtrl*>(g_TitleGuiList.FindCtrl(kTitleCmdFacebookConnect)))
        pButton->AddFlags(kConnectClickedFlag);
      return false;
    case kCmdFacebookFollowUp:
      PostGameCommand(kCmdFacebookShowConnect);
      return false;
    case kCmdSocial:
      UpdateOnce();
      PushDialogOfKind(kDialogKindSocial, 1, 1);
      return true;
    case kCmdForward:
      PostGameCommand(static_cast<int32_t>(lParam));
      return true;
    case kCmdFacebookShowConnect:
      if (IsSocialEnabled() && g_TitleGuiList.FindCtrl(kTitleCmdFacebookConnect) == nullptr)
        if (CKivGuiWapButtonCtrl* pButton =
                AddButton(kTitleCmdFacebookConnect, kTitleCmdFacebookConnect, kConnectX, kConnectY,
                          "GAME_SOCIAL_FACEBOOK_BUTTONS_CONNECT", kConnectLateFlags);
            pButton != nullptr && lParam > 0)
          if (CSprite* pSprite = pButton->GetSprite(); pSprite != nullptr && pSprite->m_pLogic != nullptr)
            pSprite->m_pLogic->m_uDelay = static_cast<uint32_t>(lParam);
      return true;
    case kTitleCmdServerMessage:
      PushGenericDialog("Important Message!", false, nullptr, 0, g_UpdateMgr.m_sMessage.c_str(), kCmdDialogResult, 0,
                        kButtonOk, 0, true);
      WriteServerMessageSerial(g_UpdateMgr.m_nMessageSerial);
      return true;
    case kTitleCmdUpdateOffer:
      if (g_UpdateMgr.m_bBuildRequired || g_UpdateMgr.m_bBuildNotifyOnly)
        PushGenericDialog("Update Available!", false, nullptr, 0, g_UpdateMgr.m_sBuildText.c_str(),
                          kTitleCmdUpdateAnswer, 0, kButtonOk, 0, true);
      else
        PushGenericDialog("Update Available!", false, nullptr, 0, g_UpdateMgr.m_sBuildText.c_str(),
                          kTitleCmdUpdateAnswer, 0, kButtonYes, kButtonNo, true);
      return true;
    case kTitleCmdUpdateAnswer: {
      const bool bAccepted = g_LastDialogButton == kButtonYes || g_LastDialogButton == kButtonOk;
      if (g_UpdateMgr.m_bUrl && (g_UpdateMgr.m_bBuildRequired || (!g_UpdateMgr.m_bBuildNotifyOnly && bAccepted))) {
        // Only the platform's opener, and only for a web address: the address came from a download.
        if (LaunchUrl(g_UpdateMgr.m_sBuildUrl.c_str()))
          PostToGameWindow(plat::WM_CLOSE, 0, 0);
      }
      return true;
    }
    case kCmdDialogResult:
      switch (lParam) {
        case kResultGotoLevel:
          PostGameCommand(kCmdStartPlay);
          break;
        case kResultDeleteUser:
          if (g_LastDialogButton == kButtonYes) {
            DeleteUser(g_CurrentUser.Guid);
            ResetUserProfile(&g_CurrentUser);
            EnsureDefaultUser();
            SaveUsers(g_CurrentUser.Guid);
          }
          PostGameCommand(kCmdUserList);
          break;
        case kResultUserMessage:
          PostGameCommand(kCmdUserList);
          break;
        case kResultRestore:
          if (g_LastDialogButton == 40119)
            PostGameCommand(40152);
          else if (g_LastDialogButton == 40120)
            PostGameCommand(40130);
          break;
        case kResultRebuild:
          CreateTitleButtons();
          break;
        default:
          return false;
      }
      return true;
    default:
      (void)nCode;
      return false;
  }
}

bool CTitleState::OnKeyDown(uintptr_t wParam, intptr_t) {
  if (!ScreensHost().IsDevMode())
    return false;
  const bool bShift = IsGameKeyDown(plat::VK_SHIFT);
  const bool bCtrl = IsGameKeyDown(plat::VK_CONTROL);
  const int nKey = static_cast<int>(wParam);
  if (nKey == plat::VK_F1 + 8) {
    StopMusic(0);
    PostGameCommand(kCmdSwitchState, kStateIdTitle);
    return true;
  }
  if (!bShift)
    return false;
  switch (nKey) {
    case 'L':
      if (!bCtrl)
        return false;
      OpenGotoLevel();
      return true;
    case 'B':
      CreateTitleButtons();
      SetTitleSpritesHidden(false);
      return true;
    case 'C':
      ResetCandyMgr();
      LoadTitleCandies();
      return true;
    case 'H':
      for (int32_t nId : {kTitleCmdMoreGames, kTitleCmdTellFriend})
        if (CKivGuiCtrl* p = g_TitleGuiList.FindCtrl(nId))
          g_TitleGuiList.RemoveCtrl(p);
      return true;
    case 'M':
      for (int32_t nId : {kTitleCmdPlay, 24202, 24203, kTitleCmdExit, kTitleCmdOptions, kCmdUserList,
                          kTitleCmdMoreGamesSign, kTitleCmdAwards})
        if (CKivGuiCtrl* p = g_TitleGuiList.FindCtrl(nId))
          g_TitleGuiList.RemoveCtrl(p);
      SetTitleSpritesHidden(true);
      return true;
    case 'Q': {
      // A test purchase of one of the store's items, the rarer ones less often.
      static const char* const kItems[] = {"WorldPointsPackTier3", "JumpstartPackTier2", "Tech", "Garden"};
      const char* pszItem = "TimerRefill";
      for (const char* psz : kItems)
        if (RandomPercent(30)) {
          pszItem = psz;
          break;
        }
      LogPrintf("CTitleState : test purchase of \"%s\"\n", pszItem);
      PushPaymentDialog(g_StoreMgr.GetItemNumber(g_StoreMgr.FindItemByName(pszItem)));
      return true;
    }
    default:
      return false;
  }
}
