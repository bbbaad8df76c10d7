// The map manager: the plot array and everything else on the map, its set-up, clicks, menus, background and
// its block of the saved game.
#include "game/world/MapMgr.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Src/core/KivFileBytes.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/AniMgr.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/FixedMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Sprite.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/HouseData.h"
#include "game/base/InterfaceIds.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/base/UserMgr.h"
#include "game/world/HardhatDrive.h"
#include "game/world/HouseImages.h"
#include "game/world/HouseLogicSet.h"
#include "game/world/HouseSounds.h"
#include "game/world/Player.h"
#include "game/world/PlotJobs.h"
#include "game/world/PlotStates.h"
#include "game/world/PlotTables.h"
#include "game/world/PlotUpdate.h"
#include "game/world/PlotUtils.h"
#include "game/world/RadiusMgr.h"
#include "game/world/Sales.h"
#include "game/world/SoundCues.h"
#include "game/world/StructureRules.h"
#include "game/world/WorldHost.h"

// The single map manager; every function below reads and writes this object.
constinit CMapMgr g_MapMgr;
// g_Plots is a reference to g_MapMgr's own plot array, so both names reach the same storage.
// Assigning a whole CMapMgr into g_MapMgr, as LoadMapData does, keeps this alias valid.
PlotRecord (&g_Plots)[kMaxPlots] = g_MapMgr.m_Plots;

