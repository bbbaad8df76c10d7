// The engine check screen: its state, manager, window and application, and the program's main path.
#include "Src/runtime/KivCheckScreen.h"

#include <strings.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <numbers>

#include "Src/core/KivLog.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezMgr.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/runtime/AniMgr.h"
#include "Src/runtime/Dynamic.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivCheckContentNames.h"
#include "Src/runtime/KivFrameStep.h"
#include "Src/runtime/KivGuiCtrlButton.h"
#include "Src/runtime/KivGuiCtrlList.h"
#include "Src/runtime/KivProgramOptions.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivStartupOptions.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/LogicMgr.h"
#include "Src/runtime/Page.h"
#include "Src/runtime/PageMgr.h"
#include "Src/runtime/SoundMgr.h"
#include "Src/runtime/Sprite.h"
#include "platform/audio/AudioDevice.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/os/CloseOnSignal.h"
#include "platform/os/ExitOnSignal.h"
#include "platform/os/Terminal.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"

namespace {

// Size of the work screen the scene draws on. The output is the window's client area, which may
// differ; the frame scales the work screen into it, and MapToGameCoords undoes that scaling for
// mouse input.
constexpr int32_t kWorkWidth = 1024;
constexpr int32_t kWorkHeight = 768;
constexpr int32_t kSceneDepth = 32;
// A cap of 60 frames per second gives 1000 / 60 = 16.67 ms per frame, so the minimum frame time
// below is that rounded down to 16.
constexpr uint32_t kFrameRateCap = 60;
constexpr uint32_t kMinFrameTimeMs = 16;
// Sprites: ids from here, z from here, laid out on a grid, each circling its place once in this time.
constexpr int32_t kFirstSpriteId = 100;
// Sprite i gets z = 10 + i, so later sprites draw over earlier ones. The button's z of 5000 stays
// above them while fewer than 4990 sprites are made.
constexpr int32_t kFirstSpriteZ = 10;
// Grid sprites take ids 100 and up, so the button's id sits just below them and never collides
// with one.
constexpr int32_t kButtonSpriteId = 99;
constexpr int32_t kButtonSpriteZ = 5000;
// The grid has 8 x 6 = 48 cells. Cell centres run from x 96 to 96 + 7 * 118 = 922, and from y 96
// to 96 + 5 * 96 = 576, inside the 1024 x 768 work screen.
constexpr int32_t kGridColumns = 8;
constexpr int32_t kGridLeft = 96;
constexpr int32_t kGridTop = 96;
constexpr int32_t kGridStepX = 118;
constexpr int32_t kGridStepY = 96;
constexpr int32_t kGridRows = 6;
// A sprite moves a full turn of radius 24 pixels in 4000 ms of frame time.
constexpr int32_t kOrbitPeriodMs = 4000;
constexpr double kOrbitRadius = 24.0;
// Where the orbit logic keeps its clock among the object's user values.
constexpr int kOrbitClockValue = 0;

// Circles the sprite around the place it was made at, on the scene's frame clock.
int32_t CheckOrbitLogic(CDynamic* pObject) {
  // A reference into the object's user values, so the clock persists on the object from one frame
  // to the next.
  int32_t& nClock = pObject->m_nUser[kOrbitClockValue];
  // Adds this frame's elapsed time and wraps at the period, which keeps the clock in 0..3999. For
  // example, 3990 + 17 gives 7.
  nClock = static_cast<int32_t>((static_cast<uint32_t>(nClock) + g_WapFrameDelta) % kOrbitPeriodMs);
  // The clock maps linearly onto one turn. A clock of 1000 gives an angle of pi / 2.
  const double dAngle = 2.0 * std::numbers::pi * nClock / kOrbitPeriodMs;
  // The offset is taken from the fixed start point rather than added to the last position, so
  // rounding never builds up. At pi / 2 the sprite sits at (startX, startY + 24).
  pObject->m_nX = pObject->m_nStartX + static_cast<int32_t>(std::lround(kOrbitRadius * std::cos(dAngle)));
  pObject->m_nY = pObject->m_nStartY + static_cast<int32_t>(std::lround(kOrbitRadius * std::sin(dAngle)));
  return 1;
}

// Steps the sprite's animation program.
int32_t CheckAniLogic(CDynamic* pObject) {
  // Only sprites carry an animation program; any other dynamic object is left as it is.
  if (pObject->GetType() == kWapTypeSprite)
    static_cast<CSprite*>(pObject)->GetAniProg().Update();
  return 1;
}

// Does nothing each frame, so the button's sprite stays where it was made.
int32_t CheckStillLogic(CDynamic*) {
  return 1;
}

// The state manager's factory. It answers null for any type other than the check state, and also
// when allocation fails.
CKivGameState* CreateCheckState(int32_t nType, int32_t, int32_t, int32_t) {
  return nType == kKivCheckStateType ? new (std::nothrow) CKivCheckState() : nullptr;
}

// Null when the archive has no root directory or no directory at that path. Callers then skip that
// kind of content.
CKivRezDir* FindArchiveDir(const char* pszPath) {
  CKivRezDir* pRoot = g_RezMgr.GetRootDir();
  return pRoot != nullptr ? pRoot->FindDir(pszPath) : nullptr;
}

}  // namespace

