// The game's state base: folders, loading and unloading by name, the standard frame and the overlays.
#include "game/screens/BaseState.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Src/core/KivDeviceKind.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/runtime/AniMgr.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/FixedMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Page.h"
#include "Src/runtime/PageMgr.h"
#include "Src/runtime/SoundMgr.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameDrawUtils.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/GameUtils.h"
#include "game/base/MainWindow.h"
#include "game/screens/ScreensHost.h"
#include "game/screens/StateMgr.h"
#include "platform/window/Window.h"

// The developer switches start all off; DrawFrame and DrawFpsText read them on every frame.
StateDevFlags g_StateDevFlags;

namespace {

// The name of a state type is used three ways: as its log name, as its archive folder path
// (through FolderOf) and as the prefix under which its images, sounds and animations are
// registered.
struct StateName {
  int32_t nType;
  const char* pszName;
};

// Looked up linearly by type, and the first match wins. Ids that are not listed, such as 6 to 17,
// get "Unknown". For example, type 64 gives "DIALOGS_HELP", which is the folder DIALOGS/HELP.
constexpr StateName kStateNames[] = {
    {1, "LOGO"},
    {2, "LOGO2"},
    {3, "TITLE"},
    {4, "PLAY"},
    {5, "PROGRESS"},
    {18, "LOADING"},
    {54, "DIALOGS_INGAMEMENU"},
    {55, "DIALOGS_GENERIC"},
    {58, "DIALOGS_EMAILCAPTURE"},
    {59, "DIALOGS_TELLFRIEND"},
    {60, "DIALOGS_QUIT"},
    {61, "DIALOGS_OPTIONS"},
    {62, "DIALOGS_USERNAME"},
    {63, "DIALOGS_USERLIST"},
    {64, "DIALOGS_HELP"},
    {70, "DIALOGS_AWARDS"},
    {72, "DIALOGS_WALKTHROUGH"},
    {73, "DIALOGS_SOCIAL"},
    {74, "DIALOGS_STORE_WORLDPOINTS"},
    {75, "DIALOGS_STORE_JUMPSTARTS"},
    {76, "DIALOGS_STORE_PARTNERSHIPS_ALL"},
    {77, "DIALOGS_STORE_PARTNERSHIPS_SINGLE"},
    {78, "DIALOGS_INVITEFRIENDS"},
    {79, "DIALOGS_FACEBOOKCONNECT"},
    {80, "DIALOGS_OUTOFTIME"},
    {81, "DIALOGS_OUTOFLIVES"},
    {82, "DIALOGS_OUTOFENERGY"},
    {83, "DIALOGS_PROGRESSGATE"},
    {84, "DIALOGS_PLAYLEVEL"},
    {85, "DIALOGS_PAYMENT"},
    {86, "DIALOGS_RESTORE"},
    {87, "DIALOGS_DAILYSPIN"},
    {88, "DIALOGS_DAILYSPINEXITREMINDER"},
};

// The busy sprite stays until hidden, whichever screen showed it.
bool s_bBusyShown = false;

// The overlay line's texture lives in an image of the global scene.
struct FpsOverlay {
  // Owned here. It is made by the first DrawFpsText that finds the scene valid, and freed only by
  // ReleaseFpsText.
  CImage* pImage = nullptr;
  // The text now in the texture. Asking to draw the same text again does not redraw it.
  std::string sLastText;
  // The g_GameTime of the last redraw. Together with bDrawnOnce it enforces the redraw interval,
  // and the first draw is never delayed.
  uint32_t uLastDrawTime = 0;
  bool bDrawnOnce = false;
  // Counts redraws of the texture, not the times it is presented on screen.
  int32_t nDrawCount = 0;
};
// One overlay is shared by all states, so whichever state ends releases it.
FpsOverlay s_Fps;

CKivDisplayRenderViewFrame* Frame() {
  return g_Wap.m_pDisplayMgr != nullptr ? g_Wap.m_pDisplayMgr->GetRenderViewFrame() : nullptr;
}

// "DIALOGS_HELP" is the folder DIALOGS/HELP.
std::string FolderOf(const char* pszName) {
  // Every underscore becomes a level of the path, so "DIALOGS_STORE_WORLDPOINTS" becomes
  // DIALOGS/STORE/WORLDPOINTS.
  std::string sPath = pszName;
  for (char& c : sPath)
    if (c == '_')
      c = '/';
  return sPath;
}

}  // namespace

