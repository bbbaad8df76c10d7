// What the tip rules and the tutorial's lessons share: the mayor's talks, the arrows at fixed points, the bar's
// tab locks, the selected plot's questions and the step timers.
#pragma once

#include <cstdint>

struct CTalkItem;
struct CTalkTopic;
struct PlotRecord;

namespace tips {

// The mayor's bubble: the topic's next item after the delay; held keeps it until a later step ends it.
bool Talk(const char* pszTopic, uint32_t nDelayMs, bool bHeld = false);
// The same for an item already taken, never held.
bool TalkText(CTalkTopic* pTopic, CTalkItem* pItem, uint32_t nDelayMs);
bool Talking();
bool Quiet(uint32_t nMs);
// The showing bubble ends within 250 ms.
void Cut();
// Every tip arrow fades out.
void Fade();

// An arrow of the direction whose centre is (x + nCx * cx, y + nCy * cy), cx and cy the centre of its picture.
bool ShowFixedArrow(int32_t nDirection, int32_t x, int32_t nCx, int32_t y, int32_t nCy, int32_t nKeep = 0,
                    uint32_t nDelayMs = 0);
int32_t Bottom();
int32_t Top();

// Arrows at what the game shows the goals and the top bar's numbers with, wherever the layout puts them; each
// leaves the arrow out (false) when the thing is not on the screen. A goal is named by its type, or by
// kBonusGoal for the level's bonus goal, or kAnyGoal for the first goal (the money menu: the whole list).
inline constexpr int32_t kAnyGoal = -1;
inline constexpr int32_t kBonusGoal = -2;
// Below the goal's check mark on the top bar, pointing up at it; from above, pointing down, where the mayor's
// bubble takes the room below (the goal line's right end).
bool ShowTopBarGoalArrow(int32_t nGoal, int32_t nKeep = 0, uint32_t nDelayMs = 0, bool bFromAbove = false);
// Left of the goal's line in the open money menu, pointing at it.
bool ShowGoalListArrow(int32_t nGoal);
// Left of a top bar number and its icon (a sprite kind of the top bar), pointing at them along the top edge,
// clear of the goal line below.
bool ShowTopBarItemArrow(int32_t nKind, int32_t nKeep = 0, uint32_t nDelayMs = 0);

// Every tab locked but nTab (0: every tab), the bar itself left as it is.
void LockTabsBut(int32_t nTab);
void UnlockTab(int32_t nTab);
// The map's plots-locked flag.
void SetMapLocked(bool bLocked);

// The open bar menu's type (0 none), its tab, and the control its cursor rests on.
int32_t MenuType();
int32_t MenuTab();
int32_t HoveredControl();
void HighlightControl(int32_t nControl);

// The selected plot, null without one.
PlotRecord* Selected();
// The plot's house is of the model (1-6 standing for the level's bedroom models).
bool IsModel(const PlotRecord& plot, int32_t nModel);
bool IsOwnEmptyLot(const PlotRecord* pPlot);
// The reminder of a waiting offer, worded for what the plot holds: a house, an empty lot or another property.
const char* OfferReminderTopic(const PlotRecord& plot);
bool IsOnMarket(const PlotRecord* pPlot);
// The selected plot's job is shown and past nPercent.
bool SelectedJobPast(int32_t nPercent);
// A plot of the model (-1 any), owner and state, picked at random; null when none fits.
PlotRecord* RandomPlot(int32_t nModel, int32_t nOwner, int32_t nState);
// Adds the frame time to a cell and answers the new value.
int32_t Grow(int32_t& nCell);
// A counter of the level's statistics.
int32_t LevelStat(int32_t nWord);

}  // namespace tips
