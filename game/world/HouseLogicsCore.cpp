// The house logics of the plot state, the job meter and the job pictures, and their shared helpers.
#include "game/world/HouseLogics.h"

#include <algorithm>
#include <iterator>

#include "Src/core/KivRandom.h"
#include "Src/runtime/Dynamic.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivInterpolate.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSettings.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/HouseData.h"
#include "game/base/NumberSprites.h"
#include "game/base/PlayRun.h"
#include "game/base/UserMgr.h"
#include "game/world/HouseImages.h"
#include "game/world/HouseSounds.h"
#include "game/world/MapMgr.h"
#include "game/world/PlotJobs.h"
#include "game/world/PlotLogic.h"
#include "game/world/PlotStates.h"
#include "game/world/StructureRules.h"
#include "platform/os/Random.h"

namespace {

constexpr int32_t kAlphaOpaque = 0;
constexpr int32_t kAlphaInvisible = 255;
constexpr int32_t kSubStatePlaying = 2;

// The status icon: frames 1 to 20 pop it in, 19 to 12 settle it, 12 is its rest.
constexpr int32_t kNoPlotState = -1;
// The status icon pops through frames 1 to 20 in 300 ms, then settles back from 19 to its rest
// frame 12 in 125 ms.
constexpr int32_t kIconFirstFrame = 1;
constexpr int32_t kIconLastFrame = 20;
constexpr int32_t kIconRestFrame = 12;
constexpr uint32_t kIconPopMs = 300;
constexpr uint32_t kIconSettleMs = 125;
// These are HouseStateLogic's own states for the pop and the settle. They must not equal any
// shared house state that its switch also handles, or a case would be taken twice.
constexpr int32_t kStateIconAppear = 38001;
constexpr int32_t kStateIconPop = 38002;
constexpr int32_t kStateIconSettleStart = 38003;
constexpr int32_t kStateIconSettle = 38004;
// The icons a level starts with come up without their cues.
constexpr uint32_t kQuietLevelStartMs = 1000;
// This set is shown when the plot's state has no row in kPlotStateLooks, so a reused sprite does
// not keep an old icon.
constexpr const char* kNothingIcon = "GAME_HOUSES_ICONS_NOTHING";
constexpr const char* kForSaleGoldIcon = "GAME_HOUSES_ICONS_FORSALE_GOLD";
constexpr const char* kForSaleBlueIcon = "GAME_HOUSES_ICONS_FORSALE_BLUE";
constexpr const char* kForSaleRedIcon = "GAME_HOUSES_ICONS_FORSALE_RED";

// One row per plot state: the icon set shown when the state arrives, the reminder animation
// started once the icon settles, and the cue played when it appears.
struct PlotStateLook {
  int32_t nState;
  const char* pszIcon;
  const char* pszReminder;  // null: none
  void (*pPlayCue)();
};

constexpr int32_t kPlotStateTaxes = 8;

// Only the states listed here get an icon. HouseStateLogic stays hidden and waiting for any other
// state. The for-sale row's icon is replaced per owner and prime in SetPlotStateIcon. Damaged and
// power broken share an icon and a reminder but differ in their cue.
constexpr PlotStateLook kPlotStateLooks[] = {
    {kPlotStateDamaged, "GAME_HOUSES_ICONS_DAMAGED", "GAME_DAMAGEREMINDER", PlayHouseDamageAppearSound},
    {kPlotStateForSale, kForSaleRedIcon, nullptr, PlayHouseForSaleAppearSound},
    {kPlotStateOffer, "GAME_HOUSES_ICONS_BUYOFFER", "GAME_OFFERREMINDER", PlayHouseBuyOfferAppearSound},
    {kPlotStateTaxes, "GAME_HOUSES_ICONS_TAXES", "GAME_TAXREMINDER", PlayHouseTaxesAppearSound},
    {kPlotStateMail, "GAME_HOUSES_ICONS_MAIL", "GAME_MAILREMINDER", PlayHouseMailAppearSound},
    {kPlotStateHelpWanted, "GAME_HOUSES_ICONS_HELPWANTED", "GAME_HELPWANTEDREMINDER", PlayHouseHelpWantedAppearSound},
    {kPlotStateParkDirty, "GAME_HOUSES_ICONS_PARKDIRTY", "GAME_PARKDIRTYREMINDER", PlayHouseParkDirtyAppearSound},
    {kPlotStateRoyalty, "GAME_HOUSES_ICONS_ROYALTYCHECK", "GAME_ROYALTYCHECKREMINDER",
     PlayHouseRoyaltyCheckAppearSound},
    {kPlotStateSmoking, "GAME_HOUSES_ICONS_SMOKE", "GAME_SMOKEREMINDER", PlayHouseSmokeAppearSound},
    {kPlotStateEmergency, "GAME_HOUSES_ICONS_MEDIC", "GAME_MEDICREMINDER", PlayHouseMedicAppearSound},
    {kPlotStateRowdy, "GAME_HOUSES_ICONS_ROWDY", "GAME_ROWDYREMINDER", PlayHouseRowdyAppearSound},
    {kPlotStatePowerBroken, "GAME_HOUSES_ICONS_DAMAGED", "GAME_DAMAGEREMINDER", PlayHouseBreakdownAppearSound},
};

// This is a linear scan and the first match wins. The pointer it returns is into the static table,
// so it stays valid, and it is null for states with no look.
const PlotStateLook* FindPlotStateLook(int32_t nState) {
  for (const PlotStateLook& look : kPlotStateLooks)
    if (look.nState == nState)
      return &look;
  return nullptr;
}

// The job meter: a frame (frame 2) and its fill (frame 1), 100 pixels wide, with the job's icon to its left.
constexpr const char* kMeterImage = "GAME_HOUSES_METERS";
constexpr int32_t kMeterFillFrame = 1;
constexpr int32_t kMeterFrameFrame = 2;
// The meter is 100 pixels wide, so its left edge is centre minus 50. HouseJobBarLogic relies on
// this during a fade-in.
constexpr int32_t kMeterHalfWidth = 50;
constexpr int32_t kMeterTopY = 63;  // the meter never stands higher on the screen
// This offset is used when the plot has no model or is being demolished, so there is no structure
// height to sit above.
constexpr int32_t kMeterOffsetBare = 32;
// This value is kept if GetHouseRect leaves the height untouched. The offset is then 140 - 55 =
// 85.
constexpr int32_t kDefaultMeterRectHeight = 140;
constexpr int32_t kMeterOffsetBelowTop = 55;
constexpr const char* kJobBarLogic = "HouseJobBarLogic";
constexpr const char* kJobIconLogic = "HouseJobIconLogic";
constexpr const char* kJobIconImage = "GAME_BAR_METERS_ICONS";
constexpr int32_t kJobBarKind = 5536;
constexpr int32_t kJobBarDepth = 109;
constexpr int32_t kJobIconKind = 5537;
constexpr int32_t kJobIconDepth = 110;
// The icon sits 67 px left of the meter's centre, which is 17 px past the meter's left edge.
constexpr int32_t kJobIconDX = -67;

// Job pictures reach their last frame at 95 percent, so the finished picture shows before the job
// ends.
constexpr int32_t kJobPictureLastPercent = 95;

constexpr const char* kUpgradesImage = "GAME_HOUSES_ICONS_UPGRADES";
constexpr int32_t kUpgradeDX = -9;
constexpr int32_t kUpgradeDY = 72;
constexpr const char* kWorkersImage = "GAME_HOUSES_ICONS_WORKERS";
constexpr const char* kWorkersFastImage = "GAME_HOUSES_ICONS_WORKERS_LIGHTNING";
constexpr int32_t kWorkersDX = 50;
constexpr int32_t kWorkersDY = 62;

constexpr const char* kDemolishExploLogic = "HouseDemolishExploLogic";
constexpr int32_t kDemolishExploKind = 5509;
constexpr int32_t kDemolishExploDepth = 38;
constexpr const char* kExploImage = "GAME_HOUSES_EXPLO";
// The blast is drawn 32 px above the plot's map point.
constexpr int32_t kExploRise = 32;
// A demolition that is more than 10 percent done gets no blast. This covers meters created on a
// scene load mid-job.
constexpr int32_t kExploLatestPercent = 10;
constexpr uint32_t kExploMs = 1000;
// At 300 ms into the 1000 ms blast, the plot image is refreshed once, behind the blast.
constexpr uint32_t kExploRefreshMs = 300;

// The price and the value-to-earnings number.
constexpr int32_t kPriceKind = 5510;
constexpr int32_t kPriceDepth = 112;
constexpr int32_t kPriceDY = 40;
constexpr int32_t kPriceDigits = 8;
constexpr uint32_t kPriceFlagsSignAfter = 360;
constexpr uint32_t kPriceFlagsSignBefore = 424;
constexpr int32_t kPriceBlue = 0;
constexpr int32_t kPriceRed = 1;
constexpr int32_t kPriceGold = 2;
// This is indexed by kPriceBlue, kPriceRed and kPriceGold, in that order. PriceDigitsName bounds
// the index.
constexpr const char* kPriceDigitSets[] = {"GAME_NUMBERS_BLUE", "GAME_NUMBERS_RED", "GAME_NUMBERS_GOLD"};
constexpr const char* kEarningsDigits = "GAME_EARNINGS_NUMBERS";
constexpr int32_t kEarningsSpacing = -1;
constexpr uint32_t kEarningsNumberFlags = 168;
constexpr int32_t kEarningsTargetX = 264;
constexpr int32_t kEarningsTargetY = 23;
// The flight lasts the plot's map y plus 200 ms, so lower plots fly longer.
constexpr int32_t kEarningsFlightBaseMs = 200;
constexpr int32_t kStateEarningsWait = 38101;
constexpr int32_t kStateEarningsFly = 38102;
constexpr int32_t kStateEarningsDone = 38103;

// Four sparkles land around the earnings display. Each x is 204 + r % 121 and each y is 8 + r %
// 29.
constexpr int32_t kEarningsSparkles = 4;
constexpr const char* kSparkleLogic = "AniCycleRemove";
constexpr const char* kSparkleImage = "GAME_PARTICLES_SPARKLE";
constexpr const char* kSparkleAni = "GAME_FORWARD100";
constexpr int32_t kSparkleKind = 2101;
constexpr int32_t kSparkleDepth = 2551;
constexpr int32_t kSparkleX = 204;
constexpr int32_t kSparkleXSpan = 121;
constexpr int32_t kSparkleY = 8;
constexpr int32_t kSparkleYSpan = 29;
// The delays add up, so the sparkles come one after another. The fourth appears 120 to 240 ms
// after the first call.
constexpr int32_t kSparkleDelayMinMs = 30;
constexpr int32_t kSparkleDelayMaxMs = 60;

constexpr const char* kPrimeImage = "GAME_HOUSES_ICONS_PRIME";
constexpr const char* kZonedImage = "GAME_HOUSES_ICONS_ZONED";
constexpr const char* kPrimeAni = "GAME_PRIME";
constexpr int32_t kPrimeDX = -57;
constexpr int32_t kPrimeDY = 55;
constexpr const char* kInspectedImage = "GAME_HOUSES_ICONS_INSPECTED";
constexpr const char* kStationedImage = "GAME_HOUSES_ICONS_STATIONED";
constexpr const char* kPermitImage = "GAME_HOUSES_ICONS_PERMIT";
constexpr const char* kBankAdvisorImage = "GAME_HOUSES_ICONS_BANKADVISOR";
// The bank advisor badge drops 29 px below the plot, or only 3 px on prime or zoned plots.
constexpr int32_t kDonateDY = 29;
constexpr int32_t kDonateDYPrime = 3;

// This is null when the world is not valid. Every lookup and creation below checks it before use.
CDynamicMgr* SceneSprites() {
  return g_Wap.IsValid() ? g_Wap.m_pDynamicMgr : nullptr;
}

// The held set is passed through to the image manager's lookup, so a sprite's current set can
// answer without a search.
CImageSet* FindGameImageSet(const char* pszName, CImageSet* pHeld = nullptr) {
  return g_Wap.IsValid() && g_Wap.m_pImageMgr != nullptr ? g_Wap.m_pImageMgr->FindImageSet(pszName, pHeld) : nullptr;
}

// A colour outside 0..2 gives null, and the price number is then created with no digit set name.
const char* PriceDigitsName(int32_t nColour) {
  return nColour >= 0 && nColour < static_cast<int32_t>(std::size(kPriceDigitSets)) ? kPriceDigitSets[nColour]
                                                                                    : nullptr;
}

// Shows the set at the frame (clamped into the set; kHouseFrameFirst: the first frame when the set changes,
// else the frame as it is); false without the set.
bool SetSpriteImage(CSprite* pSprite, const char* pszName, int32_t nFrame) {
  // Most calls name the set the sprite already shows: that is answered without a lookup.
  CImageSet* pSet =
      pSprite != nullptr && pszName != nullptr ? FindGameImageSet(pszName, pSprite->GetImageSet()) : nullptr;
  // A null sprite, a null name or an unknown set all give false with the sprite untouched.
  if (pSet == nullptr)
    return false;
  const bool bNewSet = pSprite->GetImageSet() != pSet;
  // kHouseFrameFirst keeps an animation's own frame as long as the set stays the same.
  if (nFrame == kHouseFrameFirst) {
    if (bNewSet)
      pSprite->SetImageSet(pSet, pSet->GetFirst());
    return true;
  }
  // std::max keeps the upper bound at or above the lower one, as std::clamp requires. For a set of
  // 1..20, frame 25 becomes 20 and frame 0 becomes 1.
  nFrame = std::clamp(nFrame, pSet->GetFirst(), std::max(pSet->GetLast(), pSet->GetFirst()));
  // SetFrame is skipped when the frame is already right, so per-update calls with an unchanged
  // frame cost nothing.
  if (bNewSet)
    pSprite->SetImageSet(pSet, nFrame);
  else if (pSprite->GetFrame() != nFrame)
    pSprite->SetFrame(nFrame);
  return true;
}

// The meter stands above the structure, never higher than the top of the map.
void PlaceJobMeter(CDynamic* pObject, const PlotRecord* pPlot) {
  // Screen y grows downward, so the max holds the meter at or below y 63. For example, a saved y
  // of 100 with an offset of 85 gives 15, which is raised to 63.
  pObject->m_nY = std::max(pObject->m_pLogic->m_nWorkA[kWordHouseSavedY] - GetJobMeterOffset(pPlot), kMeterTopY);
}

// This replaces the child whose serial is kept in word nWord, if any. The new child is created
// hidden, tied to the plot and to the meter by serial, and the child's serial is written back. If
// creation fails the word stays 0.
void CreateMeterChild(CDynamic* pMeter, const PlotRecord* pPlot, const char* pszLogic, int32_t nKind, int32_t x,
                      int32_t z, int nWord) {
  CLogic* pLogic = pMeter->m_pLogic;
  // Killing the old child first means running the first state again never leaves an orphaned bar
  // or icon.
  KillSprite(static_cast<uint32_t>(pLogic->m_nWorkA[nWord]));
  pLogic->m_nWorkA[nWord] = 0;
  CDynamicMgr* pSprites = SceneSprites();
  CSprite* pChild =
      pSprites != nullptr ? pSprites->CreateSpriteWithLogicName(pszLogic, nKind, x, pMeter->m_nY, z, 0) : nullptr;
  if (pChild == nullptr || pChild->m_pLogic == nullptr)
    return;
  pChild->m_uDrawFlags |= kVisualDrawHidden;
  SetLogicPlot(pChild, pPlot);
  pChild->m_pLogic->m_nWorkA[kWordHouseOwner] = static_cast<int32_t>(pMeter->GetSerial());
  pLogic->m_nWorkA[nWord] = static_cast<int32_t>(pChild->GetSerial());
}

// Shows and fades a child exactly as its parent is shown, placed relative to it.
void MirrorOntoChild(const CDynamic* pParent, uint32_t uChild, int32_t dx, int32_t dy) {
  // The child is found by serial each call, so a child deleted elsewhere is skipped rather than
  // touched through a stale pointer.
  CDynamicMgr* pSprites = SceneSprites();
  CDynamic* pChild = pSprites != nullptr && uChild != 0 ? pSprites->FindDynamicBySerial(uChild) : nullptr;
  if (pChild == nullptr || pChild == pParent)
    return;
  constexpr uint32_t kShared = kVisualDrawHidden | kVisualDrawTransparency;
  // Only the hidden and transparency bits are copied, and the child keeps its other draw flags.
  pChild->m_uDrawFlags = (pChild->m_uDrawFlags & ~kShared) | (pParent->m_uDrawFlags & kShared);
  pChild->m_byTransparency = pParent->m_byTransparency;
  pChild->m_nX = pParent->m_nX + dx;
  pChild->m_nY = pParent->m_nY + dy;
}

// A meter part follows its meter's height, visibility and fade; it goes when the meter has gone.
CDynamic* FollowMeter(CDynamic* pObject) {
  // Sprites flagged for deletion are not found. A part therefore hides and deletes itself in the
  // same update its meter is marked to go.
  CDynamic* pMeter = FindHouseSprite(static_cast<uint32_t>(pObject->m_pLogic->m_nWorkA[kWordHouseOwner]));
  if (pMeter == nullptr) {
    pObject->m_uDrawFlags |= kVisualDrawHidden;
    pObject->AddWapFlags(kDynFlagDelete);
    return nullptr;
  }
  constexpr uint32_t kShared = kVisualDrawHidden | kVisualDrawTransparency;
  pObject->m_uDrawFlags = (pObject->m_uDrawFlags & ~kShared) | (pMeter->m_uDrawFlags & kShared);
  pObject->m_byTransparency = pMeter->m_byTransparency;
  pObject->m_nY = pMeter->m_nY;
  return pMeter;
}

// Unsigned subtraction keeps the elapsed time right across the clock's wrap. Elapsed time is
// clamped to the span, so the result stops at nTo. For example, with start 1000, end 1300 and now
// 1150, the frame is about halfway from nFrom to nTo.
int32_t IconFrameAt(const LogicTweenWords& w, uint32_t uNow, int32_t nFrom, int32_t nTo) {
  const uint32_t uStart = w.m_nTweenStart;
  const uint32_t uSpan = static_cast<uint32_t>(w.m_nTweenEnd) - uStart;
  const uint32_t uElapsed = std::min(uNow - uStart, uSpan);
  return InterpolateClamped(static_cast<int32_t>(uElapsed), 0, nFrom, static_cast<int32_t>(uSpan), nTo);
}

// The price a plot shows: its value for sale, the offer when one is made.
bool GetShownPrice(const PlotRecord* pPlot, int32_t* pnValue, int32_t* pnColour) {
  // A plot for sale shows its value: gold on prime plots, blue when owner is 1, red otherwise. An
  // offer always shows red. For other states it returns false and leaves the outputs as they were.
  if (pPlot->nState == kPlotStateForSale) {
    *pnValue = GetHouseValue(&pPlot->House, 0);
    *pnColour = pPlot->Prime > 0 ? kPriceGold : pPlot->House.nOwner == 1 ? kPriceBlue : kPriceRed;
    return true;
  }
  if (pPlot->nState == kPlotStateOffer) {
    *pnValue = pPlot->House.nOfferPrice;
    *pnColour = kPriceRed;
    return true;
  }
  return false;
}

// This kills the number sprite and clears its serial, so later mirroring and deletion see no
// child.
void DropPriceNumber(CDynamic* pObject) {
  CLogic* pLogic = pObject->m_pLogic;
  KillSprite(static_cast<uint32_t>(pLogic->m_nWorkA[kWordHouseChild1]));
  pLogic->m_nWorkA[kWordHouseChild1] = 0;
}

// The value and colour are cached so HousePriceLogic rebuilds the number only when one of them
// changes. The price sprite moves onto the plot, and the number is placed 40 px below it.
void MakePriceNumber(CDynamic* pObject, const PlotRecord* pPlot, int32_t nValue, int32_t nColour) {
  DropPriceNumber(pObject);
  CLogic* pLogic = pObject->m_pLogic;
  pLogic->m_nWorkA[kWordHouseValue1] = nValue;
  pLogic->m_nWorkA[kWordHouseValue2] = nColour;
  pObject->m_nX = pPlot->xMap;
  pObject->m_nY = pPlot->yMap;
  // The number's flags follow where the currency sign goes.
  const uint32_t uFlags = g_bCurrencySymbolAtEnd ? kPriceFlagsSignAfter : kPriceFlagsSignBefore;
  CDynamic* pNumber = CreateSpriteNum(kPriceKind, nValue, PriceDigitsName(nColour), pPlot->xMap, pPlot->yMap + kPriceDY,
                                      kPriceDepth, kPriceDigits, 0, uFlags);
  pLogic->m_nWorkA[kWordHouseChild1] = pNumber != nullptr ? static_cast<int32_t>(pNumber->GetSerial()) : 0;
}

}  // namespace

