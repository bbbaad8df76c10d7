// The cross-fade run outside the frame loop and the web addresses of the more-games and review pages.
#include "Src/runtime/KivAppHelpers.h"

#include "Src/core/KivDeviceKind.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivString.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/runtime/KivDirectSoundMgr.h"
#include "Src/runtime/KivWap.h"
#include "platform/os/Clock.h"

// The build names the hosts; these stand when it does not.
#ifndef KIV_MORE_GAMES_HOST
#define KIV_MORE_GAMES_HOST "games.morvane.com"
#endif
#ifndef KIV_WEB_SITE_HOST
#define KIV_WEB_SITE_HOST "www.morvane.com"
#endif
#ifndef KIV_REVIEW_HOST
#define KIV_REVIEW_HOST "store.morvane.com"
#endif

bool g_bTransitionPending = false;
constinit CKivWap* g_pWap = &g_Wap;

namespace {

// The wide phone page needs a screen at least this wide.
constexpr int32_t kWidePhoneWidth = 1136;

constexpr const char* kTabletPagePath = "/iPad/MoreGames_iPad.html";
constexpr const char* kWidePhonePagePath = "/iPhone/MoreGames_iPhone_1136w.html";
constexpr const char* kPhonePagePath = "/iPhone/MoreGames_iPhone_960w.html";
// Scheme, host, then the review page's path and query with the application id.
constexpr const char* kReviewUrlFormat =
    "%s//%s/WebObjects/MZStore.woa/wa/"
    "viewContentsUserReviews?id=%s&pageNumber=0&sortOrdering=1&type=Purple+Software&mt=8";

CKivDisplayRenderViewFrame* GetSceneFrame() {
  if (g_pWap == nullptr || g_pWap->m_pDisplayMgr == nullptr)
    return nullptr;
  return g_pWap->m_pDisplayMgr->GetRenderViewFrame();
}

bool IsHandheldPlatform() {
  return !PlatformAllowsExit();
}

}  // namespace

const char* Kiv_GetMoreGamesHost() {
  return KIV_MORE_GAMES_HOST;
}

const char* Kiv_GetWebSiteHost() {
  return KIV_WEB_SITE_HOST;
}

const char* Kiv_GetReviewHost() {
  return KIV_REVIEW_HOST;
}

bool StartScreenTransition(int64_t nDurationMs) {
  CKivDisplayRenderViewFrame* pFrame = GetSceneFrame();
  if (pFrame == nullptr)
    return false;
  uint32_t nFlags = 0;
  if (g_bTransitionPending) {
    // The state already captured the old screen and held the window's picture; the fade starts from it.
    pFrame->m_bHoldScreen = false;
    nFlags = kKivScreenTransitionCaptured;
  }
  if (!pFrame->StartTransition(nDurationMs, kKivScreenTransitionType, nFlags, nullptr))
    return false;
  g_bTransitionPending = false;
  return true;
}

bool RunScreenTransition() {
  CKivDisplayRenderViewFrame* pFrame = GetSceneFrame();
  if (pFrame == nullptr)
    return true;
  CKivDirectSoundMgr* pSound = g_pWap != nullptr ? g_pWap->m_pDirectSoundMgr : nullptr;
  pFrame->m_bSuppressDrawing = true;
  // The frame times its transitions on the monotonic clock, so a change of the wall clock can neither stall
  // nor stretch this loop; there is nothing to wait out here.
  uint32_t nLastTick = plat::GetTickMs();
  while (pFrame->IsTransitionActive()) {
    // A frame drawn within the same millisecond as the last shows nothing new: give the time up instead of
    // spinning (a clock that only moves when slept on, as under a test's clock, then moves too).
    const uint32_t nTick = plat::GetTickMs();
    if (nTick == nLastTick)
      plat::SleepMs(1);
    nLastTick = plat::GetTickMs();
    if (!pFrame->BeginDrawing(false)) {
      // The transition cannot be drawn now; the next ordinary frame composes it to its end.
      g_Log.Printf("RunScreenTransition : the frame could not begin drawing; the transition is left to run out\n");
      break;
    }
    pFrame->EndDrawing();
    if (pSound != nullptr)
      pSound->StepEffects();
    // A frame that holds its picture or has no work screen never composes, so its transition cannot advance.
    if (pFrame->m_bHoldScreen || pFrame->GetWorkSurf() == nullptr)
      break;
  }
  pFrame->m_bSuppressDrawing = false;
  return true;
}

bool GetMoreGamesUrl(CKivString* pOut, int32_t nScreenWidth) {
  if (pOut == nullptr)
    return false;
  const int32_t nDeviceKind = GetDeviceKind();
  const bool bHandheld = IsHandheldPlatform();
  if (bHandheld && nDeviceKind == kDeviceKindTablet) {
    pOut->Format("https://%s%s", Kiv_GetMoreGamesHost(), kTabletPagePath);
  } else if (bHandheld && nDeviceKind == kDeviceKindPhone) {
    pOut->Format("https://%s%s", Kiv_GetMoreGamesHost(),
                 nScreenWidth >= kWidePhoneWidth ? kWidePhonePagePath : kPhonePagePath);
  } else {
    pOut->Format("https://%s/", Kiv_GetWebSiteHost());
  }
  return true;
}

bool GetReviewUrl(CKivString* pOut, const char* pszAppId, bool bStoreScheme) {
  if (pOut == nullptr || pszAppId == nullptr)
    return false;
  const char* pszScheme = bStoreScheme && IsHandheldPlatform() ? "itms-apps:" : "https:";
  return pOut->Format(kReviewUrlFormat, pszScheme, Kiv_GetReviewHost(), pszAppId) >= 0;
}
