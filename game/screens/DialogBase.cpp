// The dialog framework: building from the record, the pane's transitions, the controls and the close protocol.
#include "game/screens/DialogBase.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "Src/core/KivLog.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/FixedMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "Src/runtime/KivGuiCtrlWapSlider.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Page.h"
#include "Src/runtime/PageMgr.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameDrawUtils.h"
#include "game/base/GameFrame.h"
#include "game/base/GameUtils.h"
#include "game/base/LogicTween.h"
#include "game/base/MainWindow.h"
#include "game/screens/Dialogs.h"
#include "game/screens/StateMgr.h"
#include "game/world/SoundCues.h"
#include "platform/window/Window.h"

// Set to 0 by each dialog's Init, to the closing id by Close, and to Cancel by
// PostUnopenedDialogResult. Between a dialog opening and its first close it therefore reads 0.
int32_t g_LastDialogButton = 0;

namespace {

// Slides run this long; a fade and everything else 250 ms; the off-screen point lies this far past the edge.
constexpr int32_t kDialogSlideMs = 400;
// ComputeTransition starts every transition at this length. A fade and any unknown kind keep it, a
// slide replaces it with kDialogSlideMs, and no transition sets it to 0.
constexpr int32_t kDialogDefaultMs = 250;
// A slide's off-screen point is half the pane plus this margin past the visible edge. For a 300
// wide pane with the view's left edge at 0, x = 0 - 150 - 8 = -158, so the pane's right edge sits
// at -8, wholly out of view.
constexpr int32_t kDialogSlideMargin = 8;
// Motion curves of the pane: back ease-out in, back ease-in out.
constexpr int32_t kEaseBackOut = 26;
// These go into the keyframe's nEaseKind through KeyOf. StartPaneTween uses the first for the open
// tween and the second for the close tween.
constexpr int32_t kEaseBackIn = 25;

// The darkening layer: a small black picture stretched over the whole screen.
constexpr const char* kDarkenImageSet = "GAME_DIALOGS_FADES";
// The darkening sprite's picture is scaled by this factor on both axes and held at kDarkenAlpha
// while the dialog is up.
constexpr float kDarkenScale = 46.0f;
constexpr int32_t kDarkenAlpha = 50;
// These fade lengths apply only when the matching transition's nDurationMs is not above 0, for
// example with kDialogNoTransition.
constexpr int32_t kDarkenOpenMs = 150;
constexpr int32_t kDarkenCloseMs = 50;

// The frame logic's own states (the shared tweens use theirs).
enum : int32_t {
  // The frame logic moves through these states in order: Start, WaitOpen, Opened (the open tween's
  // next state), WaitClose, Closed (the close tween's next state), Gone.
  kFrameWaitOpen = 1,
  kFrameOpened = 2,
  kFrameWaitClose = 3,
  kFrameClosed = 4,
  kFrameGone = 5,
};
enum : int32_t {
  // The darkening logic goes from Start to WaitOpen, to Held when its fade-in ends, and to Gone
  // when its fade-out ends.
  kDarkenWaitOpen = 1,
  kDarkenHeld = 2,
  kDarkenGone = 3,
};

// The dialog a logic belongs to rides in two words of its work area.
constexpr int kWordDialogLow = 0;
// The work area words are int32_t, so a pointer needs two of them. The high word stays 0 where
// pointers are 32 bits wide.
constexpr int kWordDialogHigh = 1;

// Splits the dialog pointer into low and high 32-bit halves so each logic can find its dialog
// without a global.
void SetLogicDialog(CLogic* pLogic, CDialogBaseState* pDialog) {
  const auto u = reinterpret_cast<uintptr_t>(pDialog);
  pLogic->m_nWorkB[kWordDialogLow] = static_cast<int32_t>(static_cast<uint32_t>(u & 0xFFFFFFFFu));
  pLogic->m_nWorkB[kWordDialogHigh] = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(u) >> 32));
}

// Rejoins the two halves written by SetLogicDialog. If both words hold 0 the result is null, and
// both logic functions then delete their object as an orphan.
CDialogBaseState* GetLogicDialog(const CLogic* pLogic) {
  const uint64_t u = (static_cast<uint64_t>(static_cast<uint32_t>(pLogic->m_nWorkB[kWordDialogHigh])) << 32) |
                     static_cast<uint32_t>(pLogic->m_nWorkB[kWordDialogLow]);
  return reinterpret_cast<CDialogBaseState*>(static_cast<uintptr_t>(u));
}

// The result and phase commands go through the game window's queue. When there is no window the
// command is dropped and only logged, so the close protocol stalls at that step.
void PostCommand(int32_t nId, int32_t nParam) {
  if (!PostGameCommand(nId, nParam))
    LogPrintf("CDialogBaseState : no window to post command %i to\n", nId);
}

// Marks the object for deletion and hides it at once, so it is not drawn in the frames before the
// manager removes it.
void KillDynamic(CDynamic* p) {
  p->AddWapFlags(kDynFlagDelete);
  p->m_uDrawFlags |= kVisualDrawHidden;
}