namespace {

// ClearMap kills sprites of these kinds, besides the selection and hover markers.
constexpr int32_t kKilledMarkerKinds[] = {7308, 7309};
// szTheme in SetupMapForLevel is one byte longer than this, to hold the terminator.
constexpr int32_t kMaxThemeLength = 31;
constexpr int32_t kMaxDamageCategory = 4;
constexpr int32_t kSelectionDepth = 50;
constexpr int32_t kHoverDepth = 45;
// Job sounds fade to this level on plots that are not selected, and to kJobSoundFull on the
// selected one.
constexpr int32_t kJobSoundQuiet = 40;
constexpr int32_t kJobSoundFull = 100;
// The point at which ShowDummyMapBackground adds the background tile.
constexpr int32_t kBackgroundX = 512;
constexpr int32_t kBackgroundY = 384;
// States that show an icon above the structure, whose clickable rectangle is at least this high.
constexpr int32_t kIconStateMinHeight = 100;

// Null while the wap is invalid, so every caller checks the result before use.
CDynamicMgr* SceneSprites() {
  return g_Wap.IsValid() ? g_Wap.m_pDynamicMgr : nullptr;
}

// Copies at most min(nMax, nSize - 1) characters and always writes a terminator; a null source
// gives an empty string. For example, a 40-character theme with nMax 31 and nSize 32 keeps 31
// characters. nSize must be at least 1.
void CopyName(char* pszDest, size_t nSize, const char* pszSource, size_t nMax) {
  const size_t nLength = pszSource != nullptr ? std::min(std::strlen(pszSource), std::min(nMax, nSize - 1)) : 0;
  if (nLength > 0)
    std::memcpy(pszDest, pszSource, nLength);
  pszDest[nLength] = '\0';
}

bool IsMapRecord(const PlotRecord* pPlot) {
  // Only records in the live part of the array count. Callers check this before turning a pointer
  // into an index by subtracting g_Plots.
  return pPlot != nullptr && pPlot >= g_Plots && pPlot < g_Plots + g_MapMgr.m_nPlots;
}

bool IsIconState(int32_t nState) {
  // FindPlotAt uses this to make the clickable area of these states taller.
  return nState == 1 || nState == 3 || nState == 7 || nState == 9 || nState == 17;
}

CImageSet* FindDummyMapSet() {
  return g_Wap.IsValid() && g_Wap.m_pImageMgr != nullptr ? g_Wap.m_pImageMgr->FindImageSet(kDummyMapSetName) : nullptr;
}

// Frame n of the dummy map set with its pixels, loaded from the archive when needed.
CImage* DummyMapFrame(CImageSet* pSet, int32_t nFrame) {
  if (pSet == nullptr)
    return nullptr;
  // Fetches the frame from the archive when it is not yet in the set. A frame that has no texture
  // and fails to load is returned as null.
  CImage* pImage = pSet->LoadFrameOnDemand(nFrame, &g_RezMgr, "GAME_IMAGES_DUMMY_MAPS");
  if (pImage == nullptr || (pImage->GetTexture() == nullptr && !pImage->Load()))
    return nullptr;
  return pImage;
}

// The level's background, from the town's backgrounds folder, into frames 0 and 1 of the set.
bool LoadDummyMapBackground(CImageSet* pSet, const char* pszName) {
  // Needs two frames: frame 0 keeps the untouched background and frame 1 is the copy that is
  // shown. ApplyDummyMapToPlots later refreshes frame 1 from frame 0.
  if (pSet == nullptr || pSet->CountImages() < 2 || pszName == nullptr || pszName[0] == '\0')
    return false;
  CImage* pFrame0 = DummyMapFrame(pSet, 0);
  CImage* pFrame1 = DummyMapFrame(pSet, 1);
  if (pFrame0 == nullptr || pFrame1 == nullptr || g_RezMgr.GetRootDir() == nullptr)
    return false;
  char szDir[48];
  // The town number is padded to three digits, so town 7 looks in "TOWNS_TOWN007_BACKGROUNDS".
  std::snprintf(szDir, sizeof(szDir), "TOWNS_TOWN%03i_BACKGROUNDS", g_LevelMgr.GetTown());
  CKivRezDir* pDir = g_RezMgr.GetRootDir()->FindDir(szDir);
  if (pDir == nullptr)
    return false;
  CKivRezItem* pItem = nullptr;
  // The first match wins, in the order PNG, JPG, JP2, TGA.
  for (const char* pszType : {"PNG", "JPG", "JP2", "TGA"})
    if ((pItem = pDir->FindItemInDir(PackTypeCode(pszType), pszName)) != nullptr)
      break;
  if (pItem == nullptr)
    return false;
  auto pImage = std::make_unique<CImage>(&g_Wap, 0);
  // && stops at the first failing step, so a failed load copies nothing into either frame.
  const bool bOk = pImage->CreateFromRezItem(pItem, 1, false) && pImage->Load() &&
                   CImage::CopyPixels(pImage.get(), pFrame0) && CImage::CopyPixels(pImage.get(), pFrame1);
  // The temporary image is terminated whether or not the steps succeeded, and the unique_ptr then
  // frees it.
  pImage->Term();
  if (!bOk)
    g_Log.Printf("SetDummyMap() - background %s could not be loaded\n", pszName);
  return bOk;
}

void KillMarkers() {
  KillSpritesOfKind(kPlotSelectionKind, false);
  KillSpritesOfKind(kPlotHoverKind, true);
}

// --- The saved block ---

uint8_t* PutBool(uint8_t* p, bool b) {
  // Bools are stored as 4-byte integers, 1 or 0. The loaders read any non-zero value as true.
  return Kiv_PutI32(p, b ? 1 : 0);
}

// Writes twelve 4-byte fields, 48 bytes in all. LoadJob reads them back at offsets 0 to 44 in the
// same order, so the two must change together.
uint8_t* SaveJob(uint8_t* p, const PlotJob& job) {
  p = Kiv_PutI32(p, job.nPlot);
  p = Kiv_PutI32(p, job.nType);
  p = Kiv_PutI32(p, job.nData);
  p = Kiv_PutI32(p, job.nWorkers);
  p = Kiv_PutI32(p, job.nDisplaySprite);
  p = Kiv_PutU32(p, job.nDuration);
  p = Kiv_PutU32(p, job.nElapsed);
  p = PutBool(p, job.bStarted);
  p = Kiv_PutI32(p, job.nArrivals);
  p = Kiv_PutI32(p, job.nArrivalsShown);
  p = PutBool(p, job.bFast);
  return Kiv_PutI32(p, job.nSerial);
}

const uint8_t* LoadJob(const uint8_t* p, PlotJob& job) {
  job.nPlot = Kiv_GetI32(p);
  job.nType = Kiv_GetI32(p + 4);
  job.nData = Kiv_GetI32(p + 8);
  job.nWorkers = Kiv_GetI32(p + 12);
  job.nDisplaySprite = Kiv_GetI32(p + 16);
  job.nDuration = Kiv_GetU32(p + 20);
  job.nElapsed = Kiv_GetU32(p + 24);
  job.bStarted = Kiv_GetI32(p + 28) != 0;
  job.nArrivals = Kiv_GetI32(p + 32);
  job.nArrivalsShown = Kiv_GetI32(p + 36);
  job.bFast = Kiv_GetI32(p + 40) != 0;
  job.nSerial = Kiv_GetI32(p + 44);
  return p + 48;
}

// Writes a 52-byte head of thirteen fields, then every path point of the array whatever
// nPathPoints says, then the house record, the job and the logics index. LoadPlot depends on this
// exact order.
uint8_t* SavePlot(uint8_t* p, const PlotRecord& plot) {
  p = Kiv_PutI32(p, plot.nPlot);
  p = Kiv_PutI32(p, plot.xMap);
  p = Kiv_PutI32(p, plot.yMap);
  p = Kiv_PutI32(p, plot.nState);
  p = Kiv_PutU32(p, plot.nTimeInState);
  p = Kiv_PutU32(p, plot.nIdleTime);
  p = Kiv_PutI32(p, plot.nDamageInterval);
  p = Kiv_PutU32(p, plot.nMarketHoldOff);
  p = PutBool(p, plot.bLocked);
  p = Kiv_PutI32(p, plot.Prime);
  p = Kiv_PutI32(p, plot.Zoned);
  p = Kiv_PutI32(p, plot.NoSaleTimePercent);
  p = Kiv_PutI32(p, plot.nPathPoints);
  for (const PlotPathPoint& point : plot.Path) {
    p = Kiv_PutI32(p, point.x);
    p = Kiv_PutI32(p, point.y);
  }
  p = SaveHouseRecord(p, &plot.House);
  p = SaveJob(p, plot.Job);
  return Kiv_PutI32(p, plot.Logics.nPlot);
}

const uint8_t* LoadPlot(const uint8_t* p, PlotRecord& plot) {
  plot.nPlot = Kiv_GetI32(p);
  plot.xMap = Kiv_GetI32(p + 4);
  plot.yMap = Kiv_GetI32(p + 8);
  plot.nState = Kiv_GetI32(p + 12);
  plot.nTimeInState = Kiv_GetU32(p + 16);
  plot.nIdleTime = Kiv_GetU32(p + 20);
  plot.nDamageInterval = Kiv_GetI32(p + 24);
  plot.nMarketHoldOff = Kiv_GetU32(p + 28);
  plot.bLocked = Kiv_GetI32(p + 32) != 0;
  plot.Prime = Kiv_GetI32(p + 36);
  plot.Zoned = Kiv_GetI32(p + 40);
  plot.NoSaleTimePercent = Kiv_GetI32(p + 44);
  plot.nPathPoints = Kiv_GetI32(p + 48);
  // Skips the 52-byte head of thirteen 4-byte fields written by SavePlot.
  p += 52;
  for (PlotPathPoint& point : plot.Path) {
    point.x = Kiv_GetI32(p);
    point.y = Kiv_GetI32(p + 4);
    p += 8;
  }
  p = LoadHouseRecord(p, &plot.House);
  p = LoadJob(p, plot.Job);
  // Only the logics' plot index is kept in the block. Everything else starts from its default, and
  // LoadMapData rebuilds the logics with CreateHouseLogics.
  plot.Logics = HouseLogicSet{};
  plot.Logics.nPlot = Kiv_GetI32(p);
  return p + 4;
}

int32_t IndexOrNone(int32_t nIndex, int32_t nCount) {
  // For example, (2, 3) gives 2, while (3, 3) and (-5, 3) give -1.
  return nIndex >= 0 && nIndex < nCount ? nIndex : -1;
}

// Holds what a saved block may carry to what the game can run on.
void SanitiseLoadedMap(CMapMgr& map) {
  map.m_nPlots = std::clamp(map.m_nPlots, 0, kMaxPlots);
  map.m_nMapSprites = std::clamp(map.m_nMapSprites, 0, kMaxMapSprites);
  for (int32_t i = 0; i < kMaxPlots; ++i) {
    PlotRecord& plot = map.m_Plots[i];
    // A slot whose stored index does not match its position, or that lies past the count, is
    // marked empty, so FirstPlot and NextPlot skip it.
    if (plot.nPlot != i || i >= map.m_nPlots)
      plot.nPlot = -1;
    if (plot.nState < 0 || plot.nState > kPlotStateFlipping)  // flipping is the last state
      plot.nState = 0;
    plot.nPathPoints = std::clamp(plot.nPathPoints, 0, kMaxPathPoints);
    plot.xMap = std::clamp(plot.xMap, -kMaxMapCoord, kMaxMapCoord);
    plot.yMap = std::clamp(plot.yMap, -kMaxMapCoord, kMaxMapCoord);
    for (PlotPathPoint& point : plot.Path) {
      point.x = std::clamp(point.x, -kMaxMapCoord, kMaxMapCoord);
      point.y = std::clamp(point.y, -kMaxMapCoord, kMaxMapCoord);
    }
    HouseRecord& house = plot.House;
    if (house.nPlot != -1 && house.nPlot != plot.nPlot)
      house.nPlot = plot.nPlot;
    // The owner is used as a frame offset in RefreshPlotHouseSprite, so only 0 and 1 are kept.
    if (house.nOwner != 0 && house.nOwner != 1)
      house.nOwner = 0;
    if (house.nDamageCategory < 0 || house.nDamageCategory > kMaxDamageCategory)
      house.nDamageCategory = 0;
    if (house.nPrevDamageCategory < 0 || house.nPrevDamageCategory > kMaxDamageCategory)
      house.nPrevDamageCategory = 0;
    house.nCompoundStage = std::clamp(house.nCompoundStage, 0, kMaxCompoundStage);
    PlotJob& job = plot.Job;
    // Jobs of an unknown type, the unused type, or on an empty plot are wiped. A kept job is
    // pointed back at its own plot.
    if (job.nType <= 0 || job.nType > kMaxJobType || job.nType == kJobUnused16 || plot.nPlot < 0)
      job = PlotJob{};
    else
      job.nPlot = plot.nPlot;
    plot.Logics.nPlot = plot.nPlot;
  }
  map.m_nSelectedPlot = IndexOrNone(map.m_nSelectedPlot, map.m_nPlots);
  map.m_nCurrentPlot = IndexOrNone(map.m_nCurrentPlot, map.m_nPlots);
  for (int32_t& nIndex : map.m_PlotOrder)
    nIndex = IndexOrNone(nIndex, map.m_nPlots);
  // The cursor may equal m_nPlots, which means a finished walk.
  map.m_nIterIndex = std::clamp(map.m_nIterIndex, 0, map.m_nPlots);
  map.m_szDummyMapName[kMapNameSize - 1] = '\0';
  map.m_szThemeName[kMapNameSize - 1] = '\0';
  for (int32_t i = 0; i < kMaxMapSprites; ++i) {
    MapSpriteEntry& entry = map.m_MapSprites[i];
    if (i >= map.m_nMapSprites)
      entry = MapSpriteEntry{};
    entry.szImage[kMapSpriteNameSize - 1] = '\0';
    entry.szAni[kMapSpriteNameSize - 1] = '\0';
    entry.x = std::clamp(entry.x, -kMaxMapCoord, kMaxMapCoord);
    entry.y = std::clamp(entry.y, -kMaxMapCoord, kMaxMapCoord);
    // No entry's sprite exists in the new scene yet; LoadMapData shows the live entries after the
    // load.
    entry.bShown = false;
  }
}

// The table's period, never wrapping round however many seconds it names.
uint32_t BankInterestPeriodMs() {
  // Computed in 64 bits: 30 seconds gives 30000 ms, a negative period gives 0, and 3,000,000
  // seconds is held to 2147483647.
  return static_cast<uint32_t>(
      std::clamp<int64_t>(int64_t{g_FeatureMgr.m_nBankInterestPeriodInSeconds} * 1000, 0, INT32_MAX));
}

}  // namespace