// ------------------------------------------------------------------------------------------------------------
// The state

CKivCheckState::~CKivCheckState() {
  // Term may already have run. Running it again here does no harm, because it nulls the list after
  // deleting it and deleting a null pointer does nothing.
  CKivCheckState::Term();
}

bool CKivCheckState::Init(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC) {
  CKivGameState::Init(nType, nParamA, nParamB, nParamC);
  // Content and sprites are added to the global scene, so it must have been set up first.
  if (!g_Wap.IsValid()) {
    g_Log.Printf("CKivCheckState::Init : the scene is not up\n");
    return false;
  }
  m_pGuiList = new (std::nothrow) CKivGuiCtrlList();
  if (m_pGuiList == nullptr)
    return false;
  m_pGuiList->Init();
  if (!LoadContent())
    return false;
  // A positive first parameter is the sprite count, clamped to kKivCheckMaxSprites. Zero or a
  // negative value gives the default count.
  const int32_t nCount = nParamA > 0 ? std::min(nParamA, kKivCheckMaxSprites) : kKivCheckDefaultSprites;
  MakeSprites(nCount);
  MakeButton();
  g_Log.Printf("CKivCheckState::Init : %d sprites, %d image sets\n", m_nSprites, g_Wap.m_pImageMgr->GetImageSetCount());
  return true;
}

void CKivCheckState::Term() {
  // The controls' sprites belong to the scene, which the manager ends after the state.
  delete m_pGuiList;
  m_pGuiList = nullptr;
  m_nSprites = 0;
  CKivGameState::Term();
}

bool CKivCheckState::LoadContent() {
  // A missing archive is not a failure: the state starts with nothing to show.
  if (!g_RezMgr.IsOpen()) {
    g_Log.Printf("CKivCheckState::LoadContent : no archive is open; the screen stays empty\n");
    return true;
  }
  CKivRezItem* pBackground =
      g_RezMgr.GetRootDir() != nullptr ? g_RezMgr.GetRootDir()->FindItemByPath(kKivCheckBackgroundPath) : nullptr;
  CVirtPage* pPage = g_Wap.m_pPageMgr->m_pBackgroundPage;
  // The background is the only content whose absence stops the start.
  if (pBackground == nullptr || pPage == nullptr || !pPage->LoadFromRezItem(pBackground, nullptr)) {
    // An archive without the check screen's picture would only give a black window.
    Kiv_NoteStartFailure("the archive %s has no readable background picture \"%s\"",
                         Kiv_EscapeLogText(g_RezMgr.GetPath()).c_str(), kKivCheckBackgroundPath);
    return false;
  }
  // Image sets are added before the sprites are made, because MakeSprites looks the star set up by
  // name.
  g_Wap.m_pImageMgr->AddImageSetsFromRezPath(&g_RezMgr, kKivCheckImagesDir);
  // Sounds first: the animation programs look their sounds up as they load.
  if (CKivRezDir* pSounds = FindArchiveDir(kKivCheckSoundsDir))
    g_Wap.m_pSoundMgr->AddSoundsFromRezDir(pSounds, kKivCheckSoundsDir, "_");
  if (CKivRezDir* pAnis = FindArchiveDir(kKivCheckAnisDir))
    g_Wap.m_pAniMgr->AddAnisFromRezDir(pAnis, kKivCheckAnisDir, "_");
  // Registers the three logic functions under the names that CreateSpriteWithLogicName uses in
  // MakeSprites and MakeButton. Init runs this before making sprites.
  g_Wap.m_pLogicMgr->CreateTemplate(&CheckOrbitLogic, kKivCheckOrbitLogic, 0);
  g_Wap.m_pLogicMgr->CreateTemplate(&CheckAniLogic, kKivCheckAniLogic, 0);
  g_Wap.m_pLogicMgr->CreateTemplate(&CheckStillLogic, kKivCheckStillLogic, 0);
  return true;
}