// Builds the keyframe from a transition. The alpha ends are copied only for a fade; a slide leaves
// the keyframe's own alpha fields as they are.
LogicKeyframe KeyOf(const DialogTransition& t, int32_t nEase) {
  LogicKeyframe key;
  key.nXFrom = t.nStartX;
  key.nYFrom = t.nStartY;
  key.nXTo = t.nEndX;
  key.nYTo = t.nEndY;
  if (t.bFade != 0) {
    key.nAlphaFrom = t.nStartAlpha;
    key.nAlphaTo = t.nEndAlpha;
  }
  key.nEaseKind = nEase;
  return key;
}

// Starts a pane tween and shows the pane at its first point at once, so no frame shows it anywhere else.
void StartPaneTween(CDynamic* pSprite, const DialogTransition& t, int32_t nEase, int32_t nNextState) {
  pSprite->m_nX = t.nStartX;
  pSprite->m_nY = t.nStartY;
  if (t.bFade != 0) {
    pSprite->m_byTransparency = static_cast<uint8_t>(t.nStartAlpha);
    pSprite->m_uDrawFlags |= kVisualDrawTransparency;
  }
  pSprite->m_uDrawFlags &= ~kVisualDrawHidden;
  // A negative duration is clamped to 0 before it is cast to unsigned, so it cannot wrap to a huge
  // length.
  StartLogicKeyframe(pSprite, KeyOf(t, nEase), g_GameTime, static_cast<uint32_t>(std::max(0, t.nDurationMs)),
                     nNextState);
}

// A transition of kinds 0 to 5 from the pane's size and the visible part of the screen.
void ComputeTransition(DialogTransition* pT, int32_t nKind, bool bOpening, int32_t nCentreX, int32_t nCentreY,
                       int32_t nWidth, int32_t nHeight) {
  *pT = DialogTransition{};
  // Start and end both begin at the centre. A slide then moves only the start (opening) or the end
  // (closing) off screen, so the other end of the tween is always the centre.
  pT->nStartX = pT->nEndX = nCentreX;
  pT->nStartY = pT->nEndY = nCentreY;
  pT->nDurationMs = kDialogDefaultMs;
  int32_t x = nCentreX;
  int32_t y = nCentreY;
  const KivRect& view = g_GameViewRect;
  // For slides, only one axis moves. For example, a top slide of a 200 tall pane with the view's
  // top at 0 gives y = 0 - 100 - 8 = -108, while x stays at the centre.
  switch (nKind) {
    case kDialogSlideLeft:
      x = view.nLeft - nWidth / 2 - kDialogSlideMargin;
      break;
    case kDialogSlideTop:
      y = view.nTop - nHeight / 2 - kDialogSlideMargin;
      break;
    case kDialogSlideBottom:
      y = view.nBottom + nHeight / 2 + kDialogSlideMargin;
      break;
    case kDialogSlideRight:
      x = view.nRight + nWidth / 2 + kDialogSlideMargin;
      break;
    // No motion and a zero duration: the tween lands on the centre in its first step.
    case kDialogNoTransition:
      pT->nDurationMs = 0;
      return;
    // A fade keeps the pane at the centre and only swaps the alpha ends: opening runs 255 to 0,
    // closing 0 to 255, each over kDialogDefaultMs.
    case kDialogFade:
      pT->bFade = 1;
      pT->nStartAlpha = bOpening ? 255 : 0;
      pT->nEndAlpha = bOpening ? 0 : 255;
      return;
    // Unknown kinds keep a 250 ms tween from the centre to the centre.
    default:
      return;
  }
  pT->nDurationMs = kDialogSlideMs;
  // The off-screen point becomes the start when opening and the end when closing.
  if (bOpening) {
    pT->nStartX = x;
    pT->nStartY = y;
  } else {
    pT->nEndX = x;
    pT->nEndY = y;
  }
}

}  // namespace

CDialogBaseState::CDialogBaseState() = default;

// Runs ReleaseParts, so a dialog destroyed by PopState without Term still lets go of its group,
// controls and objects.
CDialogBaseState::~CDialogBaseState() {
  ReleaseParts();
}

// The group is emptied first because it holds the sprites and controls that the next steps delete.
// This method is reached from both Term and the destructor, so the IsValid check keeps a second
// call from clearing an ended scene.
void CDialogBaseState::ReleaseParts() {
  m_Group.Empty();
  m_CtrlList.Reset();
  if (m_Wap.IsValid())
    m_Wap.m_pDynamicMgr->Clear();
  // Ends the sharing: the dialog's own object and tile managers go, the borrowed ones stay.
  m_Wap.Term();
}

bool CDialogBaseState::CanDraw() const {
  return g_Wap.IsValid() && !g_Wap.m_bModeChange && m_Wap.IsValid();
}