// --- Plot records ---

void ClearPlotRecord(PlotRecord* pPlot) {
  if (pPlot == nullptr)
    return;
  *pPlot = PlotRecord{};
  // The defaults are set first, then the house is set up by its own initialiser.
  InitHouseRecord(&pPlot->House);
}

void ClearPlotJob(PlotRecord* pPlot) {
  if (pPlot != nullptr)
    pPlot->Job = PlotJob{};
}

PlotRecord* GetPlot(int32_t nIndex) {
  // Only the range is checked, so a slot marked empty (nPlot -1) is still returned.
  return nIndex >= 0 && nIndex < g_MapMgr.m_nPlots ? &g_Plots[nIndex] : nullptr;
}

PlotRecord* GetSelectedPlot() {
  return GetPlot(g_MapMgr.m_nSelectedPlot);
}

void SetCurrentPlot(PlotRecord* pPlot) {
  // A pointer outside the live records clears the current plot to -1.
  g_MapMgr.m_nCurrentPlot = IsMapRecord(pPlot) ? static_cast<int32_t>(pPlot - g_Plots) : -1;
}

PlotRecord* GetCurrentPlot() {
  return GetPlot(g_MapMgr.m_nCurrentPlot);
}

PlotRecord* FirstPlot() {
  // The cursor is shared by everyone, so a FirstPlot/NextPlot loop must not call code that starts
  // another walk. The cursor is also written to the saved block.
  g_MapMgr.m_nIterIndex = 0;
  return NextPlot();
}

