// The game's own manager: the archives beside the program, the display and scene set-up, the log file named
// after the program, and the developer keys.
#pragma once

#include <string>

#include "game/play/GameMgrBase.h"

class CKivDisplayMgrD3DWin;
class CKivOggVorbisDecoderWap32;

class CGameMgr : public CGameMgrBase {
public:
  CGameMgr() = default;
  ~CGameMgr() override = default;

  // GameMgrStartup.cpp
  void SetUpLogging() override;
  bool OpenMainRez() override;
  bool OpenPreRez() override;
  bool AddPartnerRez() override;
  bool AddLocalizeRez() override;
  bool AddExtraRez() override;
  void ReadWindowsVersion() override;
  void DeleteSoundDecoder() override;
  void TermWap() override;

  // GameMgrDisplay.cpp
  void ReadDesktopInfo() override;
  bool InitWap() override;
  bool CreateDisplayMgr(CKivDisplayRenderViewFrameInit* pInit, bool bFullScreen) override;
  void UpdateFullScreenDimensions() override;
  bool OnDisplayChange();
  // The display manager this manager made (published in g_DisplayMgr); kept across the scene's restarts.
  CKivDisplayMgrD3DWin* m_pDisplayMgr = nullptr;
  // Deletes it once the scene no longer draws through it.
  void DeleteDisplayMgr();

  // GameMgrFrame.cpp
  bool OnKeyDown(uintptr_t wParam, intptr_t lParam) override;

  CKivOggVorbisDecoderWap32* m_pOggDecoder = nullptr;
  // The graphics back end the program's --gfx names; empty: the platform's default.
  std::string m_sGfxBackend;
};

// The folder archives and loose info files are read from (with a trailing separator); empty: the
// executable's folder. Set by the program's --content switch.
extern char g_sContentFolder[1024];

extern CGameMgr g_GameMgr;