bool CDialogBaseState::Init(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC) {
  DialogParams& params = g_DialogParams;
  // 1.
  if (params.bWaitCursor != 0)
    ShowWaitCursor();
  // The arrow cursor comes back before the failure check, so a failed base Init never leaves the
  // wait cursor showing.
  const bool bBase = CBaseState::Init(nType, nParamA, nParamB, nParamC);
  if (params.bWaitCursor != 0)
    ShowArrowCursor();
  if (!bBase)
    return false;
  // 2.
  m_uOpenGameTime = g_GameTime;
  // Clears the previous dialog's button so readers see 0 until this dialog closes.
  g_LastDialogButton = 0;
  // 3.
  if (!m_Wap.InitShared(&g_Wap)) {
    // Without the shared scene there is no object manager for the frame, the controls or the
    // images, so Init stops here.
    LogPrintf("CDialogBaseState::Init : the dialog's scene could not share the game's\n");
    return false;
  }
  m_CtrlList.Init();
  // 4.
  if (params.szPaneSet[0] == '\0')
    std::strncpy(params.szPaneSet, GetPaneSetName(), sizeof(params.szPaneSet) - 1);
  // With both frames at 0, the shown frame becomes 1. RestorePane then copies frame 0 over frame
  // 1; with equal frames it would refuse because both would be the same image.
  if (params.nCleanFrame == 0 && params.nPaneFrame == 0)
    params.nPaneFrame = 1;
  if (params.nResultCommand == 0)
    params.nResultCommand = GetDefaultResultCommand();
  // 5.
  FillParams(params);
  // 6.
  m_pPaneSet = m_Wap.m_pImageMgr->FindImageSet(params.szPaneSet);
  // The lookup comes after FillParams, so a dialog's FillParams can still replace the pane set
  // named by the default above.
  if (m_pPaneSet == nullptr) {
    LogPrintf("CDialogBaseState::Init : no pane \"%s\"\n", params.szPaneSet);
    return false;
  }
  // 7.
  CSprite* pFrame = m_Wap.m_pDynamicMgr->CreateSpriteWithLogicName("DialogBaseLogic", kDialogFrameSpriteId,
                                                                   params.nCentreX, params.nCentreY, kDialogFrameZ, 0);
  if (pFrame == nullptr || pFrame->m_pLogic == nullptr) {
    LogPrintf("CDialogBaseState::Init : the frame sprite could not be made\n");
    return false;
  }
  // The frame stays hidden until its logic starts the open tween, so the pane never shows at the
  // centre before it slides in.
  pFrame->m_uDrawFlags |= kVisualDrawHidden;
  // Only the serial is kept. GetFrameSprite looks the sprite up each time, so once the sprite is
  // deleted every frame query returns null or -1.
  m_uFrameSerial = pFrame->GetSerial();
  SetLogicDialog(pFrame->m_pLogic, this);
  // The pane must be attached before the controls are built. PaneToScreen and GetPaneWidth read
  // the pane image through the frame.
  if (!AttachPane(pFrame))
    return false;
  // 8.
  if (params.bDarken != 0) {
    // The darkening sprite is created at 0,0; its logic sets its picture, scale and position on
    // its first step.
    CSprite* pDarken = m_Wap.m_pDynamicMgr->CreateSpriteWithLogicName("DialogDarkenLogic", kDialogDarkenSpriteId, 0, 0,
                                                                      kDialogDarkenZ, 0);
    if (pDarken == nullptr || pDarken->m_pLogic == nullptr) {
      LogPrintf("CDialogBaseState::Init : the darkening sprite could not be made\n");
      return false;
    }
    SetLogicDialog(pDarken->m_pLogic, this);
  }
  // 9. - 10.
  if (!BuildControls())
    return false;
  // Buttons come after BuildControls, and their failure only logs. A record button whose picture
  // set is absent leaves the dialog open without it.
  AddRecordButtons();
  // 11.
  if (params.bRestorePaneFirst != 0)
    RestorePane();
  // 12.
  PrepareOpenTransition();
  // Both transitions are computed now, from the pane's size at open, so the closing slide uses the
  // same distances as the opening one.
  PrepareCloseTransition();
  // 13.
  for (int32_t i = 0; i < params.nTextCount && i < kDialogMaxTexts; ++i) {
    DialogTextItem& item = params.texts[i];
    if (item.nStylePreset != 0)
      ApplyTextStylePreset(item.nStylePreset, &item.layout);
    if (item.szText[0] == '\0' && item.szKey[0] != '\0')
      GetLocalizedText(kMissingKifText, item.szText, sizeof(item.szText), item.szKey);
  }
  // 14. - 15.
  AddRecordImages();
  // Texts are drawn after RestorePane (when the record asks for it first) into the pane image
  // itself, so they travel with the pane during slides and fades.
  DrawTexts();
  // 16.
  m_Group.PlaceAtSprite(pFrame);
  m_CtrlList.Update();
  // One update places the group's sprites and controls before the first frame is drawn.
  m_Wap.m_pDynamicMgr->Update(true);
  // 17.
  SetPhase(kDialogPhaseOpening);
  // The phase is now Opening; the frame logic sees this on its next step and starts the open
  // tween.
  return true;
}

void CDialogBaseState::Term() {
  // Parts go first, while the base state is still intact; Reset then returns the fields to their
  // defaults.
  ReleaseParts();
  CBaseState::Term();
  Reset();
}

void CDialogBaseState::Reset() {
  m_CtrlList.Clear();
  m_nPhase = kDialogPhaseNone;
  m_pPaneSet = nullptr;
  m_uFrameSerial = 0;
  m_uOpenGameTime = 0;
  // Clearing the flag lets a reused dialog object be closed again.
  m_bCloseRequested = false;
  CBaseState::Reset();
}

bool CDialogBaseState::Update() {
  m_CtrlList.Update();
  // Only the dialog's own objects step from here. RedrawDialog draws the game's objects without
  // updating them, so the screen below stays frozen.
  RedrawDialog();
  return true;
}