// Both the hidden and transparency bits are cleared and the alpha is reset. This ends any partial
// fade look.
void ShowHouseSprite(CDynamic* pObject) {
  if (pObject == nullptr)
    return;
  pObject->m_uDrawFlags &= ~(kVisualDrawHidden | kVisualDrawTransparency);
  pObject->m_byTransparency = kAlphaOpaque;
}

void ConcealHouseSprite(CDynamic* pObject) {
  if (pObject != nullptr)
    pObject->m_uDrawFlags |= kVisualDrawHidden;
}

// A missing object counts as concealed.
bool IsHouseSpriteConcealed(const CDynamic* pObject) {
  return pObject == nullptr || (pObject->m_uDrawFlags & kVisualDrawHidden) != 0;
}

// Only the length and the start state are recorded. The fade begins on the next RunHouseFade call,
// which is why callers call it right away.
void StartHouseFadeIn(CDynamic* pObject, uint32_t uMs) {
  if (pObject == nullptr || pObject->m_pLogic == nullptr)
    return;
  pObject->m_pLogic->m_nWorkA[kWordHouseFadeMs] = static_cast<int32_t>(uMs);
  pObject->m_pLogic->m_nState = kHouseStateFadeInStart;
}

// nWaitState is the logic state entered once the fade-out ends. HouseAddValueToEarningsLogic uses
// it to reach its done state.
void StartHouseFadeOut(CDynamic* pObject, uint32_t uMs, int32_t nWaitState) {
  if (pObject == nullptr || pObject->m_pLogic == nullptr)
    return;
  pObject->m_pLogic->m_nWorkA[kWordHouseFadeMs] = static_cast<int32_t>(uMs);
  pObject->m_pLogic->m_nWorkA[kWordHouseFadeWait] = nWaitState;
  pObject->m_pLogic->m_nState = kHouseStateFadeOutStart;
}

