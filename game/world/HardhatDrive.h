// The workers' trucks: they drive a job's workers along the plot's path, and the job starts when the first
// one arrives.
#pragma once

#include <cstdint>

class CDynamic;
class CKivFuncPointList;
struct PlotRecord;

inline constexpr int32_t kHardhatDriveKind = 5306;
inline constexpr int32_t kHardhatDriveDepth = 1;

// Sends one truck per worker (one for the emergency jobs). When no truck can go (no workers, no truck logic,
// no sprite) the job starts at once, so that no job waits for ever holding its workers.
void StartHardhatDrive(PlotRecord* pPlot);
// One truck, marked first, at once and without a sound.
bool StartPlotHardhatDrive(PlotRecord* pPlot);
// After a saved game is loaded: a job whose workers had not arrived sends its trucks again.
void RestartPlotJobDrive(PlotRecord* pPlot);
// The same for every plot of a map just loaded; the trucks of the map before it go.
void RestartJobDrivesAfterLoad();
// The sprite logic of a truck.
int32_t PlotHardhatDriveLogic(CDynamic* pObject);
// The truck's motion along the plot's path, from the first point on screen; null without path points. The
// caller owns the curve.
CKivFuncPointList* MakePlotPathCurve(const PlotRecord* pPlot);
// The workers have arrived: the job starts counting. False without a job; true when it had already started.
bool JobStarted(PlotRecord* pPlot);
