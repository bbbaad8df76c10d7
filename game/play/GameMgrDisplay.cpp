// The display at start, full screen and windowed, window sizes and display changes, and the window title.
#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "Src/core/KivCollection.h"
#include "Src/core/KivInfo.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivParser.h"
#include "Src/core/KivRezWrapRezMgr.h"
#include "Src/core/KivString.h"
#include "Src/graphics/KivDisplayBackFrameMgr.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/graphics/KivTexMgr.h"
#include "Src/graphics/KivText.h"
#include "Src/runtime/KivDirectSoundMgr.h"
#include "Src/runtime/KivGameApp.h"
#include "Src/runtime/KivGameWnd.h"
#include "Src/runtime/KivOggVorbisDecoder.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/SoundMgr.h"
#include "game/base/GameMessageBox.h"
#include "game/base/GameUtils.h"
#include "game/play/GameMgr.h"
#include "game/screens/BaseState.h"
#include "game/screens/MessageDialogs.h"
#include "game/screens/StateMgr.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/os/ExitOnSignal.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"

// Shared screen state that every method here reads or writes: the window and full-screen sizes,
// the adapter, the orientation and the flags bWindowSized, bDesktopDevice, bCustomSize and
// bDisplayChanging.
GameScreenValues g_Screen;
// The frame's output size as a rect with its origin at 0,0. CopyOutputRect refreshes it only while
// the scene is up, so otherwise it keeps its last value.
GameOutputRect g_OutputRect;