// This returns true whenever it handled the state this call, including the call that ends a fade.
// The caller should then skip its own state switch. It returns false for any other state.
bool RunHouseFade(CDynamic* pObject) {
  if (pObject == nullptr || pObject->m_pLogic == nullptr)
    return false;
  CLogic* pLogic = pObject->m_pLogic;
  LogicTweenWords w(*pLogic);
  const uint32_t uNow = g_GameTime;
  switch (pLogic->m_nState) {
    case kHouseStateFadeInStart:
    case kHouseStateFadeOutStart: {
      const bool bIn = pLogic->m_nState == kHouseStateFadeInStart;
      // The timing starts here, so the fade's length counts from its first run and not from the
      // Start call.
      w.m_nTweenStart = uNow;
      w.m_nTweenEnd = uNow + static_cast<uint32_t>(pLogic->m_nWorkA[kWordHouseFadeMs]);
      // The sprite is unhidden but drawn with transparency at its starting alpha, so it does not
      // flash at full strength.
      pObject->m_uDrawFlags &= ~kVisualDrawHidden;
      pObject->m_uDrawFlags |= kVisualDrawTransparency;
      pObject->m_byTransparency = bIn ? kAlphaInvisible : kAlphaOpaque;
      pLogic->m_nState = bIn ? kHouseStateFadingIn : kHouseStateFadingOut;
      [[fallthrough]];
    }
    case kHouseStateFadingIn:
    case kHouseStateFadingOut: {
      const bool bIn = pLogic->m_nState == kHouseStateFadingIn;
      const uint32_t uStart = w.m_nTweenStart;
      const uint32_t uEnd = w.m_nTweenEnd;
      // A zero-length fade fails this test at once and finishes in the same call.
      if (uNow < uEnd) {
        // Elapsed time, not absolute, so a fade keeps its length across the clock's wrap.
        const int32_t nAlpha =
            InterpolateClamped(static_cast<int32_t>(uNow - uStart), 0, bIn ? kAlphaInvisible : kAlphaOpaque,
                               static_cast<int32_t>(uEnd - uStart), bIn ? kAlphaOpaque : kAlphaInvisible);
        // Alpha is interpolated from elapsed time. For a 200 ms fade-in, transparency is 255 at
        // the start, about half at 100 ms, and 0 at the end.
        pObject->m_byTransparency = static_cast<uint8_t>(nAlpha);
        pObject->m_uDrawFlags |= kVisualDrawTransparency;
        return true;
      }
      // A finished fade-in leaves the sprite fully shown in kHouseStateShowing.
      if (bIn) {
        ShowHouseSprite(pObject);
        pLogic->m_nState = kHouseStateShowing;
      } else {
        // A finished fade-out is hidden and reset to opaque, so a later show or fade-in does not
        // start from a faded alpha.
        ConcealHouseSprite(pObject);
        pObject->m_uDrawFlags &= ~kVisualDrawTransparency;
        pObject->m_byTransparency = kAlphaOpaque;
        pLogic->m_nState = pLogic->m_nWorkA[kWordHouseFadeWait];
      }
      return true;
    }
    default:
      return false;
  }
}

