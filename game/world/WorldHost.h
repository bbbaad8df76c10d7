// What the town needs of the layers above it: the bar and the top bar it asks to redraw, the signs whose images
// and kind it reads, the tips' flags, the running play state's frame input, the timed commands, the level's
// goals and the gnome's trigger goal. The game fills it in at start-up (game/play/GameWorldHost.cpp); the world
// reaches nothing above it any other way.
#pragma once

#include <cstdint>

class CGoalBase;
class CImage;

// This frame's input on the play screen, as the running play state holds it.
struct PlayFrameInput {
  bool bMapLeftClick = false;
  bool bRightClick = false;
  bool bKeyPress = false;
  bool bGuiClick = false;
  int32_t nGuiClickX = 0;
  int32_t nGuiClickY = 0;
};

// Where a bar tab's record stands.
struct BarTabPlace {
  int32_t x = 0;
  int32_t nKind = 0;  // 0 until the bar has laid the tab out
  bool bCurrent = false;
};

class CWorldHost {
public:
  // The bar and the top bar.
  virtual void RequestBarReopen() = 0;
  virtual void RedrawBarTabs() = 0;
  virtual void RedrawTopBar() = 0;
  // False when the bar has no such tab.
  virtual bool GetBarTabPlace(int32_t nTab, BarTabPlace* pPlace) = 0;
  // The white splash over a laid-out tab's header and the tab's flash; nothing for a tab not laid out.
  virtual void FlashBarTab(int32_t nTab) = 0;
  virtual void PlayBarResGetDoneSound() = 0;
  // Opens the bar menu of the type, later (through the window queue) or at once.
  virtual bool RequestBarMenu(int32_t nType, bool bLater) = 0;
  // The open bar menu's type, 0 without one.
  virtual int32_t GetOpenBarMenuType() = 0;

  // The level signs.
  virtual CImage* LoadSignImage(const char* pszSet, int32_t nFrame, const char* pszFolder) = 0;
  // The kind of the sign on the screen, 0 for none.
  virtual int32_t GetSignKind() = 0;

  // The tips.
  virtual bool IsTutorial() = 0;
  // The seller refused an offer: the high (85%) one, or else the low (70%) one.
  virtual void MarkOfferRefused(bool bHighOffer) = 0;

  // The running play state.
  // False (pInput untouched) while no play state exists.
  virtual bool GetPlayFrameInput(PlayFrameInput* pInput) = 0;
  virtual bool IsPlayLoading() = 0;
  virtual int32_t GetPlaySubState() = 0;
  virtual bool IsPlayLeftDownThisFrame() = 0;
  virtual void PostGnomeFound() = 0;

  // Timed commands (kinds: kTimed* of the action manager).
  virtual bool AddTimedCommand(int32_t nKind, int32_t nArg1, int32_t nArg2, int32_t nArg3, uint32_t uDelayMs) = 0;
  virtual int32_t RemoveCommandsOfKind(int32_t nKind) = 0;

  // The level's goals.
  virtual bool AreRequiredGoalsMet() = 0;
  virtual bool AreRequiredGoalsMetExceptRent() = 0;

  // The gnome's trigger goal, which the world owns by pointer.
  // A goal of the type, or null for an unknown type.
  virtual CGoalBase* CreateGoal(int32_t nType) = 0;
  virtual bool SetUpGoal(int32_t nType, int32_t nData1, int32_t nData2, int32_t nData3, CGoalBase* pGoal) = 0;
  virtual void DeleteGoal(CGoalBase* pGoal) = 0;
  virtual bool UpdateGoal(CGoalBase* pGoal, bool bPlaySounds) = 0;
  virtual bool IsGoalMet(const CGoalBase* pGoal) = 0;
  virtual int32_t GetGoalType(const CGoalBase* pGoal) = 0;
  virtual uint8_t* SaveGoal(const CGoalBase* pGoal, uint8_t* p, const uint8_t* pEnd) = 0;
  virtual const uint8_t* LoadGoal(CGoalBase* pGoal, const uint8_t* p, const uint8_t* pEnd) = 0;
  // The reveal timer: what is left of it, and where it started.
  virtual uint32_t GetGoalRevealTimeMs(const CGoalBase* pGoal) = 0;
  virtual void SetGoalRevealTimeMs(CGoalBase* pGoal, uint32_t uLeftMs, uint32_t uStartMs) = 0;
  virtual void SetGoalRevealTimeLeftMs(CGoalBase* pGoal, uint32_t uLeftMs) = 0;

protected:
  // The host lives as long as the program; it is never deleted through this interface.
  ~CWorldHost() = default;
};

// The game's host; set once at start-up. Asking for it before then logs an error and stops the program: the
// world would otherwise go on without its bar, signs, tips and goals.
void SetWorldHost(CWorldHost* pHost);
CWorldHost& WorldHost();
