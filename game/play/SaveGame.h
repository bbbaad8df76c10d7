// The saved game: the in-memory image of a running game and its file, encoded with the program's
// scrambler, with the save version and the track stamped into the image's tail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr size_t kGameDataBlockSize = 438000;
// The file: the encoded block, zeros after the text's terminator.
inline constexpr size_t kSaveFileSize = 2 * kGameDataBlockSize + 256;
inline constexpr size_t kSaveVersionOffset = 437905;
inline constexpr size_t kSaveTrackOffset = 437910;
inline constexpr uint8_t kSaveVersion = 8;

extern uint8_t GameDataBlock[kGameDataBlockSize];
// The command that reports a saved game that could not be resumed; its value says whether the save was read and
// refused (moved aside) or could not be read (left as it is).
inline constexpr int32_t kCmdResumeFailed = 40156;
inline constexpr int32_t kResumeFailedDamaged = 0;
inline constexpr int32_t kResumeFailedKept = 1;
// The command that tells the player their progress could not be written; its value names the file.
inline constexpr int32_t kCmdProgressNotSaved = 43350;
inline constexpr int32_t kProgressNotSavedGame = 0;
inline constexpr int32_t kProgressNotSavedProfile = 1;
// Set when a saved game was loaded; the play state restores the block instead of starting a level.
extern bool g_bResumeSavedGame;

// The game manager's save operations. Each first makes sure a current user exists.
bool SaveGameDataToMemory();
// Encodes the block and replaces the file whole; a failure leaves the old file as it was and tells the player
// (once until a save succeeds again). While the profile cannot be read the file is left as it is (false).
bool SaveGameDataToFile();
// Why the last LoadGame_Internal failed. Unreadable: a file is there but cannot be read (no permission, not a
// regular file); it is the player's and is left alone. Damaged: it was read and refused.
enum class ESaveLoadFailure { None, NoScene, Missing, Unreadable, Damaged };
// Reads, decodes and checks the file; the block changes only when all of that succeeded.
bool LoadGame_Internal();
ESaveLoadFailure GetLastSaveLoadFailure();
// LoadGame_Internal, then the switch to the play state.
bool LoadGame();
// A regular file at the save's path (not one a resume already found unreadable in this run).
bool ExistValidSaveFile();
// Removes the save; one that is there but cannot be read, or any while the profile cannot be read, is left alone
// (false).
bool DeleteSaveFile();
// Moves a save that was read and refused to "Vellacor_save_<seconds>.bad" beside it, never over an earlier one.
bool MoveDamagedSaveAside();
// data folder + "Vellacor.sav".
std::string GetSaveFilePath();

// Whether the scene is up (saving and loading need it). Tests may answer for it; null restores the scene's
// own answer.
using SceneUpFunc = bool (*)();
void SetSceneUpCheck(SceneUpFunc pfnCheck);