// Each badge is showing when its house flag is set. Appeal counts as showing when it is non-zero.
bool IsHouseBadgeShowing(const PlotRecord* pPlot, HouseBadge badge) {
  if (pPlot == nullptr)
    return false;
  switch (badge) {
    case kBadgeAppeal:
      return pPlot->House.nAppeal != 0;
    case kBadgeInspected:
      return pPlot->House.bInspected;
    case kBadgeStaged:
      return pPlot->House.bStaged;
    case kBadgeAppraised:
      return pPlot->House.bAppraised;
  }
  return false;
}

// Each badge named in uBelowMask that is showing lifts the result by kBadgeStep, so stacked badges
// do not overlap. The HouseBadge values are therefore used as bit flags. For example, with
// kBadgeAppeal in the mask and appeal non-zero, y = yMap + base - kBadgeStep.
int32_t GetHouseBadgeY(const PlotRecord* pPlot, uint32_t uBelowMask) {
  if (pPlot == nullptr)
    return 0;
  int32_t nBelow = 0;
  for (HouseBadge badge : {kBadgeAppeal, kBadgeInspected, kBadgeStaged, kBadgeAppraised})
    if ((uBelowMask & badge) != 0 && IsHouseBadgeShowing(pPlot, badge))
      ++nBelow;
  // Prime and zoned plots carry their own badge, so the stack starts from a different base.
  const int32_t nBase = pPlot->Prime > 0 || pPlot->Zoned > 0 ? kBadgeBasePrime : kBadgeBase;
  return pPlot->yMap + nBase - kBadgeStep * nBelow;
}

// Only sprite and multi-sprite objects are cast. Others give null, so image and frame calls are
// skipped for them.
CSprite* AsHouseSprite(CDynamic* pObject) {
  if (pObject == nullptr)
    return nullptr;
  const int32_t nType = pObject->GetType();
  return nType == kWapTypeSprite || nType == kWapTypeMultiSprite ? static_cast<CSprite*>(pObject) : nullptr;
}

// Serial 0 and sprites already flagged for deletion both give null. Serial 0 is the "no child"
// value in the work words.
CSprite* FindHouseSprite(uint32_t uSerial) {
  CDynamicMgr* pSprites = SceneSprites();
  if (pSprites == nullptr || uSerial == 0)
    return nullptr;
  CSprite* pSprite = pSprites->FindSpriteBySerial(uSerial);
  return pSprite != nullptr && !pSprite->HasWapFlags(kDynFlagDelete) ? pSprite : nullptr;
}

// A job counts as shown only when it is of this type, shown, and not running in the background.
bool IsPlotShowingJob(const PlotRecord* pPlot, int32_t nJobType) {
  return pPlot != nullptr && pPlot->Job.nType == nJobType && IsPlotJobShown(pPlot) && !IsPlotJobBackground(pPlot);
}

// Badges share this show, fade and hide machine. An empty or null set means the badge should go.
// bConcealNow hides the badge at once with no fade. The return value is 0 only without an object
// or logic.
int32_t RunHouseBadge(CDynamic* pObject, const char* pszImageSet, int32_t nFrame, int32_t x, int32_t y,
                      bool bConcealNow, uint32_t uFadeInMs, uint32_t uFadeOutMs) {
  if (pObject == nullptr || pObject->m_pLogic == nullptr)
    return 0;
  CLogic* pLogic = pObject->m_pLogic;
  CSprite* pSprite = AsHouseSprite(pObject);
  const bool bShow = pszImageSet != nullptr && pszImageSet[0] != '\0' && !bConcealNow;
  if (bShow) {
    // The place and picture follow the plot even while a fade runs.
    pObject->m_nX = x;
    pObject->m_nY = y;
    if (pSprite != nullptr)
      SetSpriteImage(pSprite, pszImageSet, nFrame);
  }
  // Hiding at once also cuts any running fade, because the state is forced to waiting.
  if (bConcealNow) {
    ConcealHouseSprite(pObject);
    pLogic->m_nState = kHouseStateWaiting;
    return 1;
  }
  if (RunHouseFade(pObject)) {
    // A badge that went away while fading in starts fading out from where it is.
    if (!bShow && pLogic->m_nState == kHouseStateFadingIn)
      StartHouseFadeOut(pObject, uFadeOutMs);
    return 1;
  }
  // Badges outside a fade are only ever waiting or showing. Any other state is reset to hidden and
  // waiting.
  switch (pLogic->m_nState) {
    case kHouseStateFirst:
      ConcealHouseSprite(pObject);
      pLogic->m_nState = kHouseStateWaiting;
      [[fallthrough]];
    case kHouseStateWaiting:
      if (bShow) {
        StartHouseFadeIn(pObject, uFadeInMs);
        RunHouseFade(pObject);
      } else {
        ConcealHouseSprite(pObject);
      }
      break;
    case kHouseStateShowing:
      if (!bShow) {
        StartHouseFadeOut(pObject, uFadeOutMs);
        RunHouseFade(pObject);
      }
      break;
    default:
      ConcealHouseSprite(pObject);
      pLogic->m_nState = kHouseStateWaiting;
      break;
  }
  return 1;
}

// Progress 0..95 maps linearly onto the set's frames and is clamped at both ends. For a set of
// 1..11 at 50 percent, the frame is about 1 + 5.
int32_t GetJobPictureFrame(const CImageSet* pSet, int32_t nProgress) {
  if (pSet == nullptr)
    return 0;
  const int32_t nFirst = pSet->GetFirst();
  const int32_t nLast = std::max(pSet->GetLast(), nFirst);
  return nFirst + InterpolateClamped(nProgress, 0, 0, kJobPictureLastPercent, nLast - nFirst);
}

// Job pictures show and hide at once, with no fade. The picture's set is chosen only on entering
// the showing state. While showing, the frame follows job progress every update.
int32_t RunHouseJobPicture(CDynamic* pObject, int32_t nJobType, int32_t nImageKind) {
  PlotRecord* pPlot = GetLogicPlot(pObject);
  if (pPlot == nullptr)
    return 0;
  CLogic* pLogic = pObject->m_pLogic;
  CSprite* pSprite = AsHouseSprite(pObject);
  switch (pLogic->m_nState) {
    case kHouseStateFirst:
      ConcealHouseSprite(pObject);
      pLogic->m_nState = kHouseStateWaiting;
      [[fallthrough]];
    case kHouseStateWaiting:
      // The picture stays waiting both while the job is not shown and while no image set is found
      // for the plot.
      if (!IsPlotShowingJob(pPlot, nJobType) || !SetHouseSpriteImage(pPlot, pObject, nImageKind)) {
        ConcealHouseSprite(pObject);
        return 1;
      }
      ShowHouseSprite(pObject);
      pLogic->m_nState = kHouseStateShowing;
      [[fallthrough]];
    case kHouseStateShowing:
      if (!IsPlotShowingJob(pPlot, nJobType)) {
        ConcealHouseSprite(pObject);
        pLogic->m_nState = kHouseStateWaiting;
        return 1;
      }
      if (pSprite != nullptr && pSprite->GetImageSet() != nullptr)
        pSprite->SetFrame(GetJobPictureFrame(pSprite->GetImageSet(), GetJobProgressPercent(&pPlot->Job)));
      return 1;
    default:
      ConcealHouseSprite(pObject);
      pLogic->m_nState = kHouseStateWaiting;
      return 1;
  }
}

// --- Shared helpers ---

bool SetHouseSpriteImage(PlotRecord* pPlot, CDynamic* pObject, int32_t nImageKind) {
  // The set is applied at its first frame. The result is false without a plot, a sprite, or a set
  // for the kind and model.
  CSprite* pSprite = AsHouseSprite(pObject);
  if (pPlot == nullptr || pSprite == nullptr)
    return false;
  // Construct pictures for construct and reforest jobs take their model from the job's data rather
  // than the house's model.
  const bool bJobModel =
      (nImageKind == kHouseImageConstruct && (pPlot->Job.nType == kJobConstruct || pPlot->Job.nType == kJobReforest));
  const int32_t nModel = bJobModel ? pPlot->Job.nData : pPlot->House.nModel;
  CImageSet* pSet = GetHouseImageSet(nImageKind, nModel);
  if (pSet == nullptr)
    return false;
  pSprite->SetImageSet(pSet, pSet->GetFirst());
  return true;
}