PlotRecord* NextPlot() {
  while (g_MapMgr.m_nIterIndex < g_MapMgr.m_nPlots) {
    PlotRecord* pPlot = &g_Plots[g_MapMgr.m_nIterIndex++];
    if (pPlot->nPlot >= 0)
      return pPlot;
  }
  return nullptr;
}

void LockAllPlots() {
  // Locks all kMaxPlots records, live or not, and leaves m_bPlotsLocked alone; SetPlotsLocked sets
  // both.
  for (PlotRecord& plot : g_Plots)
    plot.bLocked = true;
}

void SetPlotsLocked(bool bLocked) {
  g_MapMgr.m_bPlotsLocked = bLocked;
  for (PlotRecord& plot : g_Plots)
    plot.bLocked = bLocked;
}

// --- The map's lifetime ---

void ResetMapMgr() {
  // The image set pointer is left as it is here; ClearMap nulls it before calling this.
  g_MapMgr.m_nPlots = 0;
  g_MapMgr.m_nMapSprites = 0;
  g_MapMgr.m_nIterIndex = 0;
  g_MapMgr.m_nSelectedPlot = -1;
  g_MapMgr.m_nCurrentPlot = -1;
  g_MapMgr.m_bRedrawPending = false;
  g_MapMgr.m_bPlotsLocked = false;
  for (PlotRecord& plot : g_Plots)
    ClearPlotRecord(&plot);
  for (MapSpriteEntry& entry : g_MapMgr.m_MapSprites)
    entry = MapSpriteEntry{};
  std::fill(std::begin(g_MapMgr.m_PlotOrder), std::end(g_MapMgr.m_PlotOrder), -1);
  g_MapMgr.m_szDummyMapName[0] = '\0';
  g_MapMgr.m_szThemeName[0] = '\0';
  // Job serials start again from 1 on every reset.
  g_MapMgr.m_nJobSerial = 1;
  g_MapMgr.m_nBankTimer = 0;
}

void ClearMap() {
  // The markers and job sounds go first, then the logics of any record that still has a plot or
  // logics index, and only then are the records wiped.
  KillMarkers();
  for (int32_t nKind : kKilledMarkerKinds)
    KillSpritesOfKind(nKind, false);
  StopJobSounds();
  for (PlotRecord& plot : g_Plots) {
    if (plot.nPlot >= 0 || plot.Logics.nPlot >= 0)
      DestroyHouseLogics(&plot.Logics);
    ClearPlotRecord(&plot);
  }
  for (MapSpriteEntry& entry : g_MapMgr.m_MapSprites)
    entry = MapSpriteEntry{};
  g_MapMgr.m_pDummyMapSet = nullptr;
  ResetMapMgr();
}

bool SetupMapForLevel(int32_t nLevel, int32_t nMapIndex) {
  ClearMap();
  // Map index 0 means the index comes from the level's place in its town. With a first level of
  // 11, level 13 uses map 3: "PLOTS03", "LAYOUT03" and "BACKGROUND03". With no town found it stays
  // 0.
  if (nMapIndex == 0) {
    const CTown* pTown = g_TownMgr.FindTownOfLevel(nLevel);
    if (pTown != nullptr && nLevel >= pTown->m_nFirstLevel)
      nMapIndex = nLevel - pTown->m_nFirstLevel + 1;
  }
  char szName[32];
  std::snprintf(szName, sizeof(szName), "PLOTS%02i", nMapIndex);
  // Each failure returns false, but ClearMap and the steps before the failure have already taken
  // effect.
  if (!LoadPlots(szName)) {
    g_Log.Printf("SetupMapForLevel() - no plots file %s\n", szName);
    return false;
  }
  std::snprintf(szName, sizeof(szName), "LAYOUT%02i", nMapIndex);
  if (!LoadTrackLayout(szName)) {
    g_Log.Printf("SetupMapForLevel() - no layout %s\n", szName);
    return false;
  }
  char szTheme[kMaxThemeLength + 1];
  CopyName(szTheme, sizeof(szTheme), g_LevelMgr.GetMapTheme(), kMaxThemeLength);
  // A level without a theme gets "NORMAL".
  if (szTheme[0] == '\0')
    std::snprintf(szTheme, sizeof(szTheme), "NORMAL");
  std::snprintf(szName, sizeof(szName), "BACKGROUND%02i", nMapIndex);
  if (!SetDummyMap(szName, szTheme))
    return false;
  // The markers are made last, after the plots and background exist.
  CreatePlotSelectionSprite();
  CreatePlotHoverSprite();
  // The bank waits one whole period before its first payment.
  g_MapMgr.m_nBankTimer = BankInterestPeriodMs();
  return true;
}

