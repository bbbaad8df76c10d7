// The daily prize wheel dialog's sprite logics and prize plate, and the reminder shown when the player quits.
#pragma once

#include <cstdint>

class CDynamic;

// The wheel dialog's sprites.
inline constexpr int32_t kDailySpinWheelId = 7801;
inline constexpr int32_t kDailySpinPointerId = 7802;
inline constexpr int32_t kDailySpinCheckId = 7803;

// The wheel dialog's commands.
inline constexpr int32_t kCmdDailySpinSpin = 53114;
inline constexpr int32_t kCmdDailySpinRemind = 43339;  // 5 s idle: the Spin button blinks
inline constexpr int32_t kCmdDailySpinPrize = 43340;   // 1 s after the stop, the prize as parameter
inline constexpr int32_t kCmdDailySpinDone = 43341;    // 2 s after the prize
inline constexpr int32_t kCmdDailySpinSector = 43342;  // a sector passed, the kick in ms as parameter
inline constexpr int32_t kCmdDailySpinResult = 43337;  // the dialog's result command
// Closing the exit reminder quits the game with this parameter.
inline constexpr int32_t kCmdDailySpinReminderQuit = 43345;

// The wheel: idle until started, then an eased spin, the prize and the close request.
int32_t DailySpinnerLogic(CDynamic* pObject);
// The pointer: frame 1 at rest, frame 2 while kicked.
int32_t DailySpinnerPointerLogic(CDynamic* pObject);
// A day's check mark: earlier days ticked at once, today's ticked after a second.
int32_t DailySpinnerCheckLogic(CDynamic* pObject);
// The prize plate: fades in, stays, grows away and goes.
int32_t DailySpinnerZoomFadeSignLogic(CDynamic* pObject);

// Whether the wheel waits for its spin; false for a sprite without the wheel's logic.
bool IsDailySpinnerIdle(CDynamic* pWheel);
// Starts the spin from the wheel's present angle; false unless idle.
bool StartDailySpinner(CDynamic* pWheel);
// A kick of the pointer for nMs; false unless the pointer is at rest.
bool KickDailySpinnerPointer(CDynamic* pPointer, int32_t nMs);
// Sets a check mark's day (1 to 7).
void SetDailySpinnerCheckDay(CDynamic* pMark, int32_t nDay);

// The day whose mark is today's: the streak, held to the seventh mark the row has.
int32_t GetDailySpinTodayMark();

// Writes the prize into frame 1 of "DIALOGS_DAILYSPIN_AWARDS" over a copy of its clean frame 3, the digits
// right-aligned to x 174 on the picture's hot-spot row; false when a picture is missing.
bool DrawDailySpinPrize(int32_t nPrize);

// The reminder to come back tomorrow, over the screen the player is leaving; closing it quits. False when a
// dialog is already open or it cannot be opened.
bool PushDailySpinExitReminderDialog();