const char* GetStateNameOfType(int32_t nType) {
  for (const StateName& name : kStateNames)
    if (name.nType == nType)
      return name.pszName;
  return "Unknown";
}

int32_t GetCurrentStateType() {
  const CKivGameState* pState = g_StateMgr.GetCurState();
  return pState != nullptr ? pState->GetType() : 0;
}

CBaseState::~CBaseState() = default;

const char* CBaseState::GetStateName() const {
  return GetStateNameOfType(m_nType);
}

// Reset runs first so that a folder from an earlier run of this object does not survive. The type
// must be stored before GetStateName, which reads it.
bool CBaseState::Init(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC) {
  Reset();
  m_nType = nType;
  m_nParamA = nParamA;
  m_nParamB = nParamB;
  m_nParamC = nParamC;
  const char* pszName = GetStateName();
  DebugPrintf("%s state begins\n", pszName);
  CKivRezDir* pRoot = g_RezMgr.IsOpen() ? g_RezMgr.GetRootDir() : nullptr;
  m_pRezDir = pRoot != nullptr ? pRoot->FindDir(FolderOf(pszName).c_str()) : nullptr;
  // A state without a folder still starts. Term still runs its removals by prefix for it.
  if (m_pRezDir == nullptr) {
    DebugPrintf("WARNING - Can't get rez dir for %s state!\n", pszName);
    return true;
  }
  // With the no-load flag the folder is kept, so ShowScreenImage still works, but nothing is
  // registered.
  if ((nParamC & kStateFlagNoLoad) != 0)
    return true;
  // Each manager registers the folder's items under the state name joined by "_". Term's removal
  // by prefix depends on that naming. A missing subfolder or manager is only logged.
  CKivRezDir* pImages = m_pRezDir->FindDir("IMAGES");
  if (pImages != nullptr && g_Wap.m_pImageMgr != nullptr)
    g_Wap.m_pImageMgr->AddImageSetsFromRezDir(pImages, pszName, "_");
  else
    DebugPrintf("Images sub-folder not found for %s state. 0 image sets added\n", pszName);
  CKivRezDir* pSounds = m_pRezDir->FindDir("SOUNDS");
  if (pSounds != nullptr && g_Wap.m_pSoundMgr != nullptr)
    g_Wap.m_pSoundMgr->AddSoundsFromRezDir(pSounds, pszName, "_");
  else
    DebugPrintf("Sounds sub-folder not found for %s state. 0 sounds added\n", pszName);
  CKivRezDir* pAnis = m_pRezDir->FindDir("ANIS");
  if (pAnis != nullptr && g_Wap.m_pAniMgr != nullptr)
    g_Wap.m_pAniMgr->AddAnisFromRezDir(pAnis, pszName, "_");
  else
    DebugPrintf("Anis sub-folder not found for %s state. 0 anis added\n", pszName);
  return true;
}

void CBaseState::Term() {
  // Type -1 is what Reset leaves, so a state that never ran Init, or was already terminated,
  // removes nothing.
  if (g_Wap.IsValid() && (m_nParamC & kStateFlagNoUnload) == 0 && m_nType != -1) {
    // The managers match the name followed by "_", so "LOGO" never takes "LOGO2"'s items.
    const char* pszName = GetStateName();
    if (g_Wap.m_pImageMgr != nullptr)
      g_Wap.m_pImageMgr->RemoveImageSetsByPrefix(pszName);
    if (g_Wap.m_pSoundMgr != nullptr)
      g_Wap.m_pSoundMgr->RemoveSoundsByPrefix(pszName);
    if (g_Wap.m_pAniMgr != nullptr)
      g_Wap.m_pAniMgr->RemoveAnisByPrefix(pszName);
  }
  // Every state's end frees the overlay texture. The next DrawFpsText builds it again and draws it
  // at once, because the whole record is cleared.
  ReleaseFpsText();
  // Reset comes last because the removals above need the state name, which comes from m_nType.
  Reset();
}