bool CDialogBaseState::OnCommand(int32_t, int32_t nId, intptr_t lParam) {
  const auto nParam = static_cast<int32_t>(lParam);
  switch (nId) {
    // These ids close the dialog without calling OnOK or OnCancel.
    case 53101:
    case 53106:
    case 53107:
    case 53111:
    case 53112:
    case 53113:
    case 53114:
    case 53115:
    case 53117:
      Close(nId);
      return true;
    case 53104:
    case 53124:
      // OnOK runs before Close, so a dialog can call SetResult there, and Close then keeps that
      // nonzero parameter.
      OnOK();
      Close(nId);
      return true;
    case 53105:
      OnCancel();
      Close(nId);
      return true;
    // The last step of closing. It posts the result, moves g_GameTime back to its value at open so
    // the screen below resumes where it froze, then pops.
    case kCmdDialogFinished: {
      PostCommand(g_DialogParams.nResultCommand, g_DialogParams.nResultParam);
      if (m_uOpenGameTime != 0)
        g_GameTime = m_uOpenGameTime;
      // The pop destroys this dialog: nothing of it may be touched after.
      g_StateMgr.PopState();
      return true;
    }
    case kCmdDialogSetPhase:
      // This is how the frame logic reports that the open or close tween has ended; a phase of
      // Closed triggers kCmdDialogFinished.
      SetPhase(nParam);
      return true;
    case kCmdDialogClose:
      // A close request that arrives before the dialog is interactive is dropped.
      if (IsInteractive())
        SetPhase(kDialogPhaseClosing);
      return true;
    default:
      return false;
  }
}

bool CDialogBaseState::Redraw() {
  if (!CanDraw())
    return false;
  // The full picture: render passes, the background page, the game's objects, then the dialog's
  // objects on top, with no logic run.
  g_Wap.RunRenderPasses();
  if (!g_Wap.BeginDrawing())
    return false;
  if (CVirtPage* pBackground = g_Wap.m_pPageMgr->m_pBackgroundPage)
    pBackground->Draw();
  g_Wap.m_pDynamicMgr->Draw(g_Wap.m_pPageMgr->m_pScreenPage);
  m_Wap.m_pDynamicMgr->Draw(g_Wap.m_pPageMgr->m_pScreenPage);
  return g_Wap.EndDrawing();
}

bool CDialogBaseState::RedrawDialog() {
  if (!CanDraw())
    return false;
  const bool bBegun = g_Wap.BeginDrawing();
  CVirtPage* pScreen = g_Wap.m_pPageMgr->m_pScreenPage;
  CVirtPage* pBackground = g_Wap.m_pPageMgr->m_pBackgroundPage;
  // The page first, as every frame of the scene draws it: the tiles go over it.
  if (bBegun && pBackground != nullptr)
    pBackground->Draw();
  // The fixed layer is drawn and flushed even when BeginDrawing failed.
  g_Wap.m_pFixedMgr->DrawAndFlush(pScreen, pBackground);
  if (bBegun)
    g_Wap.m_pDynamicMgr->Draw(pScreen);
  // The dialog's objects update even when drawing could not begin, so tweens and the close
  // protocol keep moving on frames that cannot draw.
  m_Wap.m_pDynamicMgr->Update(true);
  if (!bBegun) {
    // A failed begin still leaves the drawing state idle for the next frame.
    g_Wap.m_nDrawingState = kWapDrawIdle;
    return false;
  }
  m_Wap.m_pDynamicMgr->Draw(pScreen);
  return g_Wap.EndDrawing();
}

bool CDialogBaseState::OnKeyDown(uintptr_t wParam, intptr_t) {
  // Keys are taken, but do nothing, while opening or closing; true keeps them from the screen
  // below.
  if (!IsInteractive())
    return true;
  // Escape acts as Cancel and Enter as OK unless the record disables that key.
  if (wParam == static_cast<uintptr_t>(plat::VK_ESCAPE) && g_DialogParams.bNoEscape == 0)
    OnCommand(0, kDialogButtonCancel, 0);
  else if (wParam == static_cast<uintptr_t>(plat::VK_RETURN) && g_DialogParams.bNoEnter == 0)
    OnCommand(0, kDialogButtonOk, 0);
  return true;
}

bool CDialogBaseState::OnMouseMove(uint32_t nKeys, int32_t x, int32_t y) {
  // Mouse input reaches the controls only while interactive; returning true always keeps it from
  // the screen below.
  if (IsInteractive())
    m_CtrlList.OnMouseMove(nKeys, x, y);
  return true;
}

bool CDialogBaseState::OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) {
  if (IsInteractive())
    m_CtrlList.OnLButtonDown(nKeys, x, y);
  return true;
}

bool CDialogBaseState::OnLButtonUp(uint32_t nKeys, int32_t x, int32_t y) {
  if (IsInteractive())
    m_CtrlList.OnLButtonUp(nKeys, x, y);
  return true;
}

bool CDialogBaseState::PlaceGroup() {
  CSprite* pFrame = GetFrameSprite();
  if (pFrame == nullptr)
    return false;
  // Moves every grouped sprite and control to its offset from the frame sprite's current place;
  // the frame logic calls this each step.
  m_Group.PlaceAtSprite(pFrame);
  return true;
}

void CDialogBaseState::SetResult(int32_t nCommand, int32_t nParam) {
  g_DialogParams.nResultCommand = nCommand;
  g_DialogParams.nResultParam = nParam;
}