namespace {

constexpr int32_t kBankModel = 204;
constexpr int32_t kBankInterestIconKind = 2101;
constexpr int32_t kBankIconDx = -83;
constexpr int32_t kBankIconY = 634;
// The coin rises from a slightly different height when the money tab is not the current one.
constexpr int32_t kBankIconYAway = 638;
// The coin's depth is this minus the tab's kind; for example, kind 3 gives 2587.
constexpr int32_t kBankIconDepth = 2590;

// The coin that rises over the money tab when the bought bank pays.
void ShowBankInterestIcon() {
  BarTabPlace tab;
  CDynamicMgr* pSprites = SceneSprites();
  // Before the bar has laid out its tabs there is no money header to rise over.
  if (!WorldHost().GetBarTabPlace(kBarTabMoney, &tab) || tab.nKind == 0 || pSprites == nullptr)
    return;
  pSprites->CreateSpriteWithLogicName("BankInterestIconLogic", kBankInterestIconKind, tab.x + kBankIconDx,
                                      tab.bCurrent ? kBankIconY : kBankIconYAway, kBankIconDepth - tab.nKind, 0);
}

// The bank partnership pays interest at the advisor rate once per period while the level is played.
void UpdateBoughtBank() {
  // The bank only pays in the playing sub-state and only while its partnership is owned.
  if (g_nPlaySubState != kPlaySubPlaying || !IsPartnershipOwned(kBankModel))
    return;
  // A negative frame delta counts as 0, so the timer never grows.
  const uint32_t nDelta = static_cast<uint32_t>(std::max(0, g_FrameDelta));
  // Example: with a 30000 ms period, a timer of 40 and a delta of 50 falls through, pays and
  // restarts at 30000. A timer equal to the delta also pays, and time past zero is not carried
  // over.
  if (g_MapMgr.m_nBankTimer > nDelta) {
    g_MapMgr.m_nBankTimer -= nDelta;
    return;
  }
  g_MapMgr.m_nBankTimer = BankInterestPeriodMs();
  AddMoney(GetBankInterest(true), true);
  ShowBankInterestIcon();
}

}  // namespace

void UpdateMapMgr() {
  if (g_MapMgr.m_nPlots <= 0)
    return;
  // Every record up to m_nPlots is passed to UpdatePlot, empty slots included.
  for (int32_t i = 0; i < g_MapMgr.m_nPlots; ++i)
    UpdatePlot(&g_Plots[i]);
  UpdateBoughtBank();
  if (g_MapMgr.m_bRedrawPending) {
    // The redraw runs only with a background set and when both steps succeed. The flag is cleared
    // either way, so a failed redraw is not retried.
    if (g_MapMgr.m_pDummyMapSet != nullptr && ApplyDummyMapToPlots() && ShowDummyMapBackground()) {
      WorldHost().RedrawBarTabs();
      WorldHost().RequestBarReopen();
    }
    g_MapMgr.m_bRedrawPending = false;
  }
}

// --- Clicks and selection ---

PlotRecord* FindPlotAt(int32_t x, int32_t y) {
  PlotRecord* pBest = nullptr;
  int64_t nBest = 0;
  for (int32_t i = 0; i < g_MapMgr.m_nPlots; ++i) {
    PlotRecord& plot = g_Plots[i];
    if (plot.nPlot < 0)
      continue;
    // A plot being built is hit-tested with the model under construction, not the house that
    // stands there.
    const int32_t nModel = plot.Job.nType == kJobConstruct ? plot.Job.nData : plot.House.nModel;
    int32_t nWidth = kDefaultHouseRectWidth;
    int32_t nHeight = kDefaultHouseRectHeight;
    int32_t nAddY = kDefaultHouseRectAddY;
    GetHouseRect(nModel, &nWidth, &nHeight, &nAddY);
    // Example: a rectangle 60 high with AddY -20 becomes 100 high with AddY -40. Its middle moves
    // up 20 and it reaches 20 further each way.
    if (IsIconState(plot.nState) && nHeight < kIconStateMinHeight) {
      nAddY -= (kIconStateMinHeight - nHeight) / 2;
      nHeight = kIconStateMinHeight;
    }
    const int64_t dx = std::llabs(static_cast<int64_t>(plot.xMap) - x);
    const int64_t dy = std::llabs(static_cast<int64_t>(plot.yMap) + nAddY - y);
    // The hit box allows 2 pixels of slack on each side. With width 80 and height 100, |dx| up to
    // 42 and |dy| up to 52 hit.
    if (dx > nWidth / 2 + 2 || dy > nHeight / 2 + 2)
      continue;
    const int64_t nDistance = dx * dx + dy * dy;
    // The nearest centre wins, measured as a squared distance in 64 bits. On a tie the strict <
    // keeps the earlier plot.
    if (pBest == nullptr || nDistance < nBest) {
      pBest = &plot;
      nBest = nDistance;
    }
  }
  return pBest;
}

bool OnMapClick(int32_t x, int32_t y) {
  // Clicks at or below kMapClickBottom are not map clicks.
  if (y >= kMapClickBottom)
    return false;
  PlotRecord* pPlot = FindPlotAt(x, y);
  if (pPlot == nullptr) {
    // An empty click deselects and opens the money menu, except on track one, town one. It still
    // returns false.
    if (!CLevelMgr::IsTrackOneTownOne()) {
      DeselectPlot();
      WorldHost().RequestBarMenu(kMenuMoney, false);
    }
    return false;
  }
  // A plot's own lock, or the whole map's while the tutorial keeps the player on the bar.
  if (pPlot->bLocked || g_MapMgr.m_bPlotsLocked)
    return true;
  SelectPlot(pPlot);
  OpenPlotBarMenu(pPlot, false);
  return true;
}