void CBaseState::Reset() {
  CKivGameState::Reset();
  m_pRezDir = nullptr;
}

bool CBaseState::ShowScreenImage(const char* pszName) {
  if (m_pRezDir == nullptr || pszName == nullptr || *pszName == '\0')
    return false;
  const std::string sPath = std::string("SCREENS/") + pszName;
  CKivRezItem* pItem = nullptr;
  // The extensions are tried in this order and the first item found wins. If both a PCX and a PNG
  // exist, the PCX is shown.
  for (const char* pszExt : {"PCX", "JPG", "PNG", "JP2", "KIM", "TGA"}) {
    pItem = m_pRezDir->FindItem(sPath.c_str(), PackTypeCode(pszExt));
    if (pItem != nullptr)
      break;
  }
  CVirtPage* pPage = g_Wap.m_pPageMgr != nullptr ? g_Wap.m_pPageMgr->m_pBackgroundPage : nullptr;
  if (pItem == nullptr || pPage == nullptr || !pPage->LoadFromRezItem(pItem, nullptr))
    return false;
  // If drawing cannot begin, the page is still loaded and true is returned; the next frame shows
  // it.
  if (g_Wap.BeginDrawing()) {
    pPage->Draw();
    g_Wap.EndDrawing();
  }
  return true;
}

bool CBaseState::DrawFrame(int32_t) {
  if (!g_Wap.IsValid() || g_Wap.m_bModeChange)
    return false;
  g_Wap.RunRenderPasses();
  // When drawing cannot begin, the dynamic update and the fixed flush below still run, so the
  // scene keeps advancing. Only the drawing is skipped, and the drawing state is set back to idle.
  const bool bBegun = g_Wap.BeginDrawing();
  CVirtPage* pScreen = g_Wap.m_pPageMgr->m_pScreenPage;
  CVirtPage* pBackground = g_Wap.m_pPageMgr->m_pBackgroundPage;
  if (bBegun && pBackground != nullptr)
    pBackground->Draw();
  g_Wap.m_pDynamicMgr->Update(true);
  // The hidden flag is ORed onto every other sprite after Update on each frame. It is never
  // cleared here.
  if (g_StateDevFlags.bSingleSpriteView) {
    for (CDynamic* p = g_Wap.m_pDynamicMgr->GetFirstSprite(); p != nullptr; p = g_Wap.m_pDynamicMgr->GetNextSprite())
      if (p->GetId() != kSingleSpriteViewId)
        p->m_uDrawFlags |= kVisualDrawHidden;
  }
  // Fixed objects are drawn before the dynamic sprites, so the sprites appear over them.
  g_Wap.m_pFixedMgr->DrawAndFlush(pScreen, pBackground);
  if (!bBegun) {
    g_Wap.m_nDrawingState = kWapDrawIdle;
    return false;
  }
  g_Wap.m_pDynamicMgr->Draw(pScreen);
  // In developer mode, holding shift or using either overlay mode forces the line on. Passing ""
  // instead of nullptr adds nothing to the text.
  if (ScreensHost().IsDevMode() && (IsGameShiftDown() || g_StateDevFlags.bPathMaker || g_StateDevFlags.bSecondOverlay))
    DrawFpsText("");
  else if (g_StateDevFlags.bShowFps)
    DrawFpsText(nullptr);
  return g_Wap.EndDrawing();
}