namespace {

// The scene's fixed work size. Every frame record gets it as its work size, and it is also the
// output size of a default window and of the 1024x768 option.
constexpr int32_t kWorkWidth = 1024;
constexpr int32_t kWorkHeight = 768;
constexpr int32_t kSceneDepth = 32;
// Always part of the scene flags at start (sound priority, the clamped delta).
constexpr uint32_t kSceneFlagsAlways = 0x1080;
// CreateDisplayMgr fits window client sizes to this ratio. For example, 1280x720 has a ratio of
// 1.78, which is above 1.33, so its width becomes 720 * 4 / 3 = 960.
constexpr double kAspect4By3 = 4.0 / 3.0;
// A window this close to 4:3 is kept as it is.
constexpr double kAspectTolerance = 0.0001;
// The back colour put into every frame record that SetupScreenMgrInit builds.
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
// The sound device that must not have its playback frequency changed.
constexpr const char* kNoFreqSoundDevice = "Emu10k1m.sys";
// Title lengths in characters: the string-table title, the edition's suffix, the whole wide title.
constexpr size_t kTitleChars = 100;
// The suffix is appended with "%.*s", so at most this many of its characters are taken.
constexpr size_t kTitleSuffixChars = 62;
// The limit is counted in UTF-16 units, where a character above U+FFFF counts as two. The UTF-8
// buffer for such a title is therefore 4 bytes per unit plus one.
constexpr int32_t kWideTitleUnits = 255;
// While a state of type 1 or 2 is current, OnScreenChange and ChangeWindowSize refuse to act.
constexpr int32_t kStateLogo = 1;
constexpr int32_t kStateLogo2 = 2;
// When the current state has this type, UpdateWindowTitle also posts kCmdRebuildTitle.
constexpr int32_t kStateTitle = 3;
// Command ids handed to the main window as WM_COMMAND: one is posted after a title change, the
// other is sent to show a message dialog.
constexpr int32_t kCmdRebuildTitle = 40010;
constexpr int32_t kCmdMessageDialog = 40079;

// The active window system may be null, so every caller here checks the result before using it.
plat::WindowSystem* Windows() {
  return plat::GetActiveWindowSystem();
}

// Returns null while there is no display manager, so each caller checks before using the frame.
CKivDisplayRenderViewFrame* Frame() {
  return g_DisplayMgr != nullptr ? g_DisplayMgr->GetRenderViewFrame() : nullptr;
}

// Returns 0 as the handle when the manager has no window object.
plat::WindowHandle MainWindow(const CKivGameMgr* pMgr) {
  return pMgr->m_pWnd != nullptr ? pMgr->m_pWnd->m_hWnd : 0;
}

// A logo state is one of type 1 or type 2.
bool IsLogoState(const CKivGameState* pState) {
  return pState->GetType() == kStateLogo || pState->GetType() == kStateLogo2;
}

// Only states derived from CBaseState are told about the change; any other state is left as it is.
void ResetStateDisplay(CKivGameState* pState) {
  if (auto* pBase = dynamic_cast<CBaseState*>(pState))
    pBase->OnDisplayChanged();
}

// While a mode change or a resize is under way, the display messages it causes itself are not taken for a
// change of the desktop.
void SetDisplayChanging(bool bChanging) {
  // Both flags are set together because OnDisplayChange and OnPaint each test both of them.
  g_Wap.m_bModeChange = bChanging;
  g_Screen.bDisplayChanging = bChanging;
}

// The end of a mode change or a resize: the frame takes its new record and the state is laid out and drawn on it.
void FinishDisplayChange(CGameMgrBase* pMgr, const CKivDisplayRenderViewFrameInit& frameInit, CKivGameState* pState) {
  // The frame takes the record first, so that CopyOutputRect reads the new output size.
  pMgr->ApplyScreenMgrInit(&frameInit);
  pMgr->CopyOutputRect();
  // The wait cursor covers the layout and redraw, and the arrow cursor returns afterwards.
  ShowWaitCursor();
  ResetStateDisplay(pState);
  // The changing flag is cleared only after the state has been laid out, so OnDisplayChange
  // ignores display messages raised during the layout.
  SetDisplayChanging(false);
  pState->Redraw();
  ShowArrowCursor();
}

// Gives the window this client size (its frame and caption added), where it stands now, and shows it.
bool SizeWindowToClient(plat::WindowHandle hWnd, int32_t nClientWidth, int32_t nClientHeight) {
  // Returns false, and moves nothing, when there is no window system or the window rect cannot be
  // read.
  plat::WindowSystem* pWindows = Windows();
  plat::Rect rcWindow;
  if (pWindows == nullptr || !pWindows->GetWindowRect(hWnd, rcWindow))
    return false;
  // AdjustWindowRect grows the wanted client rect by the frame and caption of the window's current
  // style, which gives the outer size to move to.
  plat::Rect rcOuter{0, 0, nClientWidth, nClientHeight};
  pWindows->AdjustWindowRect(rcOuter, pWindows->GetWindowStyle(hWnd));
  // Keeps the window's top-left corner and changes only its size.
  if (!pWindows->MoveWindow(hWnd, rcWindow.nLeft, rcWindow.nTop, rcOuter.Width(), rcOuter.Height()))
    return false;
  pWindows->ShowWindow(hWnd, plat::SW_SHOW);
  return true;
}

// "-USEDISP2" on the program's command line.
bool AskedForSecondDisplay(const CKivGameMgr* pMgr) {
  // Without an app there is no command line to read, so the first display is used.
  if (pMgr->m_pApp == nullptr)
    return false;
  CKivParserToKivCollectionList tokens;
  return HasCmdLineSwitch(ParseCommandLine(&tokens, pMgr->m_pApp->m_InitRecord.m_szCmdLine), "USEDISP2");
}

// The title as the window takes it (UTF-8) from text that is not plain ASCII: UTF-8 as it is, anything
// else read as Latin-1, cut after the last whole character within 255 UTF-16 units.
void WidenTitle(const char* pszTitle, char* pszOut, int32_t nOutSize) {
  // The title was cut to its size in bytes, which may have split the last UTF-8 character: that goes.
  std::string sBytes(pszTitle);
  // Walks back over at most three trailing continuation bytes (10xxxxxx) to find where the last
  // character's lead byte should be.
  size_t nLead = sBytes.size();
  while (nLead > 0 && (static_cast<unsigned char>(sBytes[nLead - 1]) & 0xC0) == 0x80 && sBytes.size() - nLead < 3)
    --nLead;
  if (nLead > 0) {
    const auto c = static_cast<unsigned char>(sBytes[nLead - 1]);
    // Gets the length that the lead byte announces. For example, a three-byte lead followed by
    // only one continuation byte is short of its length, so the string is cut just before that
    // lead byte.
    const size_t nNeed = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (nNeed > 1 && sBytes.size() - (nLead - 1) < nNeed)
      sBytes.resize(nLead - 1);
  }
  CKivString sText(sBytes.c_str());
  // An empty result from non-empty bytes is taken to mean the text is not UTF-8. In that case the
  // original, uncut title is read as Latin-1 instead.
  if (sText.IsEmpty() && !sBytes.empty())
    sText.InsertLatin1Range(pszTitle, 0, 0, static_cast<int32_t>(std::strlen(pszTitle)) - 1);
  CKivString sCut;
  int32_t nUnits = 0;
  // Counts UTF-16 units for each character and stops before the one that would pass 255, so a
  // surrogate pair is never split. For example, 254 units followed by a character above U+FFFF
  // would make 256, so that character is dropped.
  for (int32_t i = 0; i < sText.GetLength(); ++i) {
    const uint32_t uChar = sText.GetAt(i);
    nUnits += uChar > 0xFFFF ? 2 : 1;
    if (nUnits > kWideTitleUnits)
      break;
    sCut.AppendChar(uChar, 0);
  }
  sCut.CopyUtf8To(pszOut, nOutSize);
}

}  // namespace

// ------------------------------------------------------------------------------------------------------------
// Desktop facts

void CGameMgrBase::ReadDesktopInfo() {
  // The base class queries no desktop and takes the 1024x768 work size instead.
  m_nDesktopWidth = kWorkWidth;
  m_nDesktopHeight = kWorkHeight;
}