bool CDialogBaseState::SetPhase(int32_t nPhase) {
  // Setting the current phase again does nothing, so Closed can post kCmdDialogFinished only once.
  if (nPhase == m_nPhase)
    return true;
  // Only phases 1 to 4 are accepted; None and anything past Closed return false.
  if (nPhase < kDialogPhaseOpening || nPhase > kDialogPhaseClosed)
    return false;
  if (nPhase == kDialogPhaseClosed)
    PostCommand(kCmdDialogFinished, 0);
  m_nPhase = nPhase;
  return true;
}

bool CDialogBaseState::RestorePane() {
  if (m_pPaneSet == nullptr)
    return false;
  // Copying the clean frame over the shown one wipes the texts drawn earlier. It refuses when
  // either frame is absent or both are the same image.
  CImage* pClean = m_pPaneSet->GetImage(g_DialogParams.nCleanFrame);
  CImage* pShown = m_pPaneSet->GetImage(g_DialogParams.nPaneFrame);
  if (pClean == nullptr || pShown == nullptr || pClean == pShown)
    return false;
  return CopyImage(pShown, pClean);
}

bool CDialogBaseState::AttachPane(CSprite* pSprite) {
  if (pSprite == nullptr || m_pPaneSet == nullptr)
    return false;
  pSprite->SetImageSet(m_pPaneSet, g_DialogParams.nPaneFrame);
  return true;
}

bool CDialogBaseState::RedrawTexts() {
  // Restore, re-apply the presets, then draw, so new texts never stack on old ones; keys are not
  // looked up again here.
  RestorePane();
  for (int32_t i = 0; i < g_DialogParams.nTextCount && i < kDialogMaxTexts; ++i) {
    DialogTextItem& item = g_DialogParams.texts[i];
    if (item.nStylePreset != 0)
      ApplyTextStylePreset(item.nStylePreset, &item.layout);
  }
  return DrawTexts();
}

bool CDialogBaseState::Close(int32_t nId) {
  // The first close wins. Later buttons, and any button outside the interactive phase, are ignored
  // and return false.
  if (!IsInteractive() || m_bCloseRequested)
    return false;
  m_bCloseRequested = true;
  g_LastDialogButton = nId;
  // The button id becomes the result parameter only when nothing set one before. For example, OnOK
  // calling SetResult(x, 7) keeps 7; otherwise a close by 53105 posts 53105.
  if (g_DialogParams.nResultParam == 0)
    g_DialogParams.nResultParam = nId;
  // The phase changes when this command is handled: OnCommand sets Closing, the frame logic starts
  // the close tween, its end posts Closed, and SetPhase posts kCmdDialogFinished, which posts the
  // result and pops.
  PostCommand(kCmdDialogClose, 0);
  return true;
}

CImage* CDialogBaseState::GetPaneImage() {
  return m_pPaneSet != nullptr ? m_pPaneSet->GetImage(g_DialogParams.nPaneFrame) : nullptr;
}

int32_t CDialogBaseState::GetPaneWidth() {
  CImage* pImage = GetPaneImage();
  // The image is loaded when its width is not yet known, so the size is right before the first
  // draw; with no pane the result is 0.
  if (pImage != nullptr && pImage->m_nWidth <= 0)
    pImage->Load();
  return pImage != nullptr ? pImage->m_nWidth : 0;
}

int32_t CDialogBaseState::GetPaneHeight() {
  CImage* pImage = GetPaneImage();
  if (pImage != nullptr && pImage->m_nHeight <= 0)
    pImage->Load();
  return pImage != nullptr ? pImage->m_nHeight : 0;
}

CSprite* CDialogBaseState::GetFrameSprite() {
  if (m_uFrameSerial == 0 || !m_Wap.IsValid())
    return nullptr;
  return m_Wap.m_pDynamicMgr->FindSpriteBySerial(m_uFrameSerial);
}

int32_t CDialogBaseState::GetFrameX() {
  CSprite* pFrame = GetFrameSprite();
  // Gives -1 when the frame sprite is gone.
  return pFrame != nullptr ? pFrame->m_nX : -1;
}

int32_t CDialogBaseState::GetFrameY() {
  CSprite* pFrame = GetFrameSprite();
  return pFrame != nullptr ? pFrame->m_nY : -1;
}

bool CDialogBaseState::AddButton(int32_t nId, int32_t x, int32_t y, const char* pszImageSet, bool bDisabled,
                                 int32_t nCtrlFlags) {
  if (pszImageSet == nullptr)
    return false;
  int32_t sx = x;
  int32_t sy = y;
  // The pane coordinates become screen ones; if there is no frame or pane they stay as given,
  // since sx and sy were pre-filled.
  PaneToScreen(x, y, &sx, &sy);
  // Each button gets the invisible flag added to the record's flags, and a disabled one is also
  // made inert.
  uint32_t uFlags = static_cast<uint32_t>(nCtrlFlags) | kKivGuiInvisible;
  if (bDisabled)
    uFlags |= kKivGuiInert;
  CKivGuiWapButtonCtrl* pButton =
      AddMainWindowButton(m_CtrlList, &m_Wap, nId, nId, sx, sy, kDialogControlZ, pszImageSet, uFlags);
  if (pButton == nullptr) {
    LogPrintf("CDialogBaseState::AddButton : no button \"%s\"\n", pszImageSet);
    return false;
  }
  // The group offset is relative to the frame, and the button stands kDialogControlGroupZ above
  // it.
  m_Group.AddGuiButton(pButton, sx - GetFrameX(), sy - GetFrameY(), kDialogControlGroupZ);
  return true;
}