// Demolitions and plots without a model use the bare offset. Otherwise the meter sits 55 px below
// the structure's rect height above the saved y. For a height of 140 the offset is 85.
int32_t GetJobMeterOffset(const PlotRecord* pPlot) {
  if (pPlot == nullptr || pPlot->Job.nType == kJobDemolish || pPlot->House.nModel <= 0)
    return kMeterOffsetBare;
  int32_t nHeight = kDefaultMeterRectHeight;
  GetHouseRect(pPlot->House.nModel, nullptr, &nHeight, nullptr);
  return nHeight - kMeterOffsetBelowTop;
}

// This returns false when the state has no look or the set is missing. The nothing icon is put up
// in the first case.
bool SetPlotStateIcon(const PlotRecord* pPlot, CDynamic* pObject) {
  CSprite* pSprite = AsHouseSprite(pObject);
  if (pPlot == nullptr || pSprite == nullptr)
    return false;
  const PlotStateLook* pLook = FindPlotStateLook(pPlot->nState);
  if (pLook == nullptr) {
    SetSpriteImage(pSprite, kNothingIcon, kIconFirstFrame);
    return false;
  }
  const char* pszIcon = pLook->pszIcon;
  if (pPlot->nState == kPlotStateForSale)
    pszIcon = pPlot->Prime > 0 ? kForSaleGoldIcon : pPlot->House.nOwner == 1 ? kForSaleBlueIcon : kForSaleRedIcon;
  return SetSpriteImage(pSprite, pszIcon, kIconFirstFrame);
}

// This returns whether a cue was played. During the first 1000 ms of a level it returns false even
// when a cue exists.
bool PlayPlotStateAppearSound(int32_t nPlotState) {
  const PlotStateLook* pLook = FindPlotStateLook(nPlotState);
  if (pLook == nullptr || pLook->pPlayCue == nullptr)
    return false;
  // Icons that a level starts with pop in quietly.
  if (g_nLevelElapsedMs < kQuietLevelStartMs)
    return false;
  pLook->pPlayCue();
  return true;
}

CImageSet* GetPriceDigitImages(int32_t nColour) {
  // Looked up on every call: a set kept from an earlier scene would outlive that scene's image manager.
  const char* pszName = PriceDigitsName(nColour);
  return pszName != nullptr ? FindGameImageSet(pszName) : nullptr;
}

void LaunchEarningsSparkles() {
  CDynamicMgr* pSprites = SceneSprites();
  if (pSprites == nullptr)
    return;
  // Each sprite's delay is the running total, not its own random draw.
  uint32_t uDelay = 0;
  for (int32_t i = 0; i < kEarningsSparkles; ++i) {
    const int32_t x = kSparkleX + plat::Random() % kSparkleXSpan;
    const int32_t y = kSparkleY + plat::Random() % kSparkleYSpan;
    uDelay += static_cast<uint32_t>(RandomRange(kSparkleDelayMinMs, kSparkleDelayMaxMs));
    CSprite* pSprite = pSprites->CreateSpriteWithLogicName(kSparkleLogic, kSparkleKind, x, y, kSparkleDepth, 0);
    if (pSprite == nullptr || pSprite->m_pLogic == nullptr)
      continue;
    SetSpriteImage(pSprite, kSparkleImage, 0);
    pSprite->StartAniByName(kSparkleAni);
    // Hidden until its logic's first run, after the delay.
    pSprite->m_uDrawFlags |= kVisualDrawHidden;
    // The delay is stored on the sprite's logic. The sprite stays hidden until that logic next
    // runs.
    pSprite->m_pLogic->m_uDelay = uDelay;
  }
}

// --- The logics ---

int32_t HouseBaseLogic(CDynamic* pObject) {
  // Each house logic returns 0 when the object has no plot and 1 otherwise.
  PlotRecord* pPlot = GetLogicPlot(pObject);
  if (pPlot == nullptr)
    return 0;
  CLogic* pLogic = pObject->m_pLogic;
  // The map image draws the structure; this sprite only carries its picture, set once.
  if (pLogic->m_nState == kHouseStateFirst) {
    // The picture is put up only in the first state. A later model change does not update this
    // sprite.
    SetHouseSpriteImage(pPlot, pObject, kHouseImageDisplay);
    ConcealHouseSprite(pObject);
    pLogic->m_nState = kHouseStateShowing;
  }
  return 1;
}

// This is the job meter's frame sprite. It owns the fill bar and the job icon as children, and
// they follow its y, visibility and fade. A background job hides the meter at once, while an ended
// job fades it out.
int32_t HouseJobLogic(CDynamic* pObject) {
  PlotRecord* pPlot = GetLogicPlot(pObject);
  if (pPlot == nullptr)
    return 0;
  CLogic* pLogic = pObject->m_pLogic;
  if (RunHouseFade(pObject))
    return 1;
  const bool bBackground = IsPlotJobBackground(pPlot);
  const bool bShown = IsPlotJobShown(pPlot) && !bBackground;
  switch (pLogic->m_nState) {
    case kHouseStateFirst: {
      if (CSprite* pSprite = AsHouseSprite(pObject))
        SetSpriteImage(pSprite, kMeterImage, kMeterFrameFrame);
      ConcealHouseSprite(pObject);
      // The unplaced y is saved before PlaceJobMeter, which reads it. Every later placement counts
      // from this base, not from the meter's moved position.
      pLogic->m_nWorkA[kWordHouseSavedY] = pObject->m_nY;
      PlaceJobMeter(pObject, pPlot);
      // The bar and icon are created at the meter's x, and each takes the meter's y. Their logics
      // then copy the meter's y every update.
      CreateMeterChild(pObject, pPlot, kJobBarLogic, kJobBarKind, pObject->m_nX, kJobBarDepth, kWordHouseChild1);
      CreateMeterChild(pObject, pPlot, kJobIconLogic, kJobIconKind, pObject->m_nX + kJobIconDX, kJobIconDepth,
                       kWordHouseChild2);
      pLogic->m_nState = kHouseStateWaiting;
      return 1;
    }
    case kHouseStateWaiting:
      if (bShown) {
        // The model may have changed since the meter last showed.
        PlaceJobMeter(pObject, pPlot);
        StartHouseFadeIn(pObject, kMeterFadeMs);
        RunHouseFade(pObject);
      } else {
        ConcealHouseSprite(pObject);
      }
      return 1;
    case kHouseStateShowing:
      // Background jobs hide the meter without a fade. Jobs that stop being shown fade out.
      if (bBackground) {
        ConcealHouseSprite(pObject);
        pLogic->m_nState = kHouseStateWaiting;
      } else if (!bShown) {
        StartHouseFadeOut(pObject, kMeterFadeMs);
        RunHouseFade(pObject);
      }
      return 1;
    default:
      ConcealHouseSprite(pObject);
      pLogic->m_nState = kHouseStateWaiting;
      return 1;
  }
}

// The fill is clipped to a rect that grows with progress, so its full picture never needs
// redrawing at other widths.
int32_t HouseJobBarLogic(CDynamic* pObject) {
  PlotRecord* pPlot = GetLogicPlot(pObject);
  if (pPlot == nullptr)
    return 0;
  CDynamic* pMeter = FollowMeter(pObject);
  if (pMeter == nullptr)
    return 1;
  CSprite* pSprite = AsHouseSprite(pObject);
  if (pSprite == nullptr)
    return 1;
  if (pSprite->GetImageSet() == nullptr)
    SetSpriteImage(pSprite, kMeterImage, kMeterFillFrame);
  // Progress is clamped to 0..100, so the edge never runs past the picture.
  const int32_t nProgress = std::clamp(GetJobProgressPercent(&pPlot->Job), 0, 100);
  CImage* pImage = pSprite->GetImage();
  // A picture loaded on first draw has no size until then; the edge needs it now.
  if (pImage != nullptr && pImage->m_nWidth <= 0)
    pImage->Load();
  const int32_t nWidth = pImage != nullptr ? pImage->m_nWidth : 0;
  const int32_t nHeight = pImage != nullptr ? pImage->m_nHeight : 0;
  const int32_t nLeft = pObject->m_nX + pObject->m_nOffsetX - (pImage != nullptr ? pImage->m_nCentreX : 0);
  const int32_t nTop = pObject->m_nY + pObject->m_nOffsetY - (pImage != nullptr ? pImage->m_nCentreY : 0);
  const int32_t nMeterState = pMeter->m_pLogic != nullptr ? pMeter->m_pLogic->m_nState : 0;
  int32_t nEdge;
  // While the meter fades in, the edge counts pixels from the meter's fixed left edge, which
  // assumes the 100 px width. Otherwise it scales the picture's width with rounding. For example,
  // with a width of 100, progress 37 and left 200, the edge is 200 + (3700 + 50) / 100 = 237.
  if (nMeterState == kHouseStateFadeInStart || nMeterState == kHouseStateFadingIn)
    nEdge = pObject->m_nX - kMeterHalfWidth + nProgress;
  else
    nEdge = nLeft + (nWidth * nProgress + 50) / 100;
  // Only the columns left of the edge are drawn.
  pObject->m_rcClip = KivRect{nLeft, nTop, nEdge - 1, nTop + std::max(nHeight, 1) - 1};
  return 1;
}

