// The running animation program of a sprite: starting, stepping commands, waits, end conditions and sounds.
#include "Src/runtime/AniProg.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "Src/core/KivClassNames.h"
#include "Src/core/KivIntRange.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/SoundMgr.h"
#include "Src/runtime/Sprite.h"

CAniProg::~CAniProg() {
  SetAni(nullptr);
}

const CKivString* CAniProg::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CAniProg);
}

// The new animation gains its reference before the old one loses it, so setting the animation
// already held never lets its count drop to zero in between.
void CAniProg::SetAni(CAni* pAni) {
  if (pAni != nullptr)
    pAni->AddRef();
  if (m_pAni != nullptr)
    m_pAni->Release();
  m_pAni = pAni;
}

void CAniProg::Term() {
  m_pOwner = nullptr;
  SetAni(nullptr);
  m_pCmd = nullptr;
}

void CAniProg::Setup(CSprite* pOwner, bool bReportOnce) {
  m_pOwner = pOwner;
  SetAni(nullptr);
  m_pCmd = nullptr;
  m_nCmdIndex = 0;
  m_fSpeed = 1.0f;
  m_bStopped = true;
  m_bDelayInMs = true;
  m_bReportOnce = bReportOnce;
}

// Unlike Restart, the speed comes from the animation and any pending wait is cleared.
void CAniProg::Start(CAni* pAni) {
  // Without a first command there is no value to start from: the program stays stopped with no animation.
  if (pAni == nullptr || pAni->GetCommandCount() == 0) {
    SetAni(nullptr);
    m_pCmd = nullptr;
    m_bStopped = true;
    return;
  }
  SetAni(pAni);
  m_nCmdIndex = 0;
  m_pCmd = pAni->GetCommand(0);
  m_uDelay = 0;
  m_bStopped = false;
  m_nValue = m_pCmd->m_nValue;
  m_nPrevValue = m_nValue;
  m_fSpeed = pAni->m_fSpeed;
}

// Does nothing without commands. The speed goes back to 1.0, and the wait is kept unless asked
// otherwise; kAniEndRestart passes false, so the wait the last command just set still runs before
// the first command.
void CAniProg::Restart(bool bResetDelay) {
  if (m_pAni == nullptr || m_pAni->GetCommandCount() == 0)
    return;
  m_nCmdIndex = 0;
  m_pCmd = m_pAni->GetCommand(0);
  m_bStopped = false;
  m_fSpeed = 1.0f;
  m_nValue = m_pCmd->m_nValue;
  m_nPrevValue = m_nValue;
  if (bResetDelay)
    m_uDelay = 0;
}

// A stop command holds the program where it is. Past the last command the index wraps, e.g. with 3
// commands, index 2 moves to 0, and the old value becomes the previous one.
void CAniProg::NextCommand() {
  if (m_pAni == nullptr || m_pCmd == nullptr || m_pCmd->m_nEndCond == kAniEndStop)
    return;
  ++m_nCmdIndex;
  if (m_nCmdIndex >= m_pAni->GetCommandCount())
    m_nCmdIndex = 0;
  m_pCmd = m_pAni->GetCommand(m_nCmdIndex);
  m_nPrevValue = m_nValue;
  m_nValue = m_pCmd->m_nValue;
}

// An index out of range falls back to 0, so kAniEndGotoSecond on a one-command animation goes back
// to command 0. The wait that the current command just set is cleared.
void CAniProg::GotoCommand(int32_t nIndex) {
  if (m_pAni == nullptr || m_pAni->GetCommandCount() == 0)
    return;
  if (nIndex < 0 || nIndex >= m_pAni->GetCommandCount())
    nIndex = 0;
  m_nCmdIndex = nIndex;
  m_pCmd = m_pAni->GetCommand(nIndex);
  m_bStopped = false;
  m_uDelay = 0;
  m_nPrevValue = m_nValue;
  m_nValue = m_pCmd->m_nValue;
}

// Uses the owner unchecked; it is reached only from Update, which returns early without an owner.
bool CAniProg::FrameMatches(int32_t nFrame) const {
  return m_pOwner->GetFrame() == nFrame;
}

// Frame conditions advance only when the sprite shows the target frame, otherwise the same command
// runs again on the next Update; e.g. with an image set from 0 to 5, kAniEndAtLastMinus1 advances
// at frame 4. Without an image set, the first/last conditions never advance.
void CAniProg::ApplyEndCondition() {
  const CImageSet* pSet = m_pOwner->GetImageSet();
  switch (m_pCmd->m_nEndCond) {
    case kAniEndGoOn:
      NextCommand();
      break;
    case kAniEndAtFrame:
      if (FrameMatches(m_pCmd->m_nFrameArg))
        NextCommand();
      break;
    case kAniEndAtFirst:
      if (pSet != nullptr && FrameMatches(pSet->GetFirst()))
        NextCommand();
      break;
    case kAniEndAtLast:
      if (pSet != nullptr && FrameMatches(pSet->GetLast()))
        NextCommand();
      break;
    case kAniEndAtFirstPlus1:
      if (pSet != nullptr && FrameMatches(pSet->GetFirst() + 1))
        NextCommand();
      break;
    case kAniEndAtLastMinus1:
      if (pSet != nullptr && FrameMatches(pSet->GetLast() - 1))
        NextCommand();
      break;
    case kAniEndStay:
      break;
    case kAniEndGotoSecond:
      GotoCommand(1);
      break;
    case kAniEndRestart:
      Restart(false);
      break;
    case kAniEndStop:
      m_bStopped = true;
      break;
    default:
      break;
  }
}