void CKivCheckState::MakeSprites(int32_t nCount) {
  for (int32_t i = 0; i < nCount; ++i) {
    // Sprite index 50 gives cell 2 and layer 1, so x = 96 + 2 * 118 + 3 = 335 and y = 96 + 0 + 2 =
    // 98.
    const int32_t nCell = i % (kGridColumns * kGridRows);
    // Past the grid's cells the sprites stack, shifted by a few pixels per layer.
    const int32_t nLayer = i / (kGridColumns * kGridRows);
    // The layer shift repeats every 16 layers, so it never exceeds 45 pixels across or 30 down.
    const int32_t x = kGridLeft + (nCell % kGridColumns) * kGridStepX + (nLayer % 16) * 3;
    const int32_t y = kGridTop + (nCell / kGridColumns) * kGridStepY + (nLayer % 16) * 2;
    // Odd-numbered sprites run the spin animation; even-numbered ones circle their place.
    const bool bAnimated = i % 2 == 1;
    CSprite* pSprite = g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName(
        bAnimated ? kKivCheckAniLogic : kKivCheckOrbitLogic, kFirstSpriteId + i, x, y, kFirstSpriteZ + i, 0);
    // Stops at the first sprite that cannot be made. m_nSprites then counts only the sprites that
    // were actually made.
    if (pSprite == nullptr)
      break;
    pSprite->SetImageSetByNameFirst(kKivCheckStarSet);
    if (bAnimated)
      pSprite->StartAniByName(kKivCheckSpinAni);
    ++m_nSprites;
  }
}

void CKivCheckState::MakeButton() {
  // A sprite is placed by its image's centre; the control by its rectangle.
  CSprite* pSprite = g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName(
      kKivCheckStillLogic, kButtonSpriteId, kKivCheckButtonLeft + kKivCheckButtonWidth / 2,
      kKivCheckButtonTop + kKivCheckButtonHeight / 2, kButtonSpriteZ, 0);
  // If the sprite cannot be made, the button is still added; it works but has no picture.
  if (pSprite != nullptr)
    pSprite->SetImageSetByNameFirst(kKivCheckButtonSet);
  auto* pButton = new (std::nothrow) CKivGuiButtonCtrl();
  if (pButton == nullptr)
    return;
  // The rectangle's right and bottom edges are inclusive: a left edge of L gives a right edge of L
  // + 159, which makes the button 160 pixels wide.
  if (!pButton->InitButton(kKivCheckButtonId, kKivCheckButtonLeft, kKivCheckButtonTop,
                           kKivCheckButtonLeft + kKivCheckButtonWidth - 1,
                           kKivCheckButtonTop + kKivCheckButtonHeight - 1, kKivCheckButtonCommand, 0, 0)) {
    delete pButton;
    return;
  }
  // The list was made before the window handle was published; the button posts to the scene's window.
  pButton->SetWindow(g_Wap.m_hWnd);
  // On success the list owns the button and deletes it with itself in Term. On failure the button
  // is deleted here.
  if (!m_pGuiList->AddCtrl(pButton))
    delete pButton;
}