int32_t HouseJobIconLogic(CDynamic* pObject) {
  PlotRecord* pPlot = GetLogicPlot(pObject);
  if (pPlot == nullptr)
    return 0;
  if (FollowMeter(pObject) == nullptr)
    return 1;
  if (CSprite* pSprite = AsHouseSprite(pObject)) {
    // The icon frame is the job type. With no job the icon keeps its last frame, and the hidden
    // meter hides it anyway.
    if (pPlot->Job.nType != kJobNone)
      SetSpriteImage(pSprite, kJobIconImage, pPlot->Job.nType);
  }
  return 1;
}

// This runs the status icon: wait for a plot state with a look, pop it in, settle it, then loop
// its reminder until the plot's state changes, and then fade out. Fades are handled before the
// switch, so the states below never run mid-fade.
int32_t HouseStateLogic(CDynamic* pObject) {
  PlotRecord* pPlot = GetLogicPlot(pObject);
  if (pPlot == nullptr)
    return 0;
  CLogic* pLogic = pObject->m_pLogic;
  CSprite* pSprite = AsHouseSprite(pObject);
  LogicTweenWords w(*pLogic);
  if (RunHouseFade(pObject))
    return 1;
  const uint32_t uNow = g_GameTime;
  switch (pLogic->m_nState) {
    case kHouseStateFirst:
      // -1 means no state is recorded, so any plot state compares as a change.
      pLogic->m_nWorkA[kWordHouseShown] = kNoPlotState;
      ConcealHouseSprite(pObject);
      pLogic->m_nState = kHouseStateWaiting;
      [[fallthrough]];
    case kHouseStateWaiting:
      ConcealHouseSprite(pObject);
      // The icon stays hidden until the plot enters a state listed in kPlotStateLooks.
      if (FindPlotStateLook(pPlot->nState) == nullptr)
        return 1;
      // The state is recorded here, and the showing case compares against it to notice a change.
      pLogic->m_nWorkA[kWordHouseShown] = pPlot->nState;
      SetPlotStateIcon(pPlot, pObject);
      pLogic->m_nState = kStateIconAppear;
      [[fallthrough]];
    case kStateIconAppear:
      PlayPlotStateAppearSound(pLogic->m_nWorkA[kWordHouseShown]);
      w.m_nTweenStart = uNow;
      w.m_nTweenEnd = uNow + kIconPopMs;
      ShowHouseSprite(pObject);
      pLogic->m_nState = kStateIconPop;
      [[fallthrough]];
    case kStateIconPop:
      if (pSprite != nullptr)
        pSprite->SetFrame(IconFrameAt(w, uNow, kIconFirstFrame, kIconLastFrame));
      // The top frame shows for one update; the settle starts with the next.
      if (uNow - static_cast<uint32_t>(w.m_nTweenStart) >= kIconPopMs)
        pLogic->m_nState = kStateIconSettleStart;
      return 1;
    case kStateIconSettleStart:
      w.m_nTweenStart = uNow;
      w.m_nTweenEnd = uNow + kIconSettleMs;
      pLogic->m_nState = kStateIconSettle;
      [[fallthrough]];
    case kStateIconSettle:
      // The settle starts at frame 19, one below the top, because frame 20 was already shown for
      // an update.
      if (pSprite != nullptr)
        pSprite->SetFrame(IconFrameAt(w, uNow, kIconLastFrame - 1, kIconRestFrame));
      if (uNow - static_cast<uint32_t>(w.m_nTweenStart) < kIconSettleMs)
        return 1;
      // Once settled, the icon rests on frame 12. The state's reminder animation starts, or the
      // animation is cleared when the state has none.
      if (pSprite != nullptr) {
        pSprite->SetFrame(kIconRestFrame);
        const PlotStateLook* pLook = FindPlotStateLook(pLogic->m_nWorkA[kWordHouseShown]);
        if (pLook != nullptr && pLook->pszReminder != nullptr)
          pSprite->StartAniByName(pLook->pszReminder);
        else
          pSprite->StartAni(nullptr);
      }
      pLogic->m_nState = kHouseStateShowing;
      return 1;
    case kHouseStateShowing:
      // The reminder is stopped before the fade-out. A new icon is chosen only after the fade
      // completes.
      if (pPlot->nState != pLogic->m_nWorkA[kWordHouseShown]) {
        if (pSprite != nullptr)
          pSprite->StartAni(nullptr);
        StartHouseFadeOut(pObject, kMeterFadeMs);
        RunHouseFade(pObject);
        return 1;
      }
      // The reminder advances only in the playing sub-state. Otherwise it holds its frame.
      if (pSprite != nullptr && g_nPlaySubState == kSubStatePlaying && pSprite->GetAniProg().GetAni() != nullptr)
        pSprite->GetAniProg().Update();
      return 1;
    default:
      ConcealHouseSprite(pObject);
      pLogic->m_nState = kHouseStateWaiting;
      return 1;
  }
}

int32_t HouseUpgradeLogic(CDynamic* pObject) {
  PlotRecord* pPlot = GetLogicPlot(pObject);
  if (pPlot == nullptr)
    return 0;
  CSprite* pSprite = AsHouseSprite(pObject);
  // The upgrade count hides while a demolition is shown.
  if (IsPlotShowingJob(pPlot, kJobDemolish) || pSprite == nullptr) {
    ConcealHouseSprite(pObject);
    return 1;
  }
  pObject->m_nX = pPlot->xMap + kUpgradeDX;
  pObject->m_nY = pPlot->yMap + kUpgradeDY;
  // The frame is the number of upgrades, clamped into the set. Counts past the last frame show the
  // last frame.
  SetSpriteImage(pSprite, kUpgradesImage, CountHouseUpgrades(&pPlot->House));
  ShowHouseSprite(pObject);
  return 1;
}

int32_t HouseWorkersLogic(CDynamic* pObject) {
  PlotRecord* pPlot = GetLogicPlot(pObject);
  if (pPlot == nullptr)
    return 0;
  CSprite* pSprite = AsHouseSprite(pObject);
  if (pSprite == nullptr)
    return 1;
  pObject->m_nX = pPlot->xMap + kWorkersDX;
  pObject->m_nY = pPlot->yMap + kWorkersDY;
  // With no job the frame asked for is 0, which SetSpriteImage raises to the set's first frame.
  const int32_t nArrived = pPlot->Job.nType != kJobNone ? pPlot->Job.nArrivals : 0;
  // Fast jobs draw the worker count from their own set.
  SetSpriteImage(pSprite, pPlot->Job.bFast ? kWorkersFastImage : kWorkersImage, nArrived);
  ShowHouseSprite(pObject);
  return 1;
}

int32_t HouseConstructLogic(CDynamic* pObject) {
  return RunHouseJobPicture(pObject, kJobConstruct, kHouseImageConstruct);
}

