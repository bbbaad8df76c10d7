// The progress map screen between levels: the map of towns and level buttons, its top bar (energy, the time to
// the next energy unit, stars, world points, the social and options buttons), scrolling by dragging and keys,
// the reveal sequence of a newly opened level or gate, and a level click that becomes the gate check, the
// energy check and the play-level dialog.
#pragma once

#include <cstdint>

#include "game/base/DisplayGroup.h"
#include "game/screens/BaseState.h"

class CKivGuiWapButtonCtrl;
class CSprite;
class CSpriteNum;
class CSpriteTimeNum;

// Commands of the map and the dialogs it opens.
inline constexpr int32_t kProgressCmdLevelFirst = 24001;
inline constexpr int32_t kProgressCmdLevelLast = 24999;
inline constexpr int32_t kProgressCmdGotoLevel = 12001;
inline constexpr int32_t kProgressCmdFacebook = 12002;
inline constexpr int32_t kProgressCmdMessages = 12003;
inline constexpr int32_t kProgressCmdReload = 12004;
inline constexpr int32_t kProgressCmdGate = 26000;
inline constexpr int32_t kProgressCmdOptions = 40012;
inline constexpr int32_t kProgressCmdExit = 40240;
inline constexpr int32_t kProgressCmdSkipTutorial = 43155;
inline constexpr int32_t kProgressCmdGateDialog = 43315;
inline constexpr int32_t kProgressCmdGateClosed = 43314;
inline constexpr int32_t kProgressCmdOutOfEnergy = 43318;
inline constexpr int32_t kProgressCmdEnergyBought = 43319;
inline constexpr int32_t kProgressCmdPlayLevel = 43320;
inline constexpr int32_t kProgressCmdPlayLevelClosed = 43322;

// Dialog kinds the map pushes.
inline constexpr int32_t kProgressDialogOptions = 61;
inline constexpr int32_t kProgressDialogSocial = 73;
inline constexpr int32_t kProgressDialogOutOfLives = 81;
inline constexpr int32_t kProgressDialogOutOfEnergy = 82;
inline constexpr int32_t kProgressDialogGate = 83;
inline constexpr int32_t kProgressDialogPlayLevel = 84;

// Top bar sprite ids: the anchor, icons and signs, numbers.
inline constexpr int32_t kProgressTopBarAnchorId = 13001;
inline constexpr int32_t kProgressTopBarIconId = 13002;
inline constexpr int32_t kProgressTopBarNumberId = 13004;

inline constexpr uint32_t kProgressFadeMs = 750;
inline constexpr int32_t kProgressMusicTrack = 98;

// The reveal sequence: step 0 idle, 1 to 8 as it runs, and the time spent in the step.
int32_t GetProgressRevealStep();
int32_t GetProgressRevealTimeMs();
// Runs an effect (0-6) and sets the step; the caller restarts the step time.
void StartRevealStep(int32_t nEffect, int32_t nNextStep);
// One frame of the sequence.
void UpdateRevealSequence();
// The view saved at the last exit (0, 0: none), and a way for tests to forget it.
void GetProgressSavedView(int32_t* px, int32_t* py);
void ResetProgressSavedView();

class CProgressState : public CBaseState {
public:
  CProgressState();
  ~CProgressState() override;

  bool Init(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC) override;
  void Term() override;
  void Reset() override;
  bool Enter(int32_t) override { return true; }
  bool Exit(int32_t nNextType) override;
  bool Update() override;
  bool Pause(int32_t) override { return true; }
  bool Resume(int32_t) override { return true; }
  bool Redraw() override;
  bool OnDisplayChanged() override;
  bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) override;
  bool OnKeyDown(uintptr_t wParam, intptr_t lParam) override;
  bool OnMouseMove(uint32_t nKeys, int32_t x, int32_t y) override;
  bool OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) override;
  bool OnLButtonUp(uint32_t nKeys, int32_t x, int32_t y) override;
  bool OnRButtonDown(uint32_t, int32_t, int32_t) override { return true; }

  void CreateProgressButtons();
  void CreateProgressTopBar();
  void RemoveProgressTopBar();
  void UpdateProgressTopBar();
  void RefreshProgressEnergy();
  void StartProgressMusic();

  // Set from outside (a purchase that opened a gate while the map lay under a dialog): the map reloads.
  bool m_bReloadRequested = false;

  // For tests.
  bool IsDragging() const { return m_bDragging; }
  bool IsMusicStarted() const;
  CSprite* GetEnergyFullSign() const { return m_pEnergyFull; }
  CSpriteTimeNum* GetRegenTime() const { return m_pRegenTime; }
  CSpriteNum* GetEnergyNumber() const { return m_pEnergyNum; }
  CSpriteNum* GetStarsNumber() const { return m_pStarsNum; }
  CSpriteNum* GetWorldPointsNumber() const { return m_pWorldNum; }

private:
  // One call of the state's own Update, as commands that open something do first.
  void Redraw1() { Update(); }
  void OnLevelClick(int32_t nLevel);
  // A click on the map while the reveal runs, remembered when it lands on the level being revealed.
  void NotePendingRevealClick(int32_t x, int32_t y);
  // The level clicked during the reveal starts once the reveal is over.
  void TakePendingLevelClick();
  void MakeEnergyFullSign(int32_t nState);
  void HideRegenTime();
  void RebuildMap();
  // Loads the map for the token and puts the skip button on it.
  void LoadMap(int32_t nTokenLevel, bool bHideToken);
  bool PickEditSprite(int32_t x, int32_t y);
  void NudgeEditItem(int32_t dx, int32_t dy);

  bool m_bDragging = false;
  int32_t m_nDragX = 0;
  int32_t m_nDragY = 0;
  int m_nDragKey = 0;
  bool m_bEditMode = false;
  bool m_bKeyNudging = true;
  bool m_bEditHighlight = false;
  CSprite* m_pEditSprite = nullptr;
  void* m_pEditItem = nullptr;

  CKivGuiWapButtonCtrl* m_pSkipButton = nullptr;  // owned by g_ProgressGuiList
  CDisplayGroup m_TopBar;
  CSprite* m_pAnchor = nullptr;
  CSprite* m_pEnergyIcon = nullptr;
  CSprite* m_pEnergyFull = nullptr;
  CSpriteNum* m_pEnergyNum = nullptr;
  CSpriteTimeNum* m_pRegenTime = nullptr;
  CSprite* m_pStarsIcon = nullptr;
  CSpriteNum* m_pStarsNum = nullptr;
  CSpriteNum* m_pWorldNum = nullptr;
  CSprite* m_pWorldIcon = nullptr;
  CSprite* m_pAlerts = nullptr;
  int32_t m_nEnergyIconFrame = 0;
};