void CDialogBaseState::PlaceControlOnPane(CKivGuiCtrl* pCtrl) {
  if (pCtrl == nullptr)
    return;
  // The control's current centre is read as a pane point, so calling this twice on one control
  // moves it twice.
  int32_t sx = pCtrl->m_nCentreX;
  int32_t sy = pCtrl->m_nCentreY;
  PaneToScreen(pCtrl->m_nCentreX, pCtrl->m_nCentreY, &sx, &sy);
  pCtrl->SetCentre(sx, sy, true);
}

void CDialogBaseState::PrepareOpenTransition() {
  // A given transition keeps the record's values exactly as the dialog wrote them.
  if (g_DialogParams.nOpenKind == kDialogGivenTransition)
    return;
  ComputeTransition(&g_DialogParams.open, g_DialogParams.nOpenKind, true, g_DialogParams.nCentreX,
                    g_DialogParams.nCentreY, GetPaneWidth(), GetPaneHeight());
}

void CDialogBaseState::PrepareCloseTransition() {
  if (g_DialogParams.nCloseKind == kDialogGivenTransition)
    return;
  ComputeTransition(&g_DialogParams.close, g_DialogParams.nCloseKind, false, g_DialogParams.nCentreX,
                    g_DialogParams.nCentreY, GetPaneWidth(), GetPaneHeight());
}

CKivGuiWapRadioCtrl* CDialogBaseState::AddRadio(int32_t nId, int32_t x, int32_t y, int32_t nValue1, int32_t nValue2,
                                                const char* pszImageSet, int32_t nCtrlFlags) {
  // An id of 0 or no picture set is refused before anything is allocated.
  if (nId == 0 || pszImageSet == nullptr)
    return nullptr;
  int32_t sx = x;
  int32_t sy = y;
  PaneToScreen(x, y, &sx, &sy);
  auto* pRadio = new (std::nothrow) CKivGuiWapRadioCtrl();
  if (pRadio == nullptr)
    return nullptr;
  if (!pRadio->CreateWithSetName(nId, sx, sy, kDialogControlZ, nValue1, nValue2, &m_Wap, pszImageSet,
                                 static_cast<uint32_t>(nCtrlFlags))) {
    delete pRadio;
    return nullptr;
  }
  pRadio->SetWindow(GameMainWindow());
  // When the list will not take the radio it is ended and deleted here, so a null result never
  // leaves a half-made control.
  if (!m_CtrlList.AddCtrl(pRadio)) {
    pRadio->Term();
    delete pRadio;
    return nullptr;
  }
  m_Group.AddGuiRadio(pRadio, sx - GetFrameX(), sy - GetFrameY());
  return pRadio;
}

CKivGuiWapSliderCtrl* CDialogBaseState::AddSlider(int32_t nId, int32_t a, int32_t b, int32_t c, const char* pszImageSet,
                                                  int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t d, int32_t e,
                                                  int32_t f, int32_t g) {
  if (nId == 0 || pszImageSet == nullptr)
    return nullptr;
  int32_t sx1 = x1, sy1 = y1, sx2 = x2, sy2 = y2;
  PaneToScreen(x1, y1, &sx1, &sy1);
  // Both ends of the track are converted, since the track is given as two pane points.
  PaneToScreen(x2, y2, &sx2, &sy2);
  auto* pSlider = new (std::nothrow) CKivGuiWapSliderCtrl();
  if (pSlider == nullptr)
    return nullptr;
  if (!pSlider->CreateWithSetName(nId, a, b, c, &m_Wap, pszImageSet, sx1, sy1, sx2, sy2, d, e, f, kDialogControlZ,
                                  GameMainWindow(), 0, static_cast<uint32_t>(g))) {
    delete pSlider;
    return nullptr;
  }
  pSlider->SetWindow(GameMainWindow());
  if (!m_CtrlList.AddCtrl(pSlider)) {
    pSlider->Term();
    delete pSlider;
    return nullptr;
  }
  // The group places a slider by its centre, so its offset is the centre's: the track's start would put the
  // knob half a track to the left of the pane's picture of it.
  m_Group.AddGuiSlider(pSlider, pSlider->m_nCentreX - GetFrameX(), pSlider->m_nCentreY - GetFrameY());
  return pSlider;
}

CSprite* CDialogBaseState::AddSpriteWithImage(int32_t nId, int32_t x, int32_t y, int32_t z, const char* pszImageSet,
                                              int32_t nFrame, const char* pszLogicName) {
  // The picture is set only when the sprite was made and a set name is given; a null name leaves
  // the sprite without one.
  CSprite* pSprite = AddSprite(nId, x, y, z, pszLogicName);
  if (pSprite != nullptr && pszImageSet != nullptr)
    pSprite->SetImageSetByName(pszImageSet, nFrame);
  return pSprite;
}