void SelectPlot(PlotRecord* pPlot) {
  if (!IsMapRecord(pPlot))
    return;
  PlotRecord* pPrevious = GetSelectedPlot();
  g_MapMgr.m_nSelectedPlot = static_cast<int32_t>(pPlot - g_Plots);
  const int32_t nPreviousJob = pPrevious != nullptr ? pPrevious->Job.nType : 0;
  // Job sounds are faded only when the job types differ. Selecting a plot with the same job type
  // as the previous one, or reselecting the same plot, changes no volumes.
  if (nPreviousJob != pPlot->Job.nType) {
    if (pPrevious != nullptr)
      FadeJobSound(pPrevious, kJobSoundQuiet);
    FadeJobSound(pPlot, kJobSoundFull);
  }
  PlayHousePlotSelectedSound();
  // Selecting the plot clears a mail or royalty state, with its timers, and asks the bar to
  // reopen.
  if (pPlot->nState == kPlotStateMail || pPlot->nState == kPlotStateRoyalty) {
    pPlot->nState = 0;
    pPlot->nTimeInState = 0;
    pPlot->nIdleTime = 0;
    WorldHost().RequestBarReopen();
  }
}

void DeselectPlot() {
  PlotRecord* pSelected = GetSelectedPlot();
  if (pSelected != nullptr && pSelected->Job.nType != 0)
    FadeJobSound(pSelected, kJobSoundQuiet);
  g_MapMgr.m_nSelectedPlot = -1;
}

int32_t GetPlotBarMenuType(const PlotRecord* pPlot) {
  if (pPlot == nullptr)
    return -1;
  int32_t nKind = GetHouseKind(&pPlot->House);
  // A record with no structure gets the lot menu.
  if (nKind == kHouseKindNone)
    nKind = kHouseKindLot;
  const int32_t nJob = pPlot->Job.nType;
  const bool bAnyJob = nJob != 0;
  // Bank-interest and shop-serving jobs do not count as busy for buildings, shops and the others,
  // so those keep their own menu. Lots and houses show the job menu for any job at all.
  const bool bBusy = bAnyJob && nJob != kJobBankInterest && nJob != kJobShopServing;
  const int32_t nState = pPlot->nState;
  switch (nKind) {
    case kHouseKindLot:
      return bAnyJob ? kMenuJobInProgress : nState == kPlotStateOffer ? kMenuOffer : kMenuPlot;
    case kHouseKindHouse:
      if (bAnyJob)
        return kMenuJobInProgress;
      if (nState == kPlotStateOffer)
        return kMenuOffer;
      return nState == 20 || nState == 22 || nState == 24 ? kMenuNone : kMenuHouse;
    case kHouseKindBuilding:
      return bBusy ? kMenuJobInProgress : kMenuBuilding;
    case kHouseKindShop:
      return bBusy ? kMenuJobInProgress : kMenuShop;
    case kHouseKindPark:
      return bBusy ? kMenuJobInProgress : kMenuPark;
    case kHouseKindPower:
      return bBusy ? kMenuJobInProgress : kMenuPower;
    case kHouseKindTree:
      return bBusy ? kMenuJobInProgress : nState == kPlotStateOffer ? kMenuOffer : kMenuTree;
    case kHouseKindService:
      return bBusy ? kMenuJobInProgress : kMenuService;
    default:
      return -1;
  }
}

bool OpenPlotBarMenu(PlotRecord* pPlot, bool bDeferred) {
  const int32_t nType = GetPlotBarMenuType(pPlot);
  // Only negative types are refused, which happens for a null plot or an unknown kind.
  if (nType < 0)
    return false;
  WorldHost().RequestBarMenu(nType, bDeferred);
  return true;
}

// --- The background and the plots' base house sprites ---

bool SetDummyMap(const char* pszBackgroundName, const char* pszThemeName) {
  // Both names are cut to kMapNameSize - 1 characters.
  CopyName(g_MapMgr.m_szDummyMapName, sizeof(g_MapMgr.m_szDummyMapName), pszBackgroundName, kMapNameSize - 1);
  CopyName(g_MapMgr.m_szThemeName, sizeof(g_MapMgr.m_szThemeName), pszThemeName, kMapNameSize - 1);
  g_MapMgr.m_pDummyMapSet = FindDummyMapSet();
  if (g_MapMgr.m_pDummyMapSet == nullptr) {
    g_Log.Printf("SetDummyMap() - no image set %s\n", kDummyMapSetName);
    return false;
  }
  if (!LoadDummyMapBackground(g_MapMgr.m_pDummyMapSet, g_MapMgr.m_szDummyMapName))
    return false;
  // The house theme is applied only after the background has loaded.
  g_HouseImageMgr.SetHouseImageTheme(g_MapMgr.m_szThemeName);
  return true;
}

bool ApplyDummyMapToPlots() {
  CImage* pFrame0 = DummyMapFrame(g_MapMgr.m_pDummyMapSet, 0);
  CImage* pFrame1 = DummyMapFrame(g_MapMgr.m_pDummyMapSet, 1);
  // Frame 0 is copied over frame 1, so the shown frame starts again from the untouched background.
  // The plots' base sprites are then refreshed through the shared plot cursor.
  if (pFrame0 == nullptr || pFrame1 == nullptr || !CImage::CopyPixels(pFrame0, pFrame1))
    return false;
  for (PlotRecord* pPlot = FirstPlot(); pPlot != nullptr; pPlot = NextPlot())
    RefreshPlotHouseSprite(pPlot);
  return true;
}