bool CKivCheckState::Enter(int32_t) {
  // Records whether the greeting sound started. This is false without a sound manager and false
  // when PlaySound refuses.
  m_bSoundPlayed = g_Wap.m_pSoundMgr != nullptr && g_Wap.m_pSoundMgr->PlaySound(kKivCheckHelloSound);
  return true;
}

bool CKivCheckState::Update() {
  // Controls update before the frame is drawn, so a hover or press shows in the same frame.
  if (m_pGuiList != nullptr)
    m_pGuiList->Update();
  g_Wap.DrawFrame();
  return true;
}

bool CKivCheckState::OnCommand(int32_t, int32_t nId, intptr_t) {
  // Any other command answers false so the caller can handle it.
  if (nId != kKivCheckButtonCommand)
    return false;
  ++m_nButtonCommands;
  g_Log.Printf("CKivCheckState::OnCommand : button command %d\n", nId);
  return true;
}

bool CKivCheckState::OnMouseMove(uint32_t nKeys, int32_t x, int32_t y) {
  return m_pGuiList != nullptr && m_pGuiList->OnMouseMove(nKeys, x, y);
}

bool CKivCheckState::OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) {
  return m_pGuiList != nullptr && m_pGuiList->OnLButtonDown(nKeys, x, y);
}

bool CKivCheckState::OnLButtonUp(uint32_t nKeys, int32_t x, int32_t y) {
  return m_pGuiList != nullptr && m_pGuiList->OnLButtonUp(nKeys, x, y);
}

// ------------------------------------------------------------------------------------------------------------
// The manager

CKivCheckMgr::~CKivCheckMgr() {
  // The scene is destroyed before this manager at exit; only a start that never reached Term still holds
  // anything here.
  if (m_pDisplayMgr != nullptr || m_bLogOpened)
    TermAll();
}

bool CKivCheckMgr::Init(CKivGameWnd* pWnd, const char* pszCmdLine) {
  if (!CKivGameMgr::Init(pWnd, pszCmdLine))
    return false;
  char szLog[kKivLogFilePathSize];
  m_sLogPath.clear();
  // The log is optional. Its path is kept only when the log opened, and a start failure report
  // quotes it.
  if (GetLogFilePath(szLog, sizeof(szLog)) && g_Log.Open(szLog)) {
    m_bLogOpened = true;
    m_sLogPath = szLog;
  }
  g_Log.Printf("CKivCheckMgr::Init : engine check screen starting\n");
  Kiv_FlushStartupLog();
  // The check screen holds its frames to the game's rate, sleeping out the rest of each frame.
  m_nFrameRateCap = kFrameRateCap;
  m_nMinFrameTime = kMinFrameTimeMs;
  m_bSleepToWait = true;
  m_nFrameNumber = 0;
  // Order matters: the scene comes up before the archive opens, and the state starts last because
  // LoadContent needs both. Every failure calls TermAll to undo whatever step had already
  // succeeded.
  if (!InitDisplayAndScene()) {
    TermAll();
    return false;
  }
  // With no archive path set, no archive is opened and the state shows an empty screen.
  if (!m_sArchivePath.empty()) {
    if (!g_RezMgr.Open(m_sArchivePath.c_str())) {
      Kiv_NoteStartFailure("the archive %s could not be opened (missing or damaged)",
                           Kiv_EscapeLogText(m_sArchivePath).c_str());
      TermAll();
      return false;
    }
    g_Log.Printf("CKivCheckMgr::Init : archive \"%s\" opened\n", Kiv_EscapeLogText(m_sArchivePath).c_str());
  }
  m_StateMgr.Init(&CreateCheckState);
  // The sprite count from the options becomes the state's first parameter.
  if (!m_StateMgr.SwitchState(kKivCheckStateType, m_nSpriteCount, 0, 0)) {
    Kiv_NoteStartFailure("the check screen could not start");
    TermAll();
    return false;
  }
  g_Log.Printf("CKivCheckMgr::Init : running\n");
  return true;
}