void ShowBusyIndicator(CBaseState* pState) {
  // On a desktop only the cursor changes, and s_bBusyShown is not set.
  if (IsDesktopDeviceOnly()) {
    ShowWaitCursor();
    return;
  }
  if (s_bBusyShown)
    return;
  // The flag is set before the scene check, so a call made while the scene is not valid still
  // blocks later calls until HideBusyIndicator.
  s_bBusyShown = true;
  if (!g_Wap.IsValid())
    return;
  CSprite* pSprite = g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName("DoNothing", kBusySpriteId, 512, 384, 99999999, 0);
  if (pSprite != nullptr)
    pSprite->SetImageSetByName(kBusyImageSet, 2);
  // One frame is drawn right away so the indicator shows before the caller's long work begins.
  if (pState != nullptr)
    pState->DrawFrame(1);
}

void HideBusyIndicator() {
  // The flag is cleared before the desktop check, and both busy sprite kinds are removed.
  s_bBusyShown = false;
  if (IsDesktopDeviceOnly()) {
    ShowArrowCursor();
    return;
  }
  KillAndHideSpritesOfKind(kBusySpriteId);
  KillAndHideSpritesOfKind(kBusySpriteId2);
}

void DrawFpsText(const char* pszExtra) {
  const bool bQuiet = g_StateDevFlags.bPathMaker || g_StateDevFlags.bSecondOverlay;
  // The text fits in 255 characters. snprintf truncates, and strncat appends only what fits: after
  // "Fps=60" (6 characters), up to 249 characters of the extra text.
  char szText[kFpsTextMaxChars + 1];
  if (bQuiet)
    szText[0] = '\0';
  else
    std::snprintf(szText, sizeof(szText), "Fps=%u", ScreensHost().GetFramesPerSecond());
  if (pszExtra != nullptr)
    std::strncat(szText, pszExtra, sizeof(szText) - std::strlen(szText) - 1);

  // If the image cannot be made, nothing is shown, and the next call tries again.
  if (s_Fps.pImage == nullptr) {
    if (!g_Wap.IsValid())
      return;
    auto* pImage = new CImage(&g_Wap, 0);
    if (!pImage->CreateBlank(kFpsTextWidth, kFpsTextHeight, true)) {
      delete pImage;
      return;
    }
    s_Fps.pImage = pImage;
  }
  CKivTex* pTex = s_Fps.pImage->GetTexture();
  if (pTex == nullptr)
    return;
  // The subtraction is unsigned. Both conditions must hold: after a draw at t=0, a change of text
  // at t=100 appears at the first call with t of 200 or more.
  const bool bDue = !s_Fps.bDrawnOnce || g_GameTime - s_Fps.uLastDrawTime >= kFpsTextIntervalMs;
  if (bDue && s_Fps.sLastText != szText) {
    pTex->FillRegion(0u, 0xFFFFFFFFu, nullptr);
    GameTextLayout layout;
    std::strncpy(layout.m_Text.m_szFontName, "Body", sizeof(layout.m_Text.m_szFontName) - 1);
    // Quiet mode has no frame count, and its text is drawn smaller.
    layout.m_Text.m_nSizeY = bQuiet ? 1150 : 1400;
    layout.m_Text.m_nColor = 0xFFFFFF;
    layout.m_Text.m_uAlpha = 255;
    layout.m_Text.m_nFlags = 0xC05;
    layout.m_rc = {4, 4, kFpsTextWidth - 2, kFpsTextHeight - 2};
    DrawTextWithLayout(layout, pTex, szText, nullptr);
    s_Fps.sLastText = szText;
    s_Fps.uLastDrawTime = g_GameTime;
    s_Fps.bDrawnOnce = true;
    ++s_Fps.nDrawCount;
  }
  // The texture is presented on every call, even when it was not redrawn, at y = 768 - 34 = 734 at
  // the bottom of the logical screen.
  if (CKivDisplayRenderViewFrame* pFrame = Frame())
    pFrame->DrawTex(pTex, 0.0f, static_cast<float>(768 - kFpsTextHeight), nullptr, 0xFFFFFFFFu, nullptr);
}

void ReleaseFpsText() {
  if (s_Fps.pImage != nullptr) {
    s_Fps.pImage->Term();
    delete s_Fps.pImage;
  }
  s_Fps = FpsOverlay{};
}

int32_t GetFpsTextDrawCount() {
  return s_Fps.nDrawCount;
}