void CGameMgr::ReadDesktopInfo() {
  KivInclusiveRect rc;
  // If the work area cannot be read, the desktop size from earlier is kept.
  if (GetWorkArea(&rc)) {
    // The rect is inclusive, hence the +1: left 0 and right 1919 give a width of 1920.
    m_nDesktopWidth = rc.m_nRight - rc.m_nLeft + 1;
    m_nDesktopHeight = rc.m_nBottom - rc.m_nTop + 1;
  }
  bool bPalette = false;
  plat::WindowSystem* pWindows = Windows();
  // When the query is missing or fails, bPalette stays false, so the desktop counts as true
  // colour.
  if (pWindows == nullptr || !pWindows->QueryPaletteDisplay(bPalette))
    LogPrintf(
        "CGameMgr::ReadDesktopInfo() - the 256-colour check is not available; the desktop counts as true colour\n");
  m_bPaletteDesktop = bPalette ? 1 : 0;
  if (pWindows == nullptr || !pWindows->DisableWindowGhosting())
    LogPrintf("CGameMgr::ReadDesktopInfo() - DisableProcessWindowsGhosting is not available\n");
}

bool CGameMgrBase::Init_WindowChecks() {
  // No check is needed for a full-screen start or for a desktop that is not palette-based.
  if (m_bStartFullScreen || m_bPaletteDesktop == 0)
    return true;
  LogPrintf("CGameMgrBase::Init_WindowChecks() - Can't run because we're in 256 color mode!\n");
  // Answering Yes switches the start to full screen. Answering No posts WM_CLOSE to the main
  // window and returns false.
  if (ShowLocalizedMessageBox("ERROR_DESKTOP_BITDEPTH", "GAME_TITLE", plat::MB_ICONQUESTION | plat::MB_YESNO) ==
      plat::IDYES) {
    m_bStartFullScreen = true;
    return true;
  }
  if (plat::WindowSystem* pWindows = Windows())
    pWindows->PostMessage(MainWindow(this), plat::WM_CLOSE, 0, 0);
  return false;
}

// ------------------------------------------------------------------------------------------------------------
// The display at start

bool CGameMgrBase::IsSceneUp() const {
  const CKivDisplayRenderViewFrame* pFrame = Frame();
  // All four must hold: the scene is valid and ready, and the frame exists and is initialized.
  // Most display methods here return early or do nothing while this is false.
  return g_Wap.IsValid() && g_Wap.m_bReady && pFrame != nullptr && pFrame->IsInitialized();
}