bool CKivCheckMgr::InitDisplayAndScene() {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  plat::Rect rcClient;
  // A minimised or zero-sized window cannot give the frame an output size.
  if (pSystem == nullptr || !pSystem->GetClientRect(m_pWnd->m_hWnd, rcClient) || rcClient.Width() <= 0 ||
      rcClient.Height() <= 0) {
    Kiv_NoteStartFailure("the game window has no client area");
    return false;
  }
  m_pDisplayMgr = new (std::nothrow) CKivDisplayMgrD3DWin();
  if (m_pDisplayMgr == nullptr)
    return false;
  // Publishes the display manager globally. TermAll clears that pointer only if it still points at
  // this manager.
  g_DisplayMgr = m_pDisplayMgr;
  m_pDisplayMgr->SetLog(&g_Log);
  m_pDisplayMgr->SetOutputDXErrors(true);
  if (!m_sGfxBackend.empty()) {
    // A copy of the name, captured by value, so the factory keeps its own name whatever happens to
    // m_sGfxBackend later.
    const std::string sName = m_sGfxBackend;
    // Tries the named back end once, so an unknown name fails the start here with a message of its
    // own.
    if (plat::CreateGfxDevice(sName.c_str()) == nullptr) {
      Kiv_NoteStartFailure("no graphics back end \"%s\"", Kiv_EscapeLogText(sName).c_str());
      return false;
    }
    m_pDisplayMgr->SetDeviceFactory([sName] { return plat::CreateGfxDevice(sName.c_str()); },
                                    pSystem->GetNativeWindow());
  }
  CKivDisplayRenderViewFrameInit frameInit;
  frameInit.pDisplayMgr = m_pDisplayMgr;
  frameInit.nWorkSizeX = kWorkWidth;
  frameInit.nWorkSizeY = kWorkHeight;
  frameInit.nOutputSizeX = rcClient.Width();
  frameInit.nOutputSizeY = rcClient.Height();
  frameInit.nBackFrameSizeX = kKivBackFrameWidth;
  frameInit.nBackFrameSizeY = kKivBackFrameHeight;
  PageDesc background;
  background.nWidth = kWorkWidth;
  background.nHeight = kWorkHeight;
  if (!g_Wap.Init(m_pWnd->m_hWnd, rcClient.Width(), rcClient.Height(), kSceneDepth, kWapFlagWindowed, &frameInit,
                  nullptr, &background)) {
    const std::string sGfx = m_sGfxBackend.empty() ? std::string("default") : Kiv_EscapeLogText(m_sGfxBackend);
    const char* pszGfx = sGfx.c_str();
    // The scene's error code selects the message: kWapErrDisplay for no device, kWapErrFrame for a
    // window too large for the device, and the bare code for anything else.
    if (g_Wap.m_nErrorCode == kWapErrDisplay)
      Kiv_NoteStartFailure("no graphics device: the %s graphics back end could not start on the window", pszGfx);
    else if (g_Wap.m_nErrorCode == kWapErrFrame)
      Kiv_NoteStartFailure("the %s graphics device cannot hold the screen of a %d x %d window", pszGfx,
                           rcClient.Width(), rcClient.Height());
    else
      Kiv_NoteStartFailure("the scene could not be set up (error %d)", g_Wap.m_nErrorCode);
    return false;
  }
  g_Wap.m_pLog = &g_Log;
  return true;
}

void CKivCheckMgr::TermAll() {
  // Teardown runs in reverse order of use: the state before the scene it draws into, then the
  // scene, the display manager and the archive. The log closes last so every step before it can
  // still write.
  m_StateMgr.Term();
  g_Wap.Term();
  if (m_pDisplayMgr != nullptr) {
    if (g_DisplayMgr == m_pDisplayMgr)
      g_DisplayMgr = nullptr;
    delete m_pDisplayMgr;
    m_pDisplayMgr = nullptr;
  }
  g_RezMgr.Term();
  if (m_bLogOpened) {
    g_Log.Printf("CKivCheckMgr::Term : engine check screen stopped after %d frames\n", m_nFrameNumber);
    g_Log.Close();
    m_bLogOpened = false;
  }
}