bool ShowDummyMapBackground() {
  if (DummyMapFrame(g_MapMgr.m_pDummyMapSet, 1) == nullptr || !g_Wap.IsValid() || g_Wap.m_pFixedMgr == nullptr)
    return false;
  // Frame 1 of the set is added as a fixed tile at depth 0.
  if (g_Wap.m_pFixedMgr->AddTileFromSet(kBackgroundX, kBackgroundY, g_MapMgr.m_pDummyMapSet, 1, 0) == nullptr)
    return false;
  WorldHost().RedrawTopBar();
  return true;
}

bool RedrawDummyMap() {
  // The same steps as the pending redraw in UpdateMapMgr, but run at once and refused when there
  // are no plots.
  if (g_MapMgr.m_nPlots <= 0 || g_MapMgr.m_pDummyMapSet == nullptr)
    return false;
  if (!ApplyDummyMapToPlots() || !ShowDummyMapBackground())
    return false;
  WorldHost().RedrawBarTabs();
  WorldHost().RequestBarReopen();
  return true;
}

bool RefreshPlotHouseSprite(PlotRecord* pPlot) {
  CDynamicMgr* pSprites = SceneSprites();
  if (pPlot == nullptr || pSprites == nullptr)
    return false;
  // The plot's base sprite is the first of its logics' sprite IDs.
  CSprite* pSprite = pSprites->FindSpriteBySerial(pPlot->Logics.SpriteIDs[0]);
  if (pSprite == nullptr)
    return false;
  // Hidden first, so it stays hidden when a job draws the plot or when the image is missing.
  pSprite->m_uDrawFlags |= kVisualDrawHidden;
  // These jobs draw the plot with their own animation.
  const int32_t nJob = pPlot->Job.nType;
  if (nJob == kJobConstruct || nJob == kJobDemolish || nJob == kJobRestore || nJob == kJobReforest ||
      nJob == kJobHarvest)
    return true;
  // The frame is the owner plus 2 when run down; for example, owner 1 on a run-down house uses
  // frame 3.
  const int32_t nFrame = pPlot->House.nOwner + (pPlot->House.bRundown ? 2 : 0);
  CImageSet* pSet = GetHouseImageSet(0, pPlot->House.nModel);
  if (pSet == nullptr || pSet->GetImage(nFrame) == nullptr)
    return false;
  pSprite->m_nX = pPlot->xMap;
  pSprite->m_nY = pPlot->yMap;
  pSprite->SetImageSet(pSet, nFrame);
  pSprite->m_uDrawFlags &= ~kVisualDrawHidden;
  return true;
}

bool RefreshPlotImage(PlotRecord* pPlot) {
  CDynamicMgr* pSprites = SceneSprites();
  if (pPlot == nullptr || pSprites == nullptr)
    return false;
  // The sprite is hidden even when the background check that follows fails.
  if (CSprite* pSprite = pSprites->FindSpriteBySerial(pPlot->Logics.SpriteIDs[0]))
    pSprite->m_uDrawFlags |= kVisualDrawHidden;
  if (DummyMapFrame(g_MapMgr.m_pDummyMapSet, 1) == nullptr)
    return false;
  return RefreshPlotHouseSprite(pPlot);
}

bool CreatePlotSelectionSprite() {
  // Any older marker is killed first, so at most one exists after the call.
  KillSpritesOfKind(kPlotSelectionKind, false);
  CDynamicMgr* pSprites = SceneSprites();
  return pSprites != nullptr && pSprites->CreateSpriteWithLogicName("PlotSelectionLogic", kPlotSelectionKind, 0, 0,
                                                                    kSelectionDepth, 0) != nullptr;
}

bool CreatePlotHoverSprite() {
  KillSpritesOfKind(kPlotHoverKind, true);
  CDynamicMgr* pSprites = SceneSprites();
  return pSprites != nullptr &&
         pSprites->CreateSpriteWithLogicName("PlotHoverLogic", kPlotHoverKind, 0, 0, kHoverDepth, 0) != nullptr;
}

CImageSet* GetHouseImageSet(int32_t nKind, int32_t nModel) {
  // The image manager takes the model first and the kind second.
  return g_HouseImageMgr.FindHouseImageSet(nModel, nKind);
}

CAni* FindHouseAnimation(int32_t nModel) {
  if (!g_Wap.IsValid() || g_Wap.m_pAniMgr == nullptr)
    return nullptr;
  char szName[48];
  // The model is not padded: model 5 gives "GAME_HOUSES_HOUSE5".
  std::snprintf(szName, sizeof(szName), "GAME_HOUSES_HOUSE%i", nModel);
  return g_Wap.m_pAniMgr->FindAni(szName);
}

// --- The saved game ---