bool CGameMgr::InitWap() {
  // Starts from the fixed flags, adds the windowed flag unless the start is full screen, and adds
  // the preload flag when the options ask for it.
  uint32_t uFlags = kSceneFlagsAlways;
  if (!m_bStartFullScreen)
    uFlags |= kWapFlagWindowed;
  if (g_GameOptions.m_bPreLoadAllImages)
    uFlags |= kWapFlagLoadTexturesAtOnce;
  LogPrintf("Initializing WAP with Flags value = %i\n", static_cast<int>(uFlags));
  LogPrintf("StartFullScreen = %s\n", m_bStartFullScreen ? "true" : "false");

  const plat::WindowHandle hWnd = MainWindow(this);
  plat::WindowSystem* pWindows = Windows();
  plat::Rect rcWindow;
  plat::Rect rcClient;
  if (pWindows != nullptr) {
    // The window sizing at start made the client; a size fixed before (the tablet layout) stays, and the window
    // takes it: a smaller client would hide, and never pass on a press to, the screen's right and bottom.
    const bool bClient = pWindows->GetClientRect(hWnd, rcClient) && rcClient.Width() > 0 && rcClient.Height() > 0;
    if (!g_Screen.bWindowSized && bClient) {
      g_Screen.nWindowWidth = rcClient.Width();
      g_Screen.nWindowHeight = rcClient.Height();
    } else if (g_Screen.bWindowSized && bClient && !m_bStartFullScreen &&
               (rcClient.Width() != g_Screen.nWindowWidth || rcClient.Height() != g_Screen.nWindowHeight)) {
      SizeWindowToClient(hWnd, g_Screen.nWindowWidth, g_Screen.nWindowHeight);
    }
    // This window rect is passed to g_Wap.Init. Without a window system it stays as it was
    // constructed.
    pWindows->GetWindowRect(hWnd, rcWindow);
  }
  CKivDisplayRenderViewFrameInit frameInit;
  const bool bDisplayOk = CreateDisplayMgr(&frameInit, m_bStartFullScreen);
  // The scene is only set up once the display manager and its device exist.
  const bool bSceneOk =
      bDisplayOk && g_Wap.Init(hWnd, kWorkWidth, kWorkHeight, kSceneDepth, uFlags, &frameInit, &rcWindow, nullptr);
  // The back-frame image is released on both paths, after success and after failure.
  g_DisplayBackFrameMgr.ReleaseImage();

  if (bDisplayOk && bSceneOk) {
    g_Wap.m_pLog = &g_Log;
    if (CKivTexMgr* pTexMgr = g_DisplayMgr->GetTexMgr()) {
      pTexMgr->SetRezSource(&g_RezWrapRezMgr);
      pTexMgr->SetScriptTextSource(&g_TextFonts);
      pTexMgr->SetLog(&g_Log);
    }
    g_nEffectsVolume = g_GameOptions.m_nEffectsVolume;
    CKivDirectSoundMgr* pSound = g_Wap.m_pDirectSoundMgr;
    if (g_GameOptions.m_bDisableAllAudio) {
      LogPrintf("All audio is disabled.\n");
      g_bSoundEnabled = false;
    } else {
      const char* pszDevice = nullptr;
      if (pSound != nullptr)
        pszDevice = pSound->GetModuleName() != nullptr ? pSound->GetModuleName() : pSound->EnumerateDevices();
      if (pszDevice != nullptr)
        LogPrintf("Sound Device Name is %s\n", Kiv_EscapeLogText(pszDevice).c_str());
      else
        LogPrintf("Sound Device Name is NULL\n");
      // Compares case-insensitively with the one listed device name. A match, or the global
      // switch, turns frequency control off.
      const bool bNoFreqDevice = pszDevice != nullptr && strcasecmp(pszDevice, kNoFreqSoundDevice) == 0;
      if (bNoFreqDevice || g_bDisableFreqControl) {
        LogPrintf("Frequency control is disabled.\n");
        if (pSound != nullptr)
          pSound->DisableFrequencyControl(true);
      }
    }
    LogPrintf("WAP has been successfully initialized.\n");
    LogPrintf("Adding OggVorbis sound decoder...\n");
    // The sound manager that knew an earlier decoder went with the scene's restart.
    delete m_pOggDecoder;
    // With nothrow, a failed allocation leaves a null pointer, no decoder is registered, and the
    // start still succeeds.
    m_pOggDecoder = new (std::nothrow) CKivOggVorbisDecoderWap32();
    if (m_pOggDecoder != nullptr && g_Wap.m_pSoundMgr != nullptr)
      g_Wap.m_pSoundMgr->RegisterDecoder(m_pOggDecoder);
    return true;
  }

  // Names the part that failed: the display manager when bDisplayOk is false, and otherwise the
  // scene.
  const char* pszPart = bDisplayOk ? "Wap" : "KivDisplayMgr";
  const char* pszKey = nullptr;
  // Picks the message key: with no manager, an internal error; with failed texture creations, out
  // of video memory; in any other case, graphics cannot start.
  if (g_DisplayMgr == nullptr) {
    LogPrintf("ERROR - Can't initialize %s internal error!\n", pszPart);
    pszKey = "KIS_INTERNALERROR";
  } else if (g_DisplayMgr->GetTexCreateFailures() > 0) {
    LogPrintf("ERROR - Can't initialize %s out of texture memory!\n", pszPart);
    pszKey = "KIS_OUTOFVIDEOMEMORY";
  } else {
    LogPrintf("ERROR - Can't initialize %s must be a DX9 problem!\n", pszPart);
    pszKey = "KIS_CANTINITGRAPHICS";
  }
  // An empty back-end name is logged as "default"; any other name is escaped for the log.
  const std::string sGfx = m_sGfxBackend.empty() ? std::string("default") : Kiv_EscapeLogText(m_sGfxBackend);
  if (bDisplayOk)
    Kiv_NoteStartFailure("the scene could not be set up (error %d)", g_Wap.m_nErrorCode);
  else
    Kiv_NoteStartFailure("no graphics device: the %s graphics back end could not start on the window", sGfx.c_str());
  const plat::ExitOnSignal stopWhileShown(1);  // the start has failed: a program told to stop stops
  ShowLocalizedMessageBox(pszKey, "KIS_GAME_TITLE", plat::MB_OK | plat::MB_ICONERROR);
  return false;
}

