// The title's logos and the more-games sign: each a sprite logic that waits, enters through a tween and rests.
#include "game/screens/TitleLogos.h"

#include "Src/core/KivRandom.h"
#include "Src/runtime/Dynamic.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "Src/runtime/WapObj.h"
#include "game/base/GameFrame.h"
#include "game/base/LogicTween.h"
#include "game/world/SoundCues.h"

namespace {

constexpr const char* kLogoImages = "TITLE_LOGO";
constexpr int32_t kLogoFrame = 1;
constexpr int32_t kLogoWorldFrame = 2;
constexpr uint32_t kLogoDelayMs = 500;
constexpr uint32_t kLogoMoveMs = 700;
constexpr uint32_t kLogoWorldDelayMs = 800;
constexpr uint32_t kLogoWorldPopMs = 500;
// The eased move's curve that overshoots its end and settles back (the "back out" curve).
constexpr int32_t kEaseBackOut = 26;

// After the entrance: the tween's end, then the place it comes to rest at.
constexpr int32_t kStateEntered = 12057;
constexpr int32_t kStateSettle = 12051;

// The logos keep their resting place in the words after the tween's; every logic here keeps the game time its
// wait ends at after them. Waits run on the game clock, like the tweens, so the entrances keep their timing
// however the scene's own frame clock started.
constexpr int kWordTargetX = kWordTweenCount;
constexpr int kWordTargetY = kWordTweenCount + 1;
constexpr int kWordWaitUntil = kWordTweenCount + 2;

// The more-games sign: its picture, how far it peeks out and how it nods while out.
constexpr const char* kSignImages = "TITLE_MOREGAMES_SIGN";
constexpr int32_t kSignStartDX = -28;
constexpr int32_t kSignStartDY = 30;
constexpr int32_t kSignPeekDX = 53;
constexpr int32_t kSignPeekDY = -80;
constexpr uint32_t kSignPeekDelayMs = 1250;
constexpr uint32_t kSignPeekMs = 400;
constexpr int32_t kSignWaitMinMs = 2000;
constexpr int32_t kSignWaitMaxMs = 7000;
constexpr int32_t kSignNodDX = 2;
constexpr int32_t kSignNodDY = -3;
constexpr uint32_t kSignNodMs = 100;
constexpr float kSignNodScale = 1.05f;
constexpr uint32_t kSignHiddenMs = 5000;
constexpr int32_t kSignStateNod = 12051;
constexpr int32_t kSignStateNodBack = 12052;
constexpr int32_t kSignStateNextFrame = 4;
constexpr int32_t kSignStateHidden = 90009;
// Whether the sign has sat out its wait before peeking out.
constexpr int kWordSignWaited = kWordTweenCount + 3;

CSprite* AsSprite(CDynamic* pObject) {
  return pObject->GetType() == kWapTypeSprite ? static_cast<CSprite*>(pObject) : nullptr;
}

void Conceal(CDynamic* pObject) {
  pObject->m_uDrawFlags |= kVisualDrawHidden;
}

void StartWait(CLogic* pLogic, uint32_t uMs) {
  pLogic->m_nWorkA[kWordWaitUntil] = static_cast<int32_t>(g_GameTime + uMs);
}

bool IsWaiting(const CLogic* pLogic) {
  return static_cast<int32_t>(g_GameTime - static_cast<uint32_t>(pLogic->m_nWorkA[kWordWaitUntil])) < 0;
}

// The first step of a logo: hidden at its start, its picture set, waiting for its entrance.
void SetUpLogo(CDynamic* pObject, int32_t y, int32_t nTargetY, int32_t nFrame, uint32_t uDelayMs) {
  CLogic* pLogic = pObject->m_pLogic;
  pObject->m_nX = kTitleLogoX;
  pObject->m_nY = y;
  pLogic->m_nWorkA[kWordTargetX] = kTitleLogoX;
  pLogic->m_nWorkA[kWordTargetY] = nTargetY;
  Conceal(pObject);
  if (CSprite* pSprite = AsSprite(pObject))
    pSprite->SetImageSetByName(kLogoImages, nFrame);
  pLogic->m_nState = kTitleLogoStateEnter;
  StartWait(pLogic, uDelayMs);
}

// The steps after the entrance, shared by both logos; false for a state they do not know.
bool RestLogo(CDynamic* pObject) {
  CLogic* pLogic = pObject->m_pLogic;
  switch (pLogic->m_nState) {
    case kStateEntered:
      pLogic->m_nState = kStateSettle;
      [[fallthrough]];
    case kStateSettle:
      pObject->m_nX = pLogic->m_nWorkA[kWordTargetX];
      pObject->m_nY = pLogic->m_nWorkA[kWordTargetY];
      pLogic->m_nState = kTitleLogoStateRest;
      return true;
    case kTitleLogoStateRest:
      return true;
    default:
      return false;
  }
}

}  // namespace