uint8_t* SaveMapData(uint8_t* p, const uint8_t* pEnd) {
  // Every record and every sprite entry is written whatever the counts say, so the block always
  // has one fixed size.
  if (p == nullptr || pEnd == nullptr || pEnd < p || static_cast<size_t>(pEnd - p) < kMapDataBlockSize)
    return nullptr;
  uint8_t* const pStart = p;
  p = Kiv_PutI32(p, g_MapMgr.m_nPlots);
  for (const PlotRecord& plot : g_Plots)
    p = SavePlot(p, plot);
  p = Kiv_PutI32(p, g_MapMgr.m_nMapSprites);
  for (const MapSpriteEntry& entry : g_MapMgr.m_MapSprites) {
    p = Kiv_PutI32(p, entry.x);
    p = Kiv_PutI32(p, entry.y);
    p = Kiv_PutI32(p, entry.z);
    // The names are copied at their full array size, terminator and all.
    std::memcpy(p, entry.szImage, kMapSpriteNameSize);
    p += kMapSpriteNameSize;
    std::memcpy(p, entry.szAni, kMapSpriteNameSize);
    p += kMapSpriteNameSize;
  }
  p = Kiv_PutI32(p, g_MapMgr.m_nIterIndex);
  p = Kiv_PutI32(p, g_MapMgr.m_nSelectedPlot);
  p = Kiv_PutI32(p, g_MapMgr.m_nCurrentPlot);
  for (int32_t nIndex : g_MapMgr.m_PlotOrder)
    p = Kiv_PutI32(p, nIndex);
  p = PutBool(p, g_MapMgr.m_bRedrawPending);
  p = PutBool(p, g_MapMgr.m_bPlotsLocked);
  // A reserved integer that LoadMapData skips when it reads at offset 12.
  p = Kiv_PutI32(p, 0);
  p = Kiv_PutI32(p, g_MapMgr.m_nJobSerial);
  std::memcpy(p, g_MapMgr.m_szDummyMapName, kMapNameSize);
  p += kMapNameSize;
  std::memcpy(p, g_MapMgr.m_szThemeName, kMapNameSize);
  p += kMapNameSize;
  // Null unless exactly kMapDataBlockSize bytes were written. This catches any change to the
  // layout that kMapDataBlockSize does not follow.
  return p == pStart + kMapDataBlockSize ? p : nullptr;
}

const uint8_t* LoadMapData(const uint8_t* p, const uint8_t* pEnd) {
  if (p == nullptr || pEnd == nullptr || pEnd < p || static_cast<size_t>(pEnd - p) < kMapDataBlockSize) {
    g_Log.Printf("LoadMapData() - the map block is missing or short\n");
    return nullptr;
  }
  // Read into a copy so that a refused block leaves the running map alone.
  auto pMap = std::make_unique<CMapMgr>();
  CMapMgr& map = *pMap;
  map.m_nPlots = Kiv_GetI32(p);
  p += 4;
  for (PlotRecord& plot : map.m_Plots)
    p = LoadPlot(p, plot);
  map.m_nMapSprites = Kiv_GetI32(p);
  p += 4;
  for (MapSpriteEntry& entry : map.m_MapSprites) {
    entry.x = Kiv_GetI32(p);
    entry.y = Kiv_GetI32(p + 4);
    entry.z = Kiv_GetI32(p + 8);
    std::memcpy(entry.szImage, p + 12, kMapSpriteNameSize);
    std::memcpy(entry.szAni, p + 12 + kMapSpriteNameSize, kMapSpriteNameSize);
    p += kMapSpriteBlockSize;
  }
  map.m_nIterIndex = Kiv_GetI32(p);
  map.m_nSelectedPlot = Kiv_GetI32(p + 4);
  map.m_nCurrentPlot = Kiv_GetI32(p + 8);
  p += 12;
  for (int32_t& nIndex : map.m_PlotOrder) {
    nIndex = Kiv_GetI32(p);
    p += 4;
  }
  map.m_bRedrawPending = Kiv_GetI32(p) != 0;
  map.m_bPlotsLocked = Kiv_GetI32(p + 4) != 0;
  // The reserved integer at offset 8 is skipped.
  map.m_nJobSerial = Kiv_GetI32(p + 12);
  p += 16;
  std::memcpy(map.m_szDummyMapName, p, kMapNameSize);
  std::memcpy(map.m_szThemeName, p + kMapNameSize, kMapNameSize);
  p += 2 * kMapNameSize;
  SanitiseLoadedMap(map);

  // Tears down the current logics, sounds and markers, then copies the whole checked block over
  // the manager.
  ClearMap();
  g_MapMgr = map;
  // The block does not keep the bank's countdown: a resumed level waits a whole period before it pays.
  g_MapMgr.m_nBankTimer = BankInterestPeriodMs();
  for (PlotRecord& plot : g_Plots) {
    if (plot.nPlot < 0)
      continue;
    // Logics are rebuilt for live plots only. Every job sound starts quiet, and the selected plot
    // is raised to full below.
    CreateHouseLogics(&plot.Logics);
    PlayJobSound(&plot, kJobSoundQuiet);
  }
  RestartJobDrivesAfterLoad();
  // The map sprites of the map this one replaces go first, as a plots file load does.
  KillSpritesOfKind(kMapSpriteKind, true);
  for (int32_t i = 0; i < g_MapMgr.m_nMapSprites; ++i)
    ShowMapSprite(i);
  g_MapMgr.m_pDummyMapSet = FindDummyMapSet();
  const bool bHaveSet = g_MapMgr.m_pDummyMapSet != nullptr;
  // A background that fails to load does not stop the load.
  if (bHaveSet)
    LoadDummyMapBackground(g_MapMgr.m_pDummyMapSet, g_MapMgr.m_szDummyMapName);
  CreatePlotSelectionSprite();
  CreatePlotHoverSprite();
  if (PlotRecord* pSelected = GetSelectedPlot())
    PlayJobSound(pSelected, kJobSoundFull);
  // When this returns null the running map has already been replaced.
  if (!bHaveSet) {
    g_Log.Printf("LoadMapData() - no image set %s\n", kDummyMapSetName);
    return nullptr;
  }
  return p;
}