bool CGameMgr::CreateDisplayMgr(CKivDisplayRenderViewFrameInit* pInit, bool bFullScreen) {
  plat::WindowSystem* pWindows = Windows();
  // The first call creates the manager. Later calls terminate the existing one and reuse it.
  if (m_pDisplayMgr == nullptr)
    m_pDisplayMgr = new (std::nothrow) CKivDisplayMgrD3DWin();
  else
    m_pDisplayMgr->Term();
  if (m_pDisplayMgr == nullptr)
    return false;
  // The global pointer follows the manager, so Frame() and the rest of this file see it.
  g_DisplayMgr = m_pDisplayMgr;
  if (m_bLogging)
    m_pDisplayMgr->SetLog(&g_Log);
  void* pNative = pWindows != nullptr ? pWindows->GetNativeWindow() : nullptr;
  if (!m_sGfxBackend.empty()) {
    const std::string sName = m_sGfxBackend;
    // A device is created once here only to test the name, so an unknown back end fails before any
    // factory is set. The factory then captures its own copy of the name.
    if (plat::CreateGfxDevice(sName.c_str()) == nullptr) {
      LogPrintf("CGameMgr::CreateDisplayMgr() - no graphics back end \"%s\"\n", Kiv_EscapeLogText(sName).c_str());
      return false;
    }
    m_pDisplayMgr->SetDeviceFactory([sName] { return plat::CreateGfxDevice(sName.c_str()); }, pNative);
  }
  // Adapter 0 is used unless -USEDISP2 was given and more than one monitor is present.
  g_Screen.nAdapter = 0;
  if (AskedForSecondDisplay(this) && pWindows != nullptr && pWindows->GetSystemMetrics(plat::SM_CMONITORS) > 1)
    g_Screen.nAdapter = 1;

  // The full-screen size is refreshed before the record is built, because a full-screen record
  // takes its output size from it.
  UpdateFullScreenDimensions();
  SetupScreenMgrInit(pInit, bFullScreen);

  if (!m_pDisplayMgr->Init(pNative))
    return false;
  CKivDisplayRenderViewD3DWin* pView = m_pDisplayMgr->GetRenderViewD3D();
  // Without a D3D view, the manager is terminated and the start fails.
  if (pView == nullptr) {
    m_pDisplayMgr->Term();
    return false;
  }
  const auto nAdapter = static_cast<uint32_t>(g_Screen.nAdapter);
  int32_t nResult = 0;
  // With the 1024x768 option, the output is fixed at the work size and the device is created at
  // once. The fitting below, the back-frame init and the second record are skipped.
  if (g_GameOptions.m_bWindowed1024x768) {
    pInit->nOutputSizeX = kWorkWidth;
    pInit->nOutputSizeY = kWorkHeight;
    return pView->CreateDevice(bFullScreen, kWorkWidth, kWorkHeight, nAdapter, &nResult);
  }

  // These are references into g_Screen, so the fitted size below is stored back into it.
  int32_t& nWidth = g_Screen.nWindowWidth;
  int32_t& nHeight = g_Screen.nWindowHeight;
  // A ratio within the tolerance of 4:3 only marks the window as sized. A wider window has its
  // width cut and a taller one its height, with truncation. For example, 1000x1000 becomes
  // 1000x750.
  if (nWidth > 0 && nHeight > 0) {
    const double dAspect = static_cast<double>(nWidth) / nHeight;
    if (std::fabs(dAspect - kAspect4By3) <= kAspectTolerance)
      g_Screen.bWindowSized = true;
    else if (dAspect > kAspect4By3)
      nWidth = static_cast<int32_t>(nHeight * kAspect4By3);
    else
      nHeight = static_cast<int32_t>(nWidth / kAspect4By3);
  }
  // A window already at 4:3 was marked as sized above, so it is not resized here and the record
  // keeps the output size that SetupScreenMgrInit chose.
  if (!bFullScreen && !g_Screen.bWindowSized) {
    SizeWindowToClient(MainWindow(this), nWidth, nHeight);
    pInit->nOutputSizeX = nWidth;
    pInit->nOutputSizeY = nHeight;
    g_Screen.bWindowSized = true;
  }
  // If device creation fails, the manager is terminated and false is returned.
  if (!pView->CreateDevice(bFullScreen, pInit->nOutputSizeX, pInit->nOutputSizeY, nAdapter, &nResult)) {
    m_pDisplayMgr->Term();
    return false;
  }
  g_DisplayBackFrameMgr.Init(nullptr);
  // The record is rebuilt after the back-frame manager's init so it can carry that manager's
  // texture. Because the rebuild clears the record, the output size comes from
  // SetupScreenMgrInit's own rules.
  SetupScreenMgrInit(pInit, bFullScreen);
  return true;
}

void CGameMgr::DeleteDisplayMgr() {
  if (m_pDisplayMgr == nullptr)
    return;
  // The global is cleared only when it points at this manager.
  if (g_DisplayMgr == m_pDisplayMgr)
    g_DisplayMgr = nullptr;
  delete m_pDisplayMgr;
  m_pDisplayMgr = nullptr;
}

void CGameMgr::UpdateFullScreenDimensions() {
  int32_t nWidth = 0;
  int32_t nHeight = 0;
  // Asks for the chosen adapter's current mode. If there is no manager or the query fails, the
  // primary screen metrics are used instead.
  if (g_DisplayMgr == nullptr || !g_DisplayMgr->GetCurDisplayModeInfo(static_cast<uint32_t>(g_Screen.nAdapter), &nWidth,
                                                                      &nHeight, nullptr, nullptr)) {
    plat::WindowSystem* pWindows = Windows();
    nWidth = pWindows != nullptr ? pWindows->GetSystemMetrics(plat::SM_CXSCREEN) : 0;
    nHeight = pWindows != nullptr ? pWindows->GetSystemMetrics(plat::SM_CYSCREEN) : 0;
  }
  // A screen that tells nothing keeps the size it had.
  if (nWidth > 0 && nHeight > 0) {
    g_Screen.nFullScreenWidth = nWidth;
    g_Screen.nFullScreenHeight = nHeight;
  }
  // Portrait means taller than wide. For example, 1080x1920 gives true and a ratio of 0.5625.
  g_Screen.bPortrait = g_Screen.nFullScreenHeight > g_Screen.nFullScreenWidth;
  g_Screen.fAspectRatio =
      static_cast<float>(g_Screen.nFullScreenWidth) / static_cast<float>(g_Screen.nFullScreenHeight);
  LogPrintf("CGameMgr::UpdateFullScreenDimensions Width=%i Height=%i AspectRatio=%0.4f Portrait=%s",
            static_cast<int>(g_Screen.nFullScreenWidth), static_cast<int>(g_Screen.nFullScreenHeight),
            static_cast<double>(g_Screen.fAspectRatio), g_Screen.bPortrait ? "true\n" : "false\n");
}