CSprite* CDialogBaseState::AddSprite(int32_t nId, int32_t x, int32_t y, int32_t z, const char* pszLogicName) {
  if (pszLogicName == nullptr || !m_Wap.IsValid())
    return nullptr;
  int32_t sx = x;
  int32_t sy = y;
  PaneToScreen(x, y, &sx, &sy);
  CSprite* pSprite = m_Wap.m_pDynamicMgr->CreateSpriteWithLogicName(pszLogicName, nId, sx, sy, z, 0);
  if (pSprite == nullptr)
    return nullptr;
  // The group's depth is relative to the frame: an image at 2002 stands 2002 - 2001 = 1 above it.
  m_Group.AddSprite(pSprite, sx - GetFrameX(), sy - GetFrameY(), z - kDialogFrameZ, true, true);
  return pSprite;
}

void CDialogBaseState::ScreenToPane(int32_t x, int32_t y, int32_t* pX, int32_t* pY) {
  CSprite* pFrame = GetFrameSprite();
  CImage* pPane = GetPaneImage();
  if (pFrame == nullptr || pPane == nullptr)
    return;
  // The pane is loaded so its centre is known. With no frame or pane the outputs are left
  // untouched.
  if (pPane->m_nWidth <= 0)
    pPane->Load();
  *pX = pPane->m_nCentreX + x - pFrame->m_nX;
  *pY = pPane->m_nCentreY + y - pFrame->m_nY;
}

// The inverse of ScreenToPane. With the frame at (400,300) and the pane's centre at (150,100), the
// pane point (10,20) becomes (400 + 10 - 150, 300 + 20 - 100) = (260,220).
void CDialogBaseState::PaneToScreen(int32_t x, int32_t y, int32_t* pX, int32_t* pY) {
  CSprite* pFrame = GetFrameSprite();
  CImage* pPane = GetPaneImage();
  if (pFrame == nullptr || pPane == nullptr)
    return;
  if (pPane->m_nWidth <= 0)
    pPane->Load();
  *pX = pFrame->m_nX + x - pPane->m_nCentreX;
  *pY = pFrame->m_nY + y - pPane->m_nCentreY;
}

// Each record image becomes a sprite with the DoNothing logic at image depth. A failed image makes
// the result false, but the rest are still added.
bool CDialogBaseState::AddRecordImages() {
  bool bAll = true;
  for (int32_t i = 0; i < g_DialogParams.nImageCount && i < kDialogMaxImages; ++i) {
    const DialogImageItem& item = g_DialogParams.images[i];
    if (AddSpriteWithImage(kDialogImageSpriteId, item.x, item.y, kDialogImageZ, item.szImageSet, item.nFrame,
                           "DoNothing") == nullptr)
      bAll = false;
  }
  return bAll;
}

bool CDialogBaseState::DrawTexts() {
  CImage* pPane = GetPaneImage();
  if (pPane == nullptr)
    return false;
  // Texts are drawn into the pane's pixels, so the pane is loaded first when it has no texture.
  if (pPane->GetTexture() == nullptr)
    pPane->Load();
  bool bAll = true;
  for (int32_t i = 0; i < g_DialogParams.nTextCount && i < kDialogMaxTexts; ++i) {
    DialogTextItem& item = g_DialogParams.texts[i];
    if (item.nStylePreset != 0)
      item.layout.m_nFlags = item.nLayoutFlags;
    GameTextLayout layout;
    layout.m_Text = item.layout;
    layout.m_rc = item.rc;
    // A render-to-image text keeps its outline: the game's text drawing takes the outline from the render
    // parameters.
    if (item.bRenderToImage != 0 && pPane->GetTexture() != nullptr && pPane->m_nWidth > 0 && pPane->m_nHeight > 0) {
      item.render.uDraw = 1;
      layout.m_dOutlineWidth = item.render.dWidth;
      layout.m_uOutlineColor = static_cast<uint32_t>(item.render.nColor);
      layout.m_uOutlineOpacity = item.render.uAlpha1;
    }
    // A text marked to fit that would leave its rectangle (wrapped past its edge, cut at its top) is drawn smaller
    // until it fits; the record keeps the size it was given. Without the fonts to measure it the text stays as set.
    KivRect rcBounds{};
    // Shrinking happens only when the first measuring draw succeeds and the text does not fit. The
    // item's own size stays unchanged for the next redraw.
    if (item.bShrinkToFit != 0 && DrawTextWithLayout(layout, nullptr, item.szText, &rcBounds) &&
        !TextFitsInRect(layout, item.szText, layout.m_rc)) {
      ShrinkTextToFit(&layout, item.szText, kShrinkTextStep);
    }
    if (!DrawTextInImage(item.szText, pPane, layout))
      bAll = false;
  }
  return bAll;
}

bool CDialogBaseState::AddRecordButtons() {
  bool bAll = true;
  for (int32_t i = 0; i < g_DialogParams.nButtonCount && i < kDialogMaxButtons; ++i) {
    const DialogButtonItem& item = g_DialogParams.buttons[i];
    // Each record button is added with its command as its id; one failure makes the result false
    // but does not stop the rest.
    if (!AddButton(item.nCommand, item.x, item.y, item.szImageSet, item.bDisabled != 0, item.nCtrlFlags))
      bAll = false;
  }
  return bAll;
}

