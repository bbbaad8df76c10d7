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
// Set when a saved game was loaded; the play state restores the block instead of starting a level.
extern bool g_bResumeSavedGame;

// The game manager's save operations. Each first makes sure a current user exists.
bool SaveGameDataToMemory();
// Encodes the block and replaces the file whole; a failure leaves the old file as it was.
bool SaveGameDataToFile();
// Reads, decodes and checks the file; the block changes only when all of that succeeded.
bool LoadGame_Internal();
// LoadGame_Internal, then the switch to the play state.
bool LoadGame();
bool ExistValidSaveFile();
bool DeleteSaveFile();
// data folder + "Vellacor.sav".
std::string GetSaveFilePath();

// Whether the scene is up (saving and loading need it). Tests may answer for it; null restores the scene's
// own answer.
using SceneUpFunc = bool (*)();
void SetSceneUpCheck(SceneUpFunc pfnCheck);