void CGameMgrBase::SetupScreenMgrInit(CKivDisplayRenderViewFrameInit* pInit, bool bFullScreen) {
  if (pInit == nullptr)
    return;
  // The record is cleared first, so any field not set below keeps its cleared value.
  pInit->Clear();
  pInit->pDisplayMgr = g_DisplayMgr;
  pInit->nWorkSizeX = kWorkWidth;
  pInit->nWorkSizeY = kWorkHeight;
  // Sets the output size: full screen takes the full-screen size; a default window takes the work
  // size; a window resized through ChangeWindowSize (bDesktopDevice or bCustomSize set) takes the
  // window size.
  if (bFullScreen) {
    pInit->nOutputSizeX = g_Screen.nFullScreenWidth;
    pInit->nOutputSizeY = g_Screen.nFullScreenHeight;
  } else if (!g_Screen.bDesktopDevice && !g_Screen.bCustomSize) {
    pInit->nOutputSizeX = kWorkWidth;
    pInit->nOutputSizeY = kWorkHeight;
  } else {
    pInit->nOutputSizeX = g_Screen.nWindowWidth;
    pInit->nOutputSizeY = g_Screen.nWindowHeight;
  }
  // Uses the back-frame manager's texture and size when one is loaded, and otherwise the default
  // back-frame size with no image.
  if (g_DisplayBackFrameMgr.GetTex() != nullptr) {
    pInit->pBackFrameImage = g_DisplayBackFrameMgr.GetTex();
    pInit->nBackFrameSizeX = g_DisplayBackFrameMgr.GetWidth();
    pInit->nBackFrameSizeY = g_DisplayBackFrameMgr.GetHeight();
  } else {
    pInit->nBackFrameSizeX = kKivBackFrameSizeX;
    pInit->nBackFrameSizeY = kKivBackFrameSizeY;
  }
  pInit->fStretchX = 0.0f;
  pInit->fStretchY = 0.0f;
  pInit->nBackColor = kOpaqueBlack;
  // CopyOutputRect reads the live frame, not this record, so this refreshes g_OutputRect from the
  // frame as it is now.
  CopyOutputRect();
  DebugPrintf(
      "SetupScreenMgrInit : m_nOutputSizeX = %i m_nOutputSizeY = %i m_nWorkSizeX = %i m_nWorkSizeY = %i "
      "bFullScreen = %s\n",
      static_cast<int>(pInit->nOutputSizeX), static_cast<int>(pInit->nOutputSizeY), static_cast<int>(pInit->nWorkSizeX),
      static_cast<int>(pInit->nWorkSizeY), bFullScreen ? "true" : "false");
}

void CGameMgrBase::ApplyScreenMgrInit(const CKivDisplayRenderViewFrameInit* pInit) {
  // With no frame, only the output rect refresh runs, and that does nothing without a scene.
  if (CKivDisplayRenderViewFrame* pFrame = Frame())
    pFrame->InitFromRecord(pInit);
  CopyOutputRect();
}

void CGameMgrBase::CopyOutputRect() {
  if (!IsSceneUp())
    return;
  const CKivDisplayRenderViewFrame* pFrame = Frame();
  g_OutputRect.nLeft = 0;
  g_OutputRect.nTop = 0;
  g_OutputRect.nRight = pFrame->GetOutputWidth();
  g_OutputRect.nBottom = pFrame->GetOutputHeight();
}

// ------------------------------------------------------------------------------------------------------------
// Screen changes