int32_t HouseDemolishLogic(CDynamic* pObject) {
  PlotRecord* pPlot = GetLogicPlot(pObject);
  if (pPlot == nullptr)
    return 0;
  CLogic* pLogic = pObject->m_pLogic;
  // The state before and after the picture's run is compared to catch the single update in which
  // the picture starts showing.
  const int32_t nBefore = pLogic->m_nState;
  RunHouseJobPicture(pObject, kJobDemolish, kHouseImageDemolish);
  if (nBefore != kHouseStateShowing && pLogic->m_nState == kHouseStateShowing) {
    CDynamicMgr* pSprites = SceneSprites();
    // The blast is created only on entering the showing state, so each showing spawns at most one
    // blast. It is tied to the plot and to this picture by serial, and this picture keeps the
    // blast's serial.
    CSprite* pExplo = pSprites != nullptr
                          ? pSprites->CreateSpriteWithLogicName(kDemolishExploLogic, kDemolishExploKind, pObject->m_nX,
                                                                pObject->m_nY, kDemolishExploDepth, 0)
                          : nullptr;
    if (pExplo != nullptr) {
      SetLogicPlot(pExplo, pPlot);
      pExplo->m_pLogic->m_nWorkA[kWordHouseOwner] = static_cast<int32_t>(pObject->GetSerial());
      pLogic->m_nWorkA[kWordHouseChild1] = static_cast<int32_t>(pExplo->GetSerial());
      // The explosion decides at once whether it goes off at all.
      pExplo->m_pLogic->Call(pExplo);
    } else {
      // Without a blast the serial is cleared. The lookup below then fails and the picture simply
      // shows.
      pLogic->m_nWorkA[kWordHouseChild1] = 0;
    }
  }
  if (pLogic->m_nState == kHouseStateShowing) {
    // The picture waits under the explosion until the explosion has cleared the structure from the map.
    CSprite* pExplo = FindHouseSprite(static_cast<uint32_t>(pLogic->m_nWorkA[kWordHouseChild1]));
    // The blast's step word stays 0 until it refreshes the plot image. A blast that deleted itself
    // is no longer found, so the picture shows.
    if (pExplo != nullptr && pExplo->m_pLogic != nullptr && pExplo->m_pLogic->m_nWorkA[kWordHouseStep] == 0)
      ConcealHouseSprite(pObject);
    else
      ShowHouseSprite(pObject);
  }
  return 1;
}

// The blast plays its frames over 1000 ms. At 300 ms it refreshes the plot image once and shows
// the owning picture in the same update. At 1000 ms it deletes itself. With no plot it deletes
// itself at once.
int32_t HouseDemolishExploLogic(CDynamic* pObject) {
  PlotRecord* pPlot = GetLogicPlot(pObject);
  if (pPlot == nullptr) {
    if (pObject != nullptr)
      pObject->AddWapFlags(kDynFlagDelete);
    return 0;
  }
  CLogic* pLogic = pObject->m_pLogic;
  CSprite* pSprite = AsHouseSprite(pObject);
  LogicTweenWords w(*pLogic);
  const uint32_t uNow = g_GameTime;
  if (pLogic->m_nState == kHouseStateFirst) {
    // Trees fall without a blast, and a demolition well under way has had its blast.
    if (GetHouseKind(&pPlot->House) == kHouseKindTree || GetJobProgressPercent(&pPlot->Job) > kExploLatestPercent ||
        pSprite == nullptr) {
      pObject->AddWapFlags(kDynFlagDelete);
      pLogic->m_nWorkA[kWordHouseStep] = 1;
      pLogic->m_nState = kHouseStateWaiting;
      return 1;
    }
    pObject->m_nX = pPlot->xMap;
    pObject->m_nY = pPlot->yMap - kExploRise;
    SetSpriteImage(pSprite, kExploImage, 0);
    ShowHouseSprite(pObject);
    PlayHouseDemolishExploSound();
    w.m_nTweenStart = uNow;
    w.m_nTweenEnd = uNow + kExploMs;
    pLogic->m_nWorkA[kWordHouseStep] = 0;
    pLogic->m_nState = kHouseStateShowing;
  }
  if (pLogic->m_nState != kHouseStateShowing)
    return 1;
  // Elapsed time is taken unsigned, so the blast's timing holds across the clock's wrap.
  const uint32_t uElapsed = uNow - static_cast<uint32_t>(w.m_nTweenStart);
  if (CImageSet* pSet = pSprite != nullptr ? pSprite->GetImageSet() : nullptr)
    pSprite->SetFrame(InterpolateClamped(static_cast<int32_t>(std::min<uint32_t>(uElapsed, kExploMs)), 0,
                                         pSet->GetFirst(), static_cast<int32_t>(kExploMs), pSet->GetLast()));
  // The step word guards the refresh so it runs once, and it releases the picture's concealment.
  if (uElapsed >= kExploRefreshMs && pLogic->m_nWorkA[kWordHouseStep] == 0) {
    pLogic->m_nWorkA[kWordHouseStep] = 1;
    RefreshPlotImage(pPlot);
    // The demolition picture takes the structure's place in the same frame, so the ground never shows bare.
    CSprite* pPicture = FindHouseSprite(static_cast<uint32_t>(pLogic->m_nWorkA[kWordHouseOwner]));
    if (pPicture != nullptr && pPicture->m_pLogic != nullptr && pPicture->m_pLogic->m_nState == kHouseStateShowing)
      ShowHouseSprite(pPicture);
  }
  if (uElapsed >= kExploMs) {
    ConcealHouseSprite(pObject);
    pObject->AddWapFlags(kDynFlagDelete);
    pLogic->m_nState = kHouseStateWaiting;
  }
  return 1;
}

// This shows the sale or offer price as a number sprite 40 px below this sprite. It fades with the
// plot's state and rebuilds the number when the value or colour changes.
int32_t HousePriceLogic(CDynamic* pObject) {
  // The number goes with its sprite, plot or no plot.
  if (pObject != nullptr && pObject->m_pLogic != nullptr && pObject->m_pLogic->m_nState == kLogicStateDeleting) {
    KillSprite(static_cast<uint32_t>(pObject->m_pLogic->m_nWorkA[kWordHouseChild1]));
    return 0;
  }
  PlotRecord* pPlot = GetLogicPlot(pObject);
  if (pPlot == nullptr)
    return 0;
  CLogic* pLogic = pObject->m_pLogic;
  int32_t nValue = 0;
  int32_t nColour = 0;
  const bool bPrice = GetShownPrice(pPlot, &nValue, &nColour);
  // The fade runs before the switch. Fade states skip the switch, but the number is still mirrored
  // below on every update.
  const bool bFading = RunHouseFade(pObject);
  if (!bFading) {
    switch (pLogic->m_nState) {
      case kHouseStateFirst:
        // This asks for the deletion call that the check at the top handles, so the number sprite
        // is killed along with this one.
        pObject->AddWapFlags(kDynFlagDeathCall);
        ConcealHouseSprite(pObject);
        pLogic->m_nState = kHouseStateWaiting;
        [[fallthrough]];
      case kHouseStateWaiting:
        if (bPrice) {
          MakePriceNumber(pObject, pPlot, nValue, nColour);
          StartHouseFadeIn(pObject, kPriceFadeInMs);
          RunHouseFade(pObject);
        } else {
          DropPriceNumber(pObject);
          ConcealHouseSprite(pObject);
        }
        break;
      case kHouseStateShowing:
        if (!bPrice) {
          StartHouseFadeOut(pObject, kPriceFadeOutMs);
          RunHouseFade(pObject);
        } else if (nValue != pLogic->m_nWorkA[kWordHouseValue1] || nColour != pLogic->m_nWorkA[kWordHouseValue2]) {
          MakePriceNumber(pObject, pPlot, nValue, nColour);
        }
        break;
      default:
        ConcealHouseSprite(pObject);
        pLogic->m_nState = kHouseStateWaiting;
        break;
    }
  }
  // Mirroring every call keeps the number 40 px below this sprite and at its alpha, including
  // during fades.
  MirrorOntoChild(pObject, static_cast<uint32_t>(pLogic->m_nWorkA[kWordHouseChild1]), 0, kPriceDY);
  return 1;
}

// This runs the prime or zoned badge through RunHouseBadge. Zoned wins when both are set. A plot
// that is neither when this logic first runs deletes the badge for good.
int32_t HousePrimeLogic(CDynamic* pObject) {
  PlotRecord* pPlot = GetLogicPlot(pObject);
  if (pPlot == nullptr)
    return 0;
  CLogic* pLogic = pObject->m_pLogic;
  const bool bZoned = pPlot->Zoned > 0;
  const bool bPrime = pPlot->Prime > 0;
  if (pLogic->m_nState == kHouseStateFirst && !bZoned && !bPrime) {
    ConcealHouseSprite(pObject);
    pObject->AddWapFlags(kDynFlagDelete);
    return 1;
  }
  const char* pszSet = bZoned ? kZonedImage : bPrime ? kPrimeImage : nullptr;
  CSprite* pSprite = AsHouseSprite(pObject);
  // A zoned plot's badge stands still; a prime one's shines now and then.
  const bool bAnimate = bPrime && !bZoned;
  // The badge is placed 57 px left of and 55 px below the plot's map point.
  RunHouseBadge(pObject, pszSet, kHouseFrameFirst, pPlot->xMap + kPrimeDX, pPlot->yMap + kPrimeDY);
  if (pSprite == nullptr)
    return 1;
  // A badge that should not animate has its animation cleared. This also applies to a plot that
  // went from prime to zoned.
  if (!bAnimate) {
    if (pSprite->GetAniProg().GetAni() != nullptr)
      pSprite->StartAni(nullptr);
    return 1;
  }
  if (pSprite->GetAniProg().GetAni() == nullptr)
    pSprite->StartAniByName(kPrimeAni);
  // The shine only advances while the badge is visible, so it resumes where it stopped.
  if (!IsHouseSpriteConcealed(pObject))
    pSprite->GetAniProg().Update();
  return 1;
}

