// The social network notices: the connect and publish-request badges that fade in at the bottom of the title or
// play screen, then give way to a "done" badge that pops in and fades out.
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/base/LogicTween.h"
#include "game/screens/BaseState.h"
#include "game/screens/StateMgr.h"
#include "game/world/FriendMgr.h"
#include "game/world/GenericLogics.h"
#include "game/world/SpriteLook.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"
#include "platform/window/WindowTypes.h"

namespace {

constexpr int32_t kStateShown = 1;
// Past the tween words: the time the notice starts to go.
constexpr int kWordFinish = 20;
constexpr uint32_t kFadeInDelayMs = 250;
constexpr uint32_t kFadeInMs = 300;
constexpr uint32_t kShownMs = 1100;
constexpr uint32_t kFadeOutDelayMs = 500;
constexpr uint32_t kFadeOutMs = 600;
constexpr uint32_t kDonePopMs = 250;
constexpr uint32_t kDoneFadeOutMs = 350;
constexpr int32_t kDoneSpriteId = 2134;
// The title screen hears that the connect notice has gone, with the time it may show its own.
constexpr int32_t kCmdConnectNoticeDone = 43294;
constexpr int32_t kConnectNoticeDoneParam = 5000;
constexpr const char* kCycleAni = "GAME_CYCLE200";

uint32_t Now() {
  return g_GameTime;
}

void PostToGame(int32_t nCommand, int32_t nParam) {
  if (plat::WindowSystem* pSystem = plat::GetActiveWindowSystem())
    pSystem->PostMessage(g_Wap.m_hWnd, plat::WM_COMMAND, static_cast<uintptr_t>(nCommand), nParam);
}

bool StepNotice(CDynamic* pObject) {
  if (CSprite* pSprite = dynamic_cast<CSprite*>(pObject))
    pSprite->GetAniProg().Update();
  return RunLogicTween(pObject);
}

// The first step of a notice: its place (right by the bar on the play screen), picture and fade in.
void StartNotice(CDynamic* pObject, int32_t x, int32_t nBottomOffset, int32_t nPlayBottomOffset, const char* pszSet) {
  const bool bPlay = GetCurrentStateType() == kStateIdPlay;
  pObject->m_nX = bPlay ? g_GameViewRect.nRight - 40 : x;
  pObject->m_nY = g_GameViewRect.nBottom - (bPlay ? nPlayBottomOffset : nBottomOffset);
  if (CSprite* pSprite = dynamic_cast<CSprite*>(pObject)) {
    pSprite->SetImageSetByName(pszSet, 0);
    pSprite->StartAniByName(kCycleAni);
  }
  pObject->m_pLogic->m_nWorkA[kWordFinish] = static_cast<int32_t>(Now() + kShownMs);
  StartLogicFadeIn(pObject, Now() + kFadeInDelayMs, kFadeInMs, kStateShown, 255);
}

// Once shown long enough: fades out and leaves the done badge one step above; true when it went.
bool FinishNotice(CDynamic* pObject, const char* pszDoneLogic) {
  if (Now() < static_cast<uint32_t>(pObject->m_pLogic->m_nWorkA[kWordFinish]))
    return false;
  StartLogicFadeOut(pObject, Now() + kFadeOutDelayMs, kFadeOutMs, kLogicStateRemove, 255);
  if (g_Wap.IsValid() && g_Wap.m_pDynamicMgr != nullptr)
    g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName(pszDoneLogic, kDoneSpriteId, pObject->m_nX, pObject->m_nY,
                                                   pObject->m_nZ + 1, 0);
  return true;
}

int32_t RunNotice(CDynamic* pObject, int32_t x, int32_t nBottomOffset, int32_t nPlayBottomOffset, const char* pszSet,
                  const char* pszDoneLogic, bool bTellTitle) {
  if (pObject == nullptr || pObject->m_pLogic == nullptr)
    return 1;
  if (StepNotice(pObject))
    return 1;
  switch (pObject->m_pLogic->m_nState) {
    case kLogicStateStart:
      StartNotice(pObject, x, nBottomOffset, nPlayBottomOffset, pszSet);
      break;
    case kStateShown:
      if (FinishNotice(pObject, pszDoneLogic) && bTellTitle && GetCurrentStateType() == kStateIdTitle)
        PostToGame(kCmdConnectNoticeDone, kConnectNoticeDoneParam);
      break;
    case kLogicStateRemove:
      spritelook::Remove(pObject);
      break;
    default:
      break;
  }
  return 1;
}

}  // namespace

int32_t FacebookConnectLogic(CDynamic* pObject) {
  return RunNotice(pObject, 140, 60, 50, "GAME_FACEBOOK_CONNECT", "FacebookConnectDoneLogic", true);
}

int32_t FacebookPublishRequestLogic(CDynamic* pObject) {
  return RunNotice(pObject, 512, 39, 29, "GAME_SOCIAL_FACEBOOK_CONNECT", "FacebookPublishRequestDoneLogic", false);
}

int32_t FacebookConnectDoneLogic(CDynamic* pObject) {
  if (pObject == nullptr || pObject->m_pLogic == nullptr)
    return 1;
  if (StepNotice(pObject))
    return 1;
  switch (pObject->m_pLogic->m_nState) {
    case kLogicStateStart:
      if (CSprite* pSprite = dynamic_cast<CSprite*>(pObject))
        pSprite->SetImageSetByName("GAME_SOCIAL_FACEBOOK_CONNECT_DONE", 2);
      StartLogicPopIn(pObject, kDonePopMs, kStateShown);
      break;
    case kStateShown:
      StartLogicFadeOut(pObject, Now() + kFadeOutDelayMs, kDoneFadeOutMs, kLogicStateRemove, 255);
      break;
    case kLogicStateRemove:
      spritelook::Remove(pObject);
      break;
    default:
      break;
  }
  return 1;
}