bool CGameMgrBase::OnScreenChange() {
  CKivGameState* pState = g_StateMgr.GetCurState();
  // Refused when there is no scene, no current state, or a logo state is current.
  if (!IsSceneUp() || pState == nullptr || IsLogoState(pState))
    return false;
  // The current mode decides the direction: windowed goes to full screen, and full screen goes to
  // windowed.
  const bool bWindowed = g_Wap.IsWindowed();
  if (bWindowed)
    LogPrintf("CGameMgrBase::OnScreenChange() - In Windowed Mode(?) changing to Full Screen!\n");
  else
    LogPrintf("CGameMgrBase::OnScreenChange() - In Full Screen(?) changing to Windowed mode!\n");
  plat::WindowSystem* pWindows = Windows();
  const plat::WindowHandle hWnd = MainWindow(this);
  // Going back to windowed on a palette desktop shows a dialog instead. SendMessage makes the
  // dialog command run before this returns.
  if (!bWindowed && m_bPaletteDesktop != 0) {
    SetDialogText("KIS_CANTRUNWINDOWED256");
    if (pWindows != nullptr)
      pWindows->SendMessage(hWnd, plat::WM_COMMAND, kCmdMessageDialog, 0);
    return false;
  }
  SetDisplayChanging(true);
  // The full-screen size is refreshed only when full screen is the target.
  if (!bWindowed)
    UpdateFullScreenDimensions();
  CKivDisplayRenderViewFrameInit frameInit;
  // The record is built for the target mode: bWindowed true means full screen is the target.
  SetupScreenMgrInit(&frameInit, bWindowed);
  const WapWindowSize size{frameInit.nOutputSizeX, frameInit.nOutputSizeY};
  const bool bSwitched = bWindowed ? g_Wap.SwitchToFullScreen(&size) : g_Wap.SwitchToWindowed(&size);
  // When the switch fails, only the changing flags are dropped.
  if (!bSwitched) {
    SetDisplayChanging(false);
    return false;
  }
  if (g_Wap.IsWindowed() && !g_Screen.bWindowSized) {
    SizeWindowToClient(hWnd, g_Screen.nWindowWidth, g_Screen.nWindowHeight);
    g_Screen.bWindowSized = true;
  }
  FinishDisplayChange(this, frameInit, pState);
  return true;
}

bool CGameMgrBase::ChangeWindowSize(int32_t nWidth, int32_t nHeight) {
  CKivGameState* pState = g_StateMgr.GetCurState();
  // Requires a width above 20 and a height above 15, a scene that is up, a state that is not a
  // logo, and windowed mode.
  if (nWidth <= 20 || nHeight <= 15 || !IsSceneUp() || pState == nullptr || IsLogoState(pState) || !g_Wap.IsWindowed())
    return false;
  // These flags make every later windowed record take the window size instead of 1024x768.
  g_Screen.bDesktopDevice = true;
  g_Screen.bCustomSize = true;
  SetDisplayChanging(true);
  plat::WindowSystem* pWindows = Windows();
  const plat::WindowHandle hWnd = MainWindow(this);
  plat::Rect rcOuter{0, 0, nWidth, nHeight};
  if (pWindows != nullptr)
    pWindows->AdjustWindowRect(rcOuter, pWindows->GetWindowStyle(hWnd));
  // The outer size is the client plus the frame, with the menu height added to the height.
  if (pWindows == nullptr || !g_Wap.ResizeWindow(rcOuter.Width(), rcOuter.Height() + g_nMenuHeight, nWidth, nHeight)) {
    SetDisplayChanging(false);
    return false;
  }
  // The new size is stored only once the resize has succeeded.
  g_Screen.nWindowWidth = nWidth;
  g_Screen.nWindowHeight = nHeight;
  CKivDisplayRenderViewFrameInit frameInit;
  SetupScreenMgrInit(&frameInit, false);
  FinishDisplayChange(this, frameInit, pState);
  return true;
}

bool CGameMgrBase::ReapplyScreenSettings() {
  CKivDisplayRenderViewFrame* pFrame = Frame();
  if (pFrame == nullptr)
    return false;
  const bool bFullScreen = !g_Wap.IsWindowed();
  if (bFullScreen)
    UpdateFullScreenDimensions();
  CKivDisplayRenderViewFrameInit frameInit;
  SetupScreenMgrInit(&frameInit, bFullScreen);
  // When the new record equals the one the frame holds, nothing is done and true is returned.
  const CKivDisplayRenderViewFrameInit* pHeld = pFrame->GetStoredInit();
  if (pHeld != nullptr && frameInit.IsEqual(pHeld))
    return true;
  // The frame's output is changed only when its size differs from the record.
  if (frameInit.nOutputSizeX != pFrame->GetOutputWidth() || frameInit.nOutputSizeY != pFrame->GetOutputHeight())
    pFrame->Change(bFullScreen, frameInit.nOutputSizeX, frameInit.nOutputSizeY);
  if (!bFullScreen && !g_Screen.bWindowSized) {
    SizeWindowToClient(MainWindow(this), g_Screen.nWindowWidth, g_Screen.nWindowHeight);
    g_Screen.bWindowSized = true;
  }
  // The record goes to the frame after any resize, then the base clip is reset and the state is
  // told.
  pFrame->InitFromRecord(&frameInit);
  pFrame->ResetBaseClip();
  if (CKivGameState* pState = g_StateMgr.GetCurState())
    ResetStateDisplay(pState);
  return true;
}

