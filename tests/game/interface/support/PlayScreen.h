// A headless play screen for tests of the in-level interface: a play state over the null window system's one
// window that routes the window's messages as the running level does (bar commands, the deferred menu switch,
// the bar mode, mouse input to the play controls and clicks no control takes to the map), and runs one frame
// at a time: the clock, the controls, the bar, then the scene's logics, drawing and present.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "game/play/PlayState.h"
#include "platform/window/WindowTypes.h"

class CKivText;

namespace plat {
class WindowSystem;
}

namespace kivtest {

class FakeClock;

inline constexpr uint32_t kPlayScreenFrameMs = 50;
// The window is the logical screen: client pixels are game coordinates.
inline constexpr int32_t kPlayScreenWidth = 1024;
inline constexpr int32_t kPlayScreenHeight = 768;

// Opens the archive the build packs and loads what the bar draws with into the program: the string table
// (made the texts' source), the game's fonts into pFonts (made the text fonts) and the GAME pictures and
// animations into g_Wap. The caller puts g_pTextFonts, g_pTextInfo and g_pLocalizer back afterwards.
bool LoadPlayScreenContent(const char* pszArchive, CKivText* pFonts);

class CTestPlayScreen : public CPlayState {
public:
  CTestPlayScreen();
  ~CTestPlayScreen() override;
  CTestPlayScreen(const CTestPlayScreen&) = delete;
  CTestPlayScreen& operator=(const CTestPlayScreen&) = delete;

  // Makes the null window system active with one window as the game window, binds the play controls to it
  // and becomes the play state in the sub-state. The clock, when given, moves with every frame. False when
  // the window cannot be made.
  bool Start(FakeClock* pClock = nullptr, int32_t nSubState = 2);
  // Leaves the play state, empties the play controls and puts the window globals back.
  void Stop();

  // Input as the window system delivers it: it waits in the queue until the next frame.
  void MoveMouse(int32_t x, int32_t y);
  void PressLeft(int32_t x, int32_t y);
  void ReleaseLeft(int32_t x, int32_t y);
  // A press and a release at the point, each taken by its own frame (a button acts on the release).
  void Click(int32_t x, int32_t y);
  // A command posted to the game window, as a control or a logic posts it.
  void PostCommand(int32_t nId, intptr_t lParam = 0);

  // One frame: the window queue drained (what is posted meanwhile included), the frame clock, the cursor,
  // then Update.
  void RunFrame(uint32_t nMs = kPlayScreenFrameMs);
  void RunFrames(int32_t nCount, uint32_t nMs = kPlayScreenFrameMs);
  // Drains the queue without a frame; answers how many messages it handled.
  int32_t DrainMessages();

  // The controls' per-frame update, the bar's, the map's when asked for, then the scene's frame; last the
  // shell's own (which clears this frame's input flags).
  bool Update() override;
  // Bar controls 3000-5999 in sub-state 2 (the id handled is kept as the bar's last command), 43142 the
  // deferred menu switch (lparam the type), 43170 the bar mode.
  bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) override;
  bool OnMouseMove(uint32_t nKeys, int32_t x, int32_t y) override;
  bool OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) override;
  bool OnLButtonUp(uint32_t nKeys, int32_t x, int32_t y) override;

  plat::WindowSystem* GetWindowSystem() const { return m_pSystem.get(); }
  plat::WindowHandle GetWindow() const { return m_hWnd; }

  // Every command dispatched, in order: {id, lparam}.
  std::vector<std::pair<int32_t, intptr_t>> m_Commands;
  // The clicks handed to the map.
  std::vector<std::pair<int32_t, int32_t>> m_MapClicks;
  // Frames run since Start.
  int32_t m_nFrames = 0;
  // When set, each frame also runs the map's update (the plots' jobs, states and timers) after the bar, as the
  // running level does. Off by default, so a plot a test placed by hand stays as placed.
  bool m_bUpdateMap = false;

private:
  void Inject(int nKind, int32_t x, int32_t y);

  std::unique_ptr<plat::WindowSystem> m_pSystem;
  plat::WindowHandle m_hWnd = 0;
  plat::WindowHandle m_hOldGameWnd = 0;
  plat::WindowHandle m_hOldEngineWnd = 0;
  FakeClock* m_pClock = nullptr;
  bool m_bStarted = false;
};

}  // namespace kivtest
