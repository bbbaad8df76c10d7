// The engine's built-in check screen: until the game brings its own first state, the program shows a
// background page, sprites driven by named logics and an animation program, plays a sound and offers a
// button, all from the archive it was started on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Src/runtime/KivGameApp.h"
#include "Src/runtime/KivGameMgr.h"
#include "Src/runtime/KivGameState.h"
#include "Src/runtime/KivGameStateMgr.h"
#include "Src/runtime/KivGameWnd.h"

class CKivDisplayMgrD3DWin;
class CKivGuiButtonCtrl;
class CKivGuiCtrlList;

inline constexpr int32_t kKivCheckStateType = 1;
// The archive the program runs on when none is named, in the program's folder.
inline constexpr const char* kKivCheckDefaultArchive = "content/Vellacor.rez";
// The command the check screen's button posts.
inline constexpr int32_t kKivCheckButtonCommand = 40901;
inline constexpr int32_t kKivCheckButtonId = 1;
// Sprites shown when the start names no other count, and the most it accepts.
inline constexpr int32_t kKivCheckDefaultSprites = 6;
inline constexpr int32_t kKivCheckMaxSprites = 5000;
// Where the button sits on the 1024 x 768 screen (left, top; its size is its picture's).
inline constexpr int32_t kKivCheckButtonLeft = 432;
inline constexpr int32_t kKivCheckButtonTop = 660;
// Names of the check screen's logics.
inline constexpr const char* kKivCheckOrbitLogic = "KivCheckOrbitLogic";
inline constexpr const char* kKivCheckAniLogic = "KivCheckAniLogic";
inline constexpr const char* kKivCheckStillLogic = "KivCheckStillLogic";

// The state: builds its scene content at Init, draws a frame per Update, and counts its button's commands.
class CKivCheckState : public CKivGameState {
public:
  CKivCheckState() = default;
  ~CKivCheckState() override;

  // Parameter A: the number of sprites (0: the default).
  bool Init(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC) override;
  void Term() override;
  bool Enter(int32_t nPrevType) override;
  bool Update() override;
  bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) override;
  bool OnMouseMove(uint32_t nKeys, int32_t x, int32_t y) override;
  bool OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) override;
  bool OnLButtonUp(uint32_t nKeys, int32_t x, int32_t y) override;

  int32_t GetSpriteCount() const { return m_nSprites; }
  int32_t GetButtonCommands() const { return m_nButtonCommands; }
  bool HasPlayedSound() const { return m_bSoundPlayed; }

private:
  // False when the content the screen is made of is missing: the start fails rather than show black.
  bool LoadContent();
  void MakeSprites(int32_t nCount);
  void MakeButton();

  CKivGuiCtrlList* m_pGuiList = nullptr;
  int32_t m_nSprites = 0;
  int32_t m_nButtonCommands = 0;
  bool m_bSoundPlayed = false;
};

// The manager of the check screen: log, display, scene, archive and the state, with paced frames.
class CKivCheckMgr : public CKivGameMgr {
public:
  CKivCheckMgr() = default;
  ~CKivCheckMgr() override;

  bool Init(CKivGameWnd* pWnd, const char* pszCmdLine) override;
  void Term() override;
  int32_t OnFrame() override;
  bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) override;
  bool OnMouseMove(uint32_t nKeys, int32_t x, int32_t y) override;
  bool OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) override;
  bool OnLButtonUp(uint32_t nKeys, int32_t x, int32_t y) override;
  // Window pixels into the 1024 x 768 screen, through the frame's scale and placement.
  bool MapToGameCoords(int32_t& x, int32_t& y) override;

  CKivCheckState* GetCheckState() const;
  CKivDisplayMgrD3DWin* GetDisplayMgr() const { return m_pDisplayMgr; }
  int32_t GetFrameNumber() const { return m_nFrameNumber; }
  // The log file of the last start (empty when none was opened); it stays named after the log closes.
  const std::string& GetLogPath() const { return m_sLogPath; }

  // Chosen before the start: the archive to open (empty: none), the graphics back end (empty: the
  // environment's or the preferred one), and the number of sprites.
  std::string m_sArchivePath;
  std::string m_sGfxBackend;
  int32_t m_nSpriteCount = 0;
  // Closes the window after this many frames (0: runs until the user closes it), so a run without a
  // screen ends by itself.
  int32_t m_nCloseAfterFrames = 0;
  // Called after every frame with its number (counted from 1); a test or a benchmark watches the run.
  std::function<void(CKivCheckMgr&, int32_t)> m_OnFrameDone;

private:
  bool InitDisplayAndScene();
  void TermAll();

  CKivGameStateMgr m_StateMgr;
  CKivDisplayMgrD3DWin* m_pDisplayMgr = nullptr;
  int32_t m_nFrameNumber = 0;
  bool m_bLogOpened = false;
  std::string m_sLogPath;
};

// The engine window forwards mouse input to its manager, as the game's window does.
class CKivCheckWnd : public CKivGameWnd {
public:
  bool OnMouseMove(uint32_t nKeys, int32_t x, int32_t y) override;
  bool OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) override;
  bool OnLButtonUp(uint32_t nKeys, int32_t x, int32_t y) override;
};

// The application hands out the global window and manager instead of making its own.
class CKivCheckApp : public CKivGameApp {
public:
  CKivGameWnd* CreateWnd() override;
  CKivGameMgr* CreateMgr() override;
  void DestroyWnd() override;
  void DestroyMgr() override;
};

// The check screen's globals, defined with the other global objects in their fixed order.
extern CKivCheckApp g_KivCheckApp;
extern CKivCheckWnd g_KivCheckWnd;
extern CKivCheckMgr g_KivCheckMgr;

namespace plat {
class WindowSystem;
}

// Says why the start failed: one line on stderr, naming the log file when there is one, and, when the
// window layer is up (non-null), the same words in a message box.
void Kiv_ReportStartFailure(plat::WindowSystem* pWindows, const std::string& sWhy, const std::string& sLogPath);
// The line Kiv_ReportStartFailure writes to stderr, with its line end. The reason is written as it is (whoever
// forms it escapes the outside text in it, as for Kiv_NoteStartFailure); the log's path is escaped here.
std::string Kiv_StartFailureLine(const std::string& sWhy, const std::string& sLogPath);

// Exit codes of the program.
inline constexpr int kKivExitOk = 0;
inline constexpr int kKivExitFailure = 1;
inline constexpr int kKivExitUsage = 2;

// The program's main path until the game exists: picks the back ends ("--window=", "--gfx=", "--audio="),
// the archive ("--rez=PATH", else content/Vellacor.rez beside the program), the sprite count
// ("--sprites=N") and an end after N frames ("--frames=N"), then runs the engine's entry point. Answers the
// process exit code: 0 after a normal close (or a start that ended on purpose), 1 when the start failed
// (one line on stderr and a message box say why), 2 for a switch it does not know (usage on stderr).
int Kiv_CheckMain(int argc, char** argv);