int32_t CAniProg::Update() {
  if (m_pAni == nullptr || m_pCmd == nullptr || m_pOwner == nullptr)
    return -1;
  // A wait in updates loses one per call; a wait in milliseconds loses g_WapFrameDelta. E.g. 50 ms
  // with a delta of 22: 28 left, then 6 left, then 22 is not below 6, so the wait ends and this
  // call steps.
  if (m_uDelay > 0) {
    if (!m_bDelayInMs) {
      --m_uDelay;
      return m_nPrevValue;
    }
    if (g_WapFrameDelta < m_uDelay) {
      m_uDelay -= g_WapFrameDelta;
      return m_nPrevValue;
    }
    m_uDelay = 0;
  }
  // Saved before the step so that, while the next wait runs, the value of the command just
  // executed is what gets reported.
  m_nPrevValue = m_nValue;
  if (m_bStopped)
    return m_nValue;

  CSprite* pSprite = m_pOwner;
  const CAniCmd* pCmd = m_pCmd;
  switch (pCmd->m_nFrameOp) {
    case kAniFrameNext:
      pSprite->NextFrame();
      break;
    case kAniFramePrev:
      pSprite->PrevFrame();
      break;
    case kAniFrameSet:
      pSprite->SetFrame(pCmd->m_nFrameArg);
      break;
    case kAniFrameFirst:
      pSprite->FirstFrame();
      break;
    case kAniFrameLast:
      pSprite->LastFrame();
      break;
    case kAniFrameForward:
      pSprite->ForwardFrames(pCmd->m_nFrameArg);
      break;
    case kAniFrameBack:
      pSprite->BackFrames(pCmd->m_nFrameArg);
      break;
    default:
      break;
  }

  // Offsets are cleared on every step, so an offset command moves the sprite only until the next
  // command runs.
  pSprite->m_nOffsetX = 0;
  pSprite->m_nOffsetY = 0;
  switch (pCmd->m_nPosOp) {
    case kAniPosOffset:
      pSprite->m_nOffsetX = pCmd->m_nX;
      pSprite->m_nOffsetY = pCmd->m_nY;
      break;
    case kAniPosMoveBy:
      // A program that keeps moving one way stops at the end of the int32 range instead of wrapping round.
      pSprite->m_nX = Kiv_ClampToInt32(int64_t{pSprite->m_nX} + pCmd->m_nX);
      pSprite->m_nY = Kiv_ClampToInt32(int64_t{pSprite->m_nY} + pCmd->m_nY);
      break;
    case kAniPosSet:
      pSprite->m_nX = pCmd->m_nX;
      pSprite->m_nY = pCmd->m_nY;
      break;
    default:
      break;
  }

  // A command's sounds are handled only if neither the sprite nor the command restricts them to
  // drawn sprites, or if m_Drawn.nDrawn is 0; the silent flag calls AdvanceRandom instead of
  // playing.
  const bool bOnlyWhenDrawn =
      pSprite->HasWapFlags(kDynFlagSoundsWhenDrawn) || (pCmd->m_uFlags & kAniCmdFlagSoundsWhenDrawn) != 0;
  if (pCmd->GetSoundCount() > 0 && (!bOnlyWhenDrawn || pSprite->m_Drawn.nDrawn == 0)) {
    CSoundMgr* pSoundMgr = pSprite->GetWap() != nullptr ? pSprite->GetWap()->m_pSoundMgr : nullptr;
    if (pSoundMgr != nullptr) {
      if ((pCmd->m_uFlags & kAniCmdFlagSoundsSilent) != 0)
        pSoundMgr->AdvanceRandom(pCmd->GetSounds(), pCmd->GetSoundCount());
      else
        pSoundMgr->PlayRandomSound(pCmd->GetSounds(), pCmd->GetSoundCount());
    }
  }

  m_bDelayInMs = (pCmd->m_uFlags & kAniCmdFlagTimeInUpdates) == 0;
  m_uDelay = static_cast<uint32_t>(pCmd->m_nTime);
  // E.g. a time of 100 at speed 0.5 waits 50; a speed of 0, a negative speed or NaN gives no wait
  // at all.
  if (m_fSpeed != 1.0f) {
    // Held to the 32-bit range: a game-set speed never makes the conversion overflow.
    const double fDelay = static_cast<double>(m_uDelay) * m_fSpeed;
    m_uDelay = !(fDelay > 0.0) ? 0u : fDelay >= double(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(fDelay);
  }

  // Runs after the wait is set, so a command that moves on changes m_nValue to the next command's
  // value, while m_nPrevValue keeps the executed one.
  ApplyEndCondition();

  const bool bWaiting = m_uDelay > 0;
  int32_t nResult = bWaiting ? m_nPrevValue : m_nValue;
  // With report-once, the returned value is handed out once: further calls during the same wait
  // return 0, and a value reported without a wait is cleared for the next step.
  if (m_bReportOnce) {
    if (bWaiting)
      m_nPrevValue = 0;
    else
      m_nValue = 0;
  }
  return nResult;
}