int32_t DialogBaseLogic(CDynamic* pObject) {
  CLogic* pLogic = pObject->m_pLogic;
  CDialogBaseState* pDialog = GetLogicDialog(pLogic);
  if (pDialog == nullptr) {
    KillDynamic(pObject);
    return 1;
  }
  // While a tween runs, the state machine waits and the group follows the pane each step.
  if (RunLogicTween(pObject)) {
    pDialog->PlaceGroup();
    return 1;
  }
  const DialogParams& params = g_DialogParams;
  switch (pLogic->m_nState) {
    case kLogicStateStart:
      // Hidden until the dialog reaches the Opening phase.
      pObject->m_uDrawFlags |= kVisualDrawHidden;
      pLogic->m_nState = kFrameWaitOpen;
      break;
    case kFrameWaitOpen:
      if (pDialog->GetPhase() == kDialogPhaseOpening) {
        // The tween starts and is stepped at once, so the pane appears at its first point in this
        // very frame.
        StartPaneTween(pObject, params.open, kEaseBackOut, kFrameOpened);
        PlayDialogOpenSound();
        RunLogicTween(pObject);
      }
      break;
    case kFrameOpened:
      pLogic->m_nState = kFrameWaitClose;
      // The open tween has ended; the dialog turns interactive through the command queue.
      PostCommand(kCmdDialogSetPhase, kDialogPhaseInteractive);
      break;
    case kFrameWaitClose:
      // Shown on every step while waiting, in case the open tween left the pane hidden.
      pObject->m_uDrawFlags &= ~kVisualDrawHidden;
      if (pDialog->GetPhase() == kDialogPhaseClosing) {
        StartPaneTween(pObject, params.close, kEaseBackIn, kFrameClosed);
        PlayDialogCloseSound();
        RunLogicTween(pObject);
      }
      break;
    case kFrameClosed:
      pLogic->m_nState = kFrameGone;
      // The close tween has ended: the Closed phase is posted, the group is placed a last time,
      // and the frame is deleted.
      PostCommand(kCmdDialogSetPhase, kDialogPhaseClosed);
      pDialog->PlaceGroup();
      KillDynamic(pObject);
      return 1;
    default:
      break;
  }
  pDialog->PlaceGroup();
  return 1;
}

int32_t DialogDarkenLogic(CDynamic* pObject) {
  CLogic* pLogic = pObject->m_pLogic;
  CDialogBaseState* pDialog = GetLogicDialog(pLogic);
  if (pDialog == nullptr) {
    KillDynamic(pObject);
    return 1;
  }
  if (RunLogicTween(pObject))
    return 1;
  const DialogParams& params = g_DialogParams;
  switch (pLogic->m_nState) {
    case kLogicStateStart:
      // Only a sprite gets the darkening picture; any other object keeps its look.
      if (auto* pSprite = dynamic_cast<CSprite*>(pObject))
        pSprite->SetImageSetByName(kDarkenImageSet, 1);
      pObject->m_uDrawFlags |= kVisualDrawHidden;
      pObject->m_fScaleX = kDarkenScale;
      pObject->m_fScaleY = kDarkenScale;
      pObject->m_nX = 512;
      pObject->m_nY = 384;
      pLogic->m_nState = kDarkenWaitOpen;
      break;
    case kDarkenWaitOpen:
      // Starts with the Opening phase or any later one and follows the pane's open length; with no
      // transition, 150 ms applies.
      if (pDialog->GetPhase() >= kDialogPhaseOpening) {
        const int32_t nMs = params.open.nDurationMs > 0 ? params.open.nDurationMs : kDarkenOpenMs;
        StartLogicFadeIn(pObject, g_GameTime, static_cast<uint32_t>(nMs), kDarkenHeld, kDarkenAlpha);
        RunLogicTween(pObject);
      }
      break;
    case kDarkenHeld:
      // The alpha and visibility are set again on every held step, so nothing else can leave the
      // layer lighter or hidden.
      pObject->m_byTransparency = kDarkenAlpha;
      pObject->m_uDrawFlags |= kVisualDrawTransparency;
      pObject->m_uDrawFlags &= ~kVisualDrawHidden;
      // The fade-out starts as soon as the phase reaches Closing and lasts as long as the pane's
      // close tween, or 50 ms when that is 0.
      if (pDialog->GetPhase() >= kDialogPhaseClosing) {
        const int32_t nMs = params.close.nDurationMs > 0 ? params.close.nDurationMs : kDarkenCloseMs;
        StartLogicFadeOut(pObject, g_GameTime, static_cast<uint32_t>(nMs), kDarkenGone, kDarkenAlpha);
        RunLogicTween(pObject);
      }
      break;
    case kDarkenGone:
      KillDynamic(pObject);
      break;
    default:
      break;
  }
  return 1;
}

void PostUnopenedDialogResult(DialogParams& record) {
  if (record.nResultCommand == 0) {
    // A temporary dialog of the kind is made only to ask for its default result command. It is
    // never initialised and is destroyed when this block ends.
    const std::unique_ptr<CDialogBaseState> pDialog(CreateDialogState(record.nKind));
    record.nResultCommand = pDialog != nullptr ? pDialog->GetDefaultResultCommand() : kDialogResultCommand;
  }
  if (record.nResultParam == 0)
    record.nResultParam = kDialogButtonCancel;
  g_LastDialogButton = kDialogButtonCancel;
  PostCommand(record.nResultCommand, record.nResultParam);
}