bool CGameMgr::OnDisplayChange() {
  // Returns true without acting while the scene is down or while this program's own mode change or
  // resize is running.
  if (!IsSceneUp() || g_Wap.m_bModeChange || g_Screen.bDisplayChanging)
    return true;
  LogPrintf("CGameMgr::OnDisplayChange() - Starting since we passed the safety checks...\n");
  if (g_Wap.IsWindowed()) {
    KivInclusiveRect rc;
    if (!GetWorkArea(&rc)) {
      LogPrintf("CGameMgr::OnDisplayChange() - Kiv_GetPrimaryDisplayWorkAreaInfo failed!\n");
      return false;
    }
    // The work area rect is inclusive, hence the +1.
    m_nDesktopWidth = rc.m_nRight - rc.m_nLeft + 1;
    m_nDesktopHeight = rc.m_nBottom - rc.m_nTop + 1;
    bool bPalette = false;
    if (plat::WindowSystem* pWindows = Windows())
      pWindows->QueryPaletteDisplay(bPalette);
    m_bPaletteDesktop = bPalette ? 1 : 0;
    // Seen as full screen, the change back to windowed builds the view for the new desktop.
    g_Wap.m_uWapFlags &= ~kWapFlagWindowed;
    const bool bDone = OnScreenChange();
    LogPrintf("CGameMgr::OnDisplayChange() - Done.\n");
    return bDone;
  }
  // In full screen, only a rotation, meaning the portrait flag flipping, is acted on. A new size
  // with the same orientation is ignored.
  const bool bWasPortrait = g_Screen.bPortrait;
  UpdateFullScreenDimensions();
  if (bWasPortrait == g_Screen.bPortrait) {
    LogPrintf("CGameMgr::OnDisplayChange() - Called in full screen when display has not rotated, doing nothing.\n");
    return true;
  }
  CKivDisplayRenderViewFrame* pFrame = Frame();
  if (pFrame == nullptr) {
    LogPrintf("CGameMgr::OnDisplayChange() - pViewFrame is null!\n");
    return false;
  }
  if (!pFrame->IsInitialized()) {
    LogPrintf("CGameMgr::OnDisplayChange() - pViewFrame is not initialized!\n");
    return false;
  }
  // The frame is resized to the rotated full-screen size before it takes a new record.
  if (!pFrame->Change(true, g_Screen.nFullScreenWidth, g_Screen.nFullScreenHeight)) {
    LogPrintf("CGameMgr::OnDisplayChange() - pViewFrame->Change failed!\n");
    return false;
  }
  // The frame lays itself out for the turned output only when it takes a new record.
  CKivDisplayRenderViewFrameInit frameInit;
  SetupScreenMgrInit(&frameInit, true);
  ApplyScreenMgrInit(&frameInit);
  if (CKivGameState* pState = g_StateMgr.GetCurState())
    ResetStateDisplay(pState);
  LogPrintf("CGameMgr::OnDisplayChange() - Rotated FullScreen Done.\n");
  return true;
}

// ------------------------------------------------------------------------------------------------------------
// The window title

void CGameMgrBase::UpdateWindowTitle() {
  // Holds the title cut to 100 characters plus the suffix. snprintf bounds the append to the space
  // that is left.
  char szTitle[kTitleChars + 1 + kTitleSuffixChars + 1];
  GetLocalizedText("Vellacor", szTitle, kTitleChars + 1, "KIS_GAME_TITLE");
  // The edition's suffix comes from the string table, with an empty default, so an empty or
  // missing suffix adds nothing.
  const char* pszSuffix = g_StringTableInfo.GetParamStr("EDITION", nullptr, nullptr, "WindowTitleSuffix", "");
  if (pszSuffix != nullptr && pszSuffix[0] != '\0') {
    const size_t nLen = std::strlen(szTitle);
    std::snprintf(szTitle + nLen, sizeof(szTitle) - nLen, " %.*s", static_cast<int>(kTitleSuffixChars), pszSuffix);
  }
  bool bAscii = true;
  // Any byte outside printable ASCII (32 to 126) sends the title down the widening path.
  for (const char* p = szTitle; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c < 32 || c > 126)
      bAscii = false;
  }
  plat::WindowSystem* pWindows = Windows();
  const plat::WindowHandle hWnd = MainWindow(this);
  if (pWindows != nullptr) {
    if (bAscii) {
      pWindows->SetWindowText(hWnd, szTitle);
    } else {
      // Sized for 255 UTF-16 units at up to 4 UTF-8 bytes each, plus the terminator.
      char szWide[kWideTitleUnits * 4 + 1];
      WidenTitle(szTitle, szWide, sizeof(szWide));
      pWindows->SetWindowText(hWnd, szWide);
    }
  }
  const CKivGameState* pState = g_StateMgr.GetCurState();
  // While the title state is current, a rebuild is posted after the text has been set.
  if (pState != nullptr && pState->GetType() == kStateTitle && pWindows != nullptr)
    pWindows->PostMessage(hWnd, plat::WM_COMMAND, kCmdRebuildTitle, 0);
}