void CKivCheckMgr::Term() {
  if (IsInitialised())
    g_Log.Printf("CKivCheckMgr::Term : shutting down\n");
  TermAll();
  CKivGameMgr::Term();
}

int32_t CKivCheckMgr::OnFrame() {
  KivFrameStepHooks hooks;
  hooks.endFrame = [this] {
    // Counts every finished frame and passes the new count to m_OnFrameDone when one is set.
    ++m_nFrameNumber;
    if (m_OnFrameDone)
      m_OnFrameDone(*this, m_nFrameNumber);
    return m_nFrameNumber;
  };
  // Given m_nCloseAfterFrames, which Kiv_CheckMain sets from the options.
  return Kiv_RunFrameStep(*this, m_StateMgr, m_nCloseAfterFrames, hooks);
}

CKivCheckState* CKivCheckMgr::GetCheckState() const {
  // The factory only makes the check state, so the cast holds whenever a state is current.
  return static_cast<CKivCheckState*>(m_StateMgr.GetCurState());
}

bool CKivCheckMgr::OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) {
  // With no current state, every event answers false.
  CKivGameState* pState = m_StateMgr.GetCurState();
  return pState != nullptr && pState->OnCommand(nCode, nId, lParam);
}

bool CKivCheckMgr::OnMouseMove(uint32_t nKeys, int32_t x, int32_t y) {
  CKivGameState* pState = m_StateMgr.GetCurState();
  return pState != nullptr && pState->OnMouseMove(nKeys, x, y);
}

bool CKivCheckMgr::OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) {
  CKivGameState* pState = m_StateMgr.GetCurState();
  return pState != nullptr && pState->OnLButtonDown(nKeys, x, y);
}

bool CKivCheckMgr::OnLButtonUp(uint32_t nKeys, int32_t x, int32_t y) {
  CKivGameState* pState = m_StateMgr.GetCurState();
  return pState != nullptr && pState->OnLButtonUp(nKeys, x, y);
}

bool CKivCheckMgr::MapToGameCoords(int32_t& x, int32_t& y) {
  const CKivDisplayRenderViewFrame* pFrame = m_pDisplayMgr != nullptr ? m_pDisplayMgr->GetRenderViewFrame() : nullptr;
  // Until the frame is set up with positive scales, the coordinates pass through unchanged.
  if (pFrame == nullptr || !pFrame->IsInitialized() || pFrame->GetScaleX() <= 0.0f || pFrame->GetScaleY() <= 0.0f)
    return true;
  // Output pixels are the visible area scaled about the output's centre; the work screen sits in it.
  const double dVisibleX =
      (x - pFrame->GetOutputCentreX()) / static_cast<double>(pFrame->GetScaleX()) + pFrame->GetVisibleWidth() / 2.0;
  const double dVisibleY =
      (y - pFrame->GetOutputCentreY()) / static_cast<double>(pFrame->GetScaleY()) + pFrame->GetVisibleHeight() / 2.0;
  // floor, not truncation, so a point just left of or above the work screen stays negative instead
  // of becoming 0.
  x = static_cast<int32_t>(std::floor(dVisibleX)) - pFrame->GetWorkRectInVisible().nLeft;
  y = static_cast<int32_t>(std::floor(dVisibleY)) - pFrame->GetWorkRectInVisible().nTop;
  return true;
}

// ------------------------------------------------------------------------------------------------------------
// Window and application

bool CKivCheckWnd::OnMouseMove(uint32_t nKeys, int32_t x, int32_t y) {
  return m_pMgr != nullptr && m_pMgr->OnMouseMove(nKeys, x, y);
}

bool CKivCheckWnd::OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) {
  return m_pMgr != nullptr && m_pMgr->OnLButtonDown(nKeys, x, y);
}