int32_t TitleLogoVellacorLogic(CDynamic* pObject) {
  if (pObject == nullptr || pObject->m_pLogic == nullptr)
    return 0;
  CLogic* pLogic = pObject->m_pLogic;
  if (pLogic->m_nState == kLogicStateStart) {
    SetUpLogo(pObject, kTitleLogoStartY, kTitleLogoY, kLogoFrame, kLogoDelayMs);
    return 1;
  }
  if (RunLogicTween(pObject) || RestLogo(pObject))
    return 1;
  if (pLogic->m_nState == kTitleLogoStateEnter && !IsWaiting(pLogic)) {
    PlayNamedSound("TITLE_LOGOINTRO");
    StartLogicEasedMove(pObject, g_GameTime, kLogoMoveMs, kEaseBackOut, pObject->m_nX, pObject->m_nY,
                        pLogic->m_nWorkA[kWordTargetX], pLogic->m_nWorkA[kWordTargetY], kStateEntered);
  }
  return 1;
}

int32_t TitleLogoWorldLogic(CDynamic* pObject) {
  if (pObject == nullptr || pObject->m_pLogic == nullptr)
    return 0;
  CLogic* pLogic = pObject->m_pLogic;
  if (pLogic->m_nState == kLogicStateStart) {
    SetUpLogo(pObject, kTitleLogoWorldY, kTitleLogoWorldY, kLogoWorldFrame, kLogoWorldDelayMs);
    return 1;
  }
  if (RunLogicTween(pObject) || RestLogo(pObject))
    return 1;
  if (pLogic->m_nState == kTitleLogoStateEnter && !IsWaiting(pLogic)) {
    PlayNamedSound("TITLE_LOGOPULSE");
    StartLogicPopIn(pObject, kLogoWorldPopMs, kStateEntered);
  }
  return 1;
}

int32_t TitleMorvaneLogoMoreGamesSignLogic(CDynamic* pObject) {
  if (pObject == nullptr || pObject->m_pLogic == nullptr)
    return 0;
  CLogic* pLogic = pObject->m_pLogic;
  if (RunLogicTween(pObject) || IsWaiting(pLogic))
    return 1;
  const int32_t x = pObject->m_nX;
  const int32_t y = pObject->m_nY;
  switch (pLogic->m_nState) {
    case kLogicStateStart:
      if (CSprite* pSprite = AsSprite(pObject))
        pSprite->SetImageSetByName(kSignImages, 1);
      pObject->m_nX = x + kSignStartDX;
      pObject->m_nY = y + kSignStartDY;
      Conceal(pObject);
      pLogic->m_nState = kTitleSignStatePeek;
      break;
    case kTitleSignStatePeek: {
      // The move's own wait would show the sign where it hides; it waits unseen and then moves at once.
      int32_t& nWaited = pLogic->m_nWorkA[kWordSignWaited];
      if (nWaited == 0) {
        nWaited = 1;
        StartWait(pLogic, kSignPeekDelayMs);
        break;
      }
      nWaited = 0;
      StartLogicMove(pObject, g_GameTime, kSignPeekMs, x, y, x + kSignPeekDX, y + kSignPeekDY, kTitleSignStateWait);
      break;
    }
    case kTitleSignStateWait:
      StartWait(pLogic, static_cast<uint32_t>(RandomRange(kSignWaitMinMs, kSignWaitMaxMs)));
      pLogic->m_nState = kSignStateNod;
      break;
    case kSignStateNod:
      StartLogicMoveScale(pObject, g_GameTime, kSignNodMs, x, y, x + kSignNodDX, y + kSignNodDY, 1.0f, kSignNodScale,
                          kSignStateNodBack);
      break;
    case kSignStateNodBack:
      StartLogicMoveScale(pObject, g_GameTime + kSignNodMs, kSignNodMs, x, y, x - kSignNodDX, y - kSignNodDY,
                          kSignNodScale, 1.0f, kSignStateNextFrame);
      break;
    case kSignStateNextFrame:
      if (CSprite* pSprite = AsSprite(pObject)) {
        const CImageSet* pSet = pSprite->GetImageSet();
        if (pSet != nullptr && pSet->GetLast() >= pSet->GetFirst())
          pSprite->SetFrame(pSprite->GetFrame() >= pSet->GetLast() ? pSet->GetFirst() : pSprite->GetFrame() + 1);
      }
      pLogic->m_nState = kTitleSignStateWait;
      break;
    case kTitleSignStateHide:
      StartLogicMove(pObject, g_GameTime, kSignPeekMs, x, y, x - kSignPeekDX, y - kSignPeekDY, kSignStateHidden);
      break;
    case kSignStateHidden:
      StartWait(pLogic, kSignHiddenMs);
      pLogic->m_nState = kTitleSignStatePeek;
      break;
    default:
      break;
  }
  return 1;
}