int32_t HouseInspectedLogic(CDynamic* pObject) {
  PlotRecord* pPlot = GetLogicPlot(pObject);
  if (pPlot == nullptr)
    return 0;
  const char* pszSet = nullptr;
  // A power structure with a tech shows the stationed badge in place of inspected.
  if (GetHouseKind(&pPlot->House) == kHouseKindPower && pPlot->House.bHasTech)
    pszSet = kStationedImage;
  else if (pPlot->House.bInspected)
    pszSet = kInspectedImage;
  // This badge stacks one step up when appeal is showing. It hides at once while a demolition is
  // shown.
  return RunHouseBadge(pObject, pszSet, kHouseFrameFirst, pPlot->xMap + kBadgeColumnDX,
                       GetHouseBadgeY(pPlot, kBadgeAppeal), IsPlotShowingJob(pPlot, kJobDemolish));
}

int32_t HousePermitLogic(CDynamic* pObject) {
  PlotRecord* pPlot = GetLogicPlot(pObject);
  if (pPlot == nullptr)
    return 0;
  // The permit badge stacks above the inspected badge when that one is showing.
  return RunHouseBadge(pObject, pPlot->House.bPermit ? kPermitImage : nullptr, kHouseFrameFirst,
                       pPlot->xMap + kBadgeColumnDX, GetHouseBadgeY(pPlot, kBadgeInspected));
}

int32_t HouseDonateLogic(CDynamic* pObject) {
  PlotRecord* pPlot = GetLogicPlot(pObject);
  if (pPlot == nullptr)
    return 0;
  const bool bPrime = pPlot->Prime > 0 || pPlot->Zoned > 0;
  // The bank advisor badge uses a fixed drop that does not stack with the other badges.
  return RunHouseBadge(pObject, pPlot->House.bBankAdvisor ? kBankAdvisorImage : nullptr, kHouseFrameFirst,
                       pPlot->xMap + kBadgeColumnDX, pPlot->yMap + (bPrime ? kDonateDYPrime : kDonateDY));
}

// The house's value flies as a number to the earnings display. It waits for its start time, fades
// in, waits for its flight time, then flies. On landing it adds the value to world earnings and
// launches sparkles, then fades out, kills the number and deletes itself.
int32_t HouseAddValueToEarningsLogic(CDynamic* pObject) {
  // The number goes with its sprite, plot or no plot.
  if (pObject != nullptr && pObject->m_pLogic != nullptr && pObject->m_pLogic->m_nState == kLogicStateDeleting) {
    KillSprite(static_cast<uint32_t>(pObject->m_pLogic->m_nWorkA[kWordHouseChild1]));
    return 0;
  }
  PlotRecord* pPlot = GetLogicPlot(pObject);
  if (pPlot == nullptr)
    return 0;
  CLogic* pLogic = pObject->m_pLogic;
  LogicTweenWords w(*pLogic);
  const uint32_t uNow = g_GameTime;
  const uint32_t uChild = static_cast<uint32_t>(pLogic->m_nWorkA[kWordHouseChild1]);
  const bool bFading = RunHouseFade(pObject);
  if (!bFading) {
    switch (pLogic->m_nState) {
      case kHouseStateFirst: {
        pObject->AddWapFlags(kDynFlagDeathCall);
        // The value is taken once, so the sum that lands is the one that flew.
        const int32_t nValue = GetHouseValue(&pPlot->House, 0);
        pLogic->m_nWorkA[kWordHouseValue1] = nValue;
        pObject->m_nX = pPlot->xMap;
        pObject->m_nY = pPlot->yMap + kPriceDY;
        CDynamic* pNumber = CreateSpriteNum(kPriceKind, nValue, kEarningsDigits, pObject->m_nX, pObject->m_nY,
                                            kPriceDepth, kPriceDigits, kEarningsSpacing, kEarningsNumberFlags);
        pLogic->m_nWorkA[kWordHouseChild1] = pNumber != nullptr ? static_cast<int32_t>(pNumber->GetSerial()) : 0;
        ConcealHouseSprite(pObject);
        pLogic->m_nState = kStateEarningsWait;
        break;
      }
      case kStateEarningsWait:
        // The start word is read as a game time. The signed difference treats it as reached across
        // the clock's wrap, provided the gap stays under half the range.
        if (static_cast<int32_t>(uNow - static_cast<uint32_t>(pLogic->m_nWorkA[kWordEarningsStart])) >= 0) {
          PlayHouseAddEarningsStartSound();
          StartHouseFadeIn(pObject, kMeterFadeMs);
          RunHouseFade(pObject);
        }
        break;
      case kHouseStateShowing:
        // The flight time word is compared the same way. The number holds still until that time
        // arrives.
        if (static_cast<int32_t>(uNow - static_cast<uint32_t>(pLogic->m_nWorkA[kWordEarningsFlight])) >= 0) {
          PlayHouseAddEarningsFlySound();
          w.m_nXFrom = pObject->m_nX;
          w.m_nYFrom = pObject->m_nY;
          w.m_nTweenStart = uNow;
          // The duration is the plot's map y plus 200 ms, and at least 1 ms so the span is never
          // zero. For example, y 300 gives 500 ms.
          w.m_nTweenEnd = uNow + static_cast<uint32_t>(std::max(pPlot->yMap + kEarningsFlightBaseMs, 1));
          pLogic->m_nState = kStateEarningsFly;
        }
        break;
      case kStateEarningsFly: {
        const int32_t nSpan =
            static_cast<int32_t>(static_cast<uint32_t>(w.m_nTweenEnd) - static_cast<uint32_t>(w.m_nTweenStart));
        const int32_t nT = static_cast<int32_t>(
            std::min<uint32_t>(uNow - static_cast<uint32_t>(w.m_nTweenStart), static_cast<uint32_t>(nSpan)));
        // The position moves linearly from the stored start point to (264, 23), reaching it
        // exactly when nT equals the span.
        pObject->m_nX = InterpolateClamped(nT, 0, w.m_nXFrom, nSpan, kEarningsTargetX);
        pObject->m_nY = InterpolateClamped(nT, 0, w.m_nYFrom, nSpan, kEarningsTargetY);
        if (nT >= nSpan) {
          LaunchEarningsSparkles();
          PlayHouseAddEarningsLandSound();
          // The value added is the one captured in the first state, not the house's current value.
          AddWorldEarnings(pLogic->m_nWorkA[kWordHouseValue1]);
          // The fade-out ends in the done state, which removes the number and this sprite.
          StartHouseFadeOut(pObject, kMeterFadeMs, kStateEarningsDone);
          RunHouseFade(pObject);
        }
        break;
      }
      case kStateEarningsDone:
        KillSprite(uChild);
        pObject->AddWapFlags(kDynFlagDelete);
        break;
      default:
        break;
    }
  }
  // The number rides on this sprite every update, so it flies and fades with it.
  MirrorOntoChild(pObject, static_cast<uint32_t>(pLogic->m_nWorkA[kWordHouseChild1]), 0, 0);
  return 1;
}

int32_t HouseRestoreLogic(CDynamic* pObject) {
  return RunHouseJobPicture(pObject, kJobRestore, kHouseImageRestore);
}

int32_t HouseReforestLogic(CDynamic* pObject) {
  // Reforesting reuses the construct pictures, and SetHouseSpriteImage takes the model from the
  // job's data.
  return RunHouseJobPicture(pObject, kJobReforest, kHouseImageConstruct);
}

int32_t HouseHarvestLogic(CDynamic* pObject) {
  // Harvesting reuses the demolish pictures but spawns no blast, since only HouseDemolishLogic
  // creates one.
  return RunHouseJobPicture(pObject, kJobHarvest, kHouseImageDemolish);
}