bool CKivCheckWnd::OnLButtonUp(uint32_t nKeys, int32_t x, int32_t y) {
  return m_pMgr != nullptr && m_pMgr->OnLButtonUp(nKeys, x, y);
}

CKivGameWnd* CKivCheckApp::CreateWnd() {
  // The window and manager are global objects, so the Destroy routines below end them rather than
  // deleting them.
  return &g_KivCheckWnd;
}

CKivGameMgr* CKivCheckApp::CreateMgr() {
  return &g_KivCheckMgr;
}

void CKivCheckApp::DestroyWnd() {
  if (m_pWnd != nullptr)
    m_pWnd->Destroy();
}

void CKivCheckApp::DestroyMgr() {
  if (m_pMgr != nullptr)
    m_pMgr->Term();
}

// ------------------------------------------------------------------------------------------------------------
// The main path

namespace {

std::string StartFailureText(const std::string& sWhy, const std::string& sLogPath) {
  std::string sText = "cannot start: " + sWhy;
  if (!sLogPath.empty())
    sText += " (log: " + sLogPath + ")";
  return sText;
}

}  // namespace

std::string Kiv_StartFailureLine(const std::string& sWhy, const std::string& sLogPath) {
  // The terminal line escapes the log path and adds a fixed prefix and a newline. The message box
  // text below uses the path as given.
  return "vellacor: " + StartFailureText(sWhy, Kiv_EscapeLogText(sLogPath)) + "\n";
}

void Kiv_ReportStartFailure(plat::WindowSystem* pWindows, const std::string& sWhy, const std::string& sLogPath) {
  const std::string sText = StartFailureText(sWhy, sLogPath);
  // Always written to the terminal, so a failure shows even when no window system opened.
  plat::TerminalWrite(Kiv_StartFailureLine(sWhy, sLogPath).c_str());
  if (pWindows != nullptr) {
    // Nobody may be there to press its button: a program told to stop stops.
    const plat::ExitOnSignal stopWhileShown(kKivExitFailure);
    std::string sBox = "Vellacor " + sText;
    pWindows->MessageBox(0, sBox, kKivWindowTitle, plat::MB_OK | plat::MB_ICONERROR | plat::MB_ALREADYONTERMINAL);
  }
}

int Kiv_CheckMain(int argc, char** argv) {
  Kiv_ClearStartFailure();
  KivProgramOptions options;
  int nExitCode = kKivExitOk;
  // On a usage request or a bad option this answers false and sets the exit code to return.
  if (!ReadProgramOptionsOrUsage(argc, argv, options, nExitCode))
    return nExitCode;
  // From here a stop signal is a close of the window; the window system's back end sees it too.
  const plat::CloseOnSignal closeOnSignal;
  std::unique_ptr<plat::WindowSystem> pWindows = OpenProgramWindowSystem(options);
  if (pWindows == nullptr)
    return kKivExitFailure;
  g_KivCheckMgr.m_sGfxBackend = options.sGfx;
  if (options.sRez.empty()) {
    // Beside the program itself, however it was started (a relative path, a link, a search of PATH).
    FindExeFolder();
    // The default archive file name is appended to the folder that FindExeFolder found.
    g_KivCheckMgr.m_sArchivePath = std::string(g_sExeFolder) + kKivCheckDefaultArchive;
  } else {
    g_KivCheckMgr.m_sArchivePath = options.sRez;
  }
  g_KivCheckMgr.m_nSpriteCount = options.nSprites;
  // A positive frame count makes the frame step close the program after that many frames.
  g_KivCheckMgr.m_nCloseAfterFrames = options.nFrames;

  const int nCode = RunProgramApp(
      pWindows.get(), &g_KivCheckApp, options.sEngineLine, [] { return g_KivCheckMgr.GetLogPath(); }, true);
  // The manager is global, so the frame limit is cleared to keep a later run from inheriting it.
  g_KivCheckMgr.m_nCloseAfterFrames = 0;
  return nCode;
}
