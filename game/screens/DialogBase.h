// The base of every modal dialog: a state pushed over the screen that builds itself from the dialog-parameter
// record, slides or fades its pane in over the frozen screen, takes the input while it is up, and when a
// button closes it slides out, posts its result command and pops itself.
#pragma once

#include <cstdint>

#include "Src/runtime/KivGuiCtrlList.h"
#include "Src/runtime/KivWap.h"
#include "game/base/DisplayGroup.h"
#include "game/screens/BaseState.h"
#include "game/screens/DialogParams.h"

class CDynamic;
class CImage;
class CImageSet;
class CKivGuiCtrl;
class CKivGuiWapButtonCtrl;
class CKivGuiWapRadioCtrl;
class CKivGuiWapSliderCtrl;
class CSprite;

// Phases of a dialog.
enum : int32_t {
  kDialogPhaseNone = 0,
  kDialogPhaseOpening = 1,
  kDialogPhaseInteractive = 2,
  kDialogPhaseClosing = 3,
  kDialogPhaseClosed = 4,
};

// The close protocol's commands.
inline constexpr int32_t kCmdDialogFinished = 53201;  // post the result, pop
inline constexpr int32_t kCmdDialogSetPhase = 53202;  // the phase is the parameter
inline constexpr int32_t kCmdDialogClose = 53203;     // start closing

// The dialog's sprites and their depths.
inline constexpr int32_t kDialogFrameSpriteId = 1101;
inline constexpr int32_t kDialogDarkenSpriteId = 1102;
inline constexpr int32_t kDialogImageSpriteId = 1104;
inline constexpr int32_t kDialogDarkenZ = 2000;
inline constexpr int32_t kDialogFrameZ = 2001;
inline constexpr int32_t kDialogImageZ = 2002;
inline constexpr int32_t kDialogControlZ = 2011;
// Controls stand this far above the pane in the group.
inline constexpr int32_t kDialogControlGroupZ = 10;

// The text a missing key gives.
inline constexpr const char* kMissingKifText = "Missing .Kif Text!!!";

// The button that closed the last dialog (0 from a dialog's Init until it closes).
extern int32_t g_LastDialogButton;

class CDialogBaseState : public CBaseState {
public:
  CDialogBaseState();
  ~CDialogBaseState() override;

  // Builds the dialog from g_DialogParams; false when any part cannot be made (Term then clears what was).
  bool Init(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC) override;
  void Term() override;
  void Reset() override;
  // The controls' step, then RedrawDialog.
  bool Update() override;
  bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) override;
  // The whole picture without running any logic: the screen below, then the dialog.
  bool Redraw() override;
  // Input acts only while interactive and never reaches anything else.
  bool OnKeyDown(uintptr_t wParam, intptr_t lParam) override;
  bool OnMouseMove(uint32_t nKeys, int32_t x, int32_t y) override;
  bool OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) override;
  bool OnLButtonUp(uint32_t nKeys, int32_t x, int32_t y) override;

  virtual bool OnOK() { return true; }
  virtual bool OnCancel() { return true; }
  // The group at the frame sprite's position, depth, visibility and transparency.
  virtual bool PlaceGroup();
  // The screen below unchanged, then the dialog's own objects updated and drawn.
  virtual bool RedrawDialog();
  virtual void SetResult(int32_t nCommand, int32_t nParam);
  virtual bool SetPhase(int32_t nPhase);
  virtual int32_t GetPhase() const { return m_nPhase; }
  virtual bool IsInteractive() const { return m_nPhase == kDialogPhaseInteractive; }
  // The clean frame copied over the shown frame.
  virtual bool RestorePane();
  virtual bool AttachPane(CSprite* pSprite);
  virtual bool RedrawTexts();
  virtual bool Close(int32_t nId);
  virtual CImage* GetPaneImage();
  virtual int32_t GetPaneWidth();
  virtual int32_t GetPaneHeight();
  virtual CSprite* GetFrameSprite();
  virtual int32_t GetFrameX();
  virtual int32_t GetFrameY();
  virtual bool AddButton(int32_t nId, int32_t x, int32_t y, const char* pszImageSet, bool bDisabled,
                         int32_t nCtrlFlags);
  virtual bool DialogSpare() { return true; }
  virtual void PlaceControlOnPane(CKivGuiCtrl* pCtrl);
  virtual void PrepareOpenTransition();
  virtual void PrepareCloseTransition();
  virtual CKivGuiWapRadioCtrl* AddRadio(int32_t nId, int32_t x, int32_t y, int32_t nValue1, int32_t nValue2,
                                        const char* pszImageSet, int32_t nCtrlFlags);
  virtual CKivGuiWapSliderCtrl* AddSlider(int32_t nId, int32_t a, int32_t b, int32_t c, const char* pszImageSet,
                                          int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t d, int32_t e,
                                          int32_t f, int32_t g);
  virtual CSprite* AddSpriteWithImage(int32_t nId, int32_t x, int32_t y, int32_t z, const char* pszImageSet,
                                      int32_t nFrame, const char* pszLogicName);
  virtual CSprite* AddSprite(int32_t nId, int32_t x, int32_t y, int32_t z, const char* pszLogicName);
  virtual void ScreenToPane(int32_t x, int32_t y, int32_t* pX, int32_t* pY);
  virtual void PaneToScreen(int32_t x, int32_t y, int32_t* pX, int32_t* pY);
  virtual const char* GetPaneSetName() const { return "DIALOGS_BASE"; }
  virtual int32_t GetDefaultResultCommand() const { return kDialogResultCommand; }
  // Each dialog creates its own controls here.
  virtual bool BuildControls() { return true; }
  // Each dialog adds its items to the record here.
  virtual void FillParams(DialogParams& record) {}
  virtual bool AddRecordImages();
  virtual bool DrawTexts();
  virtual bool AddRecordButtons();

  CKivWap* GetScene() { return &m_Wap; }
  CKivGuiCtrlList& GetCtrlList() { return m_CtrlList; }
  CDisplayGroup& GetGroup() { return m_Group; }
  // The pane's picture set from now on (a dialog that turns into another kind of panel).
  void SetPaneSet(CImageSet* pSet) { m_pPaneSet = pSet; }
  uint32_t GetOpeningGameTime() const { return m_uOpenGameTime; }

protected:
  CKivWap m_Wap;
  CKivGuiCtrlList m_CtrlList;
  int32_t m_nPhase = kDialogPhaseNone;
  CImageSet* m_pPaneSet = nullptr;
  uint32_t m_uFrameSerial = 0;
  uint32_t m_uOpenGameTime = 0;
  CDisplayGroup m_Group;
  // Set by Close until the dialog has left the interactive phase, so a second button in the same
  // stretch of messages cannot close it again with another id.
  bool m_bCloseRequested = false;

private:
  void ReleaseParts();
  // Draws through the scene when it is complete and not being changed.
  bool CanDraw() const;
};

// The frame sprite's logic: slides or fades the pane in, waits, slides or fades it out, and keeps the group
// on it.
int32_t DialogBaseLogic(CDynamic* pObject);
// The darkening layer's logic: fades the screen below darker while the dialog opens and back when it closes.
int32_t DialogDarkenLogic(CDynamic* pObject);
// A dialog that could not open ends as if its Cancel button had closed it at once: the last button is Cancel and
// the screen that asked gets the result the dialog would have posted (the record's, else the kind's default
// result command, with the record's parameter or Cancel), so nothing waits for a dialog that never came.
void PostUnopenedDialogResult(DialogParams& record);
