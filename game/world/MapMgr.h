// The town map: its plot records, map sprites, selection and the map manager.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/base/MapTypes.h"

class CImageSet;
class CDynamic;

// The map manager's block of the saved game.
inline constexpr size_t kMapPlotBlockSize = 1056;
inline constexpr size_t kMapSpriteBlockSize = 268;
inline constexpr size_t kMapDataBlockSize = 59908;
// Clicks at this y or below belong to the bar along the bottom of the screen.
inline constexpr int32_t kMapClickBottom = 620;
// Sprite kinds of the map.
inline constexpr int32_t kPlotSelectionKind = 5304;
inline constexpr int32_t kPlotHoverKind = 5305;
inline constexpr int32_t kMapSpriteKind = 7101;
inline constexpr const char* kDummyMapSetName = "GAME_DUMMY_MAPS";

class CMapMgr {
public:
  int32_t m_nPlots = 0;
  PlotRecord m_Plots[kMaxPlots];
  // Plot indexes in the layout's shuffled order; -1 fills the rest.
  int32_t m_PlotOrder[kMaxPlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int32_t m_nIterIndex = 0;  // cursor of FirstPlot / NextPlot
  int32_t m_nSelectedPlot = -1;
  int32_t m_nCurrentPlot = -1;  // the plot the bar menus act on
  char m_szDummyMapName[kMapNameSize] = {};
  char m_szThemeName[kMapNameSize] = {};
  CImageSet* m_pDummyMapSet = nullptr;  // not owned
  bool m_bRedrawPending = false;
  bool m_bPlotsLocked = false;
  int32_t m_nMapSprites = 0;
  MapSpriteEntry m_MapSprites[kMaxMapSprites];
  int32_t m_nJobSerial = 1;   // every job start takes the current value
  uint32_t m_nBankTimer = 0;  // ms until the bought bank pays interest
};

extern CMapMgr g_MapMgr;
// The plot array of the map manager.
extern PlotRecord (&g_Plots)[kMaxPlots];

// --- The map's lifetime ---
// Builds the map of a level; mapIndex 0 takes the level's number within its town. False when the plots file,
// the layout or the background cannot be loaded (the map stays as far as it got).
bool SetupMapForLevel(int32_t nLevel, int32_t nMapIndex);
// Removes everything of the current map.
void ClearMap();
// Puts the map manager into its empty state.
void ResetMapMgr();
// The per-frame update.
void UpdateMapMgr();

// --- Plot records ---
// Every field back to an empty record (plot number -1, NoSaleTimePercent 100).
void ClearPlotRecord(PlotRecord* pPlot);
// Empties a plot's job record.
void ClearPlotJob(PlotRecord* pPlot);
// A plot below the plot count, or null.
PlotRecord* GetPlot(int32_t nIndex);
PlotRecord* GetSelectedPlot();
// The plot the bar menus act on.
void SetCurrentPlot(PlotRecord* pPlot);
PlotRecord* GetCurrentPlot();
// The walk over the plots that the dummy map uses.
PlotRecord* FirstPlot();
PlotRecord* NextPlot();
// Sets every plot's locked flag.
void LockAllPlots();
// The plots-locked flag and every plot's locked flag together.
void SetPlotsLocked(bool bLocked);

// --- Clicks and selection ---
// A left click in logical coordinates; true when the map took it.
bool OnMapClick(int32_t x, int32_t y);
PlotRecord* FindPlotAt(int32_t x, int32_t y);
void SelectPlot(PlotRecord* pPlot);
void DeselectPlot();
// Opens the bar menu that fits the plot; false for no plot or a kind without a menu.
bool OpenPlotBarMenu(PlotRecord* pPlot, bool bDeferred);
// The bar menu type OpenPlotBarMenu opens for a plot; -1 for none.
int32_t GetPlotBarMenuType(const PlotRecord* pPlot);

// --- The background and the plots' base house sprites ---
bool SetDummyMap(const char* pszBackgroundName, const char* pszThemeName);
bool ApplyDummyMapToPlots();
bool ShowDummyMapBackground();
bool RedrawDummyMap();
bool RefreshPlotHouseSprite(PlotRecord* pPlot);
bool RefreshPlotImage(PlotRecord* pPlot);
bool CreatePlotSelectionSprite();
bool CreatePlotHoverSprite();
// The image set of a model's image kind (0: the display image), loaded when needed.
CImageSet* GetHouseImageSet(int32_t nKind, int32_t nModel);
// The animation "GAME_HOUSES_HOUSE<model>" of the scene, or null.
class CAni* FindHouseAnimation(int32_t nModel);

// --- The saved game ---
// Each needs the whole block between p and pEnd; null on a null or short cursor. A refused load changes
// nothing; an accepted one holds every count, index and state to its range.
uint8_t* SaveMapData(uint8_t* p, const uint8_t* pEnd);
const uint8_t* LoadMapData(const uint8_t* p, const uint8_t* pEnd);
