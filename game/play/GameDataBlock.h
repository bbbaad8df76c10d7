// The game-data block's framing: the header, the managers' blocks between their 260-byte name tags in one
// fixed order, and the play state's trailer. The play state fills and parses it (CPlayState::SaveGameData
// and LoadGameData); the game manager keeps it in memory and encodes it into the save file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/play/SaveGame.h"

// Game time, play time total, then reserved zeros.
inline constexpr size_t kGameDataHeaderSize = 136;
inline constexpr size_t kGameDataReservedSize = 128;
inline constexpr size_t kSaveBlockTagSize = 260;
inline constexpr size_t kGameDataTrailerSize = 328;
// Readers and writers stop short of the envelope's version and track bytes in the block's tail.
inline constexpr size_t kGameDataLimit = kSaveVersionOffset;

// The managers in block order.
inline constexpr int32_t kGameDataManagerCount = 21;
extern const char* const kGameDataTags[kGameDataManagerCount];

// Offsets within the trailer.
inline constexpr size_t kTrailerGameGuid = 84;
inline constexpr size_t kTrailerGameGuidSize = 64;
inline constexpr size_t kTrailerRemainingMs = 148;
inline constexpr size_t kTrailerZeros = 204;
inline constexpr size_t kTrailerZerosSize = 64;
inline constexpr size_t kTrailerReplayButton = 268;
inline constexpr size_t kTrailerSubState = 272;
inline constexpr size_t kTrailerSavedInts = 288;

// Writes the name into a 260-byte tag (zeros after it); the position after the tag, or null when the tag
// does not fit before pEnd.
uint8_t* SaveBlockTag(uint8_t* p, const uint8_t* pEnd, const char* pszName);
// The position after the tag when the tag holds exactly that name (compared up to its NUL, case-sensitively;
// a tag without a NUL in its 260 bytes matches nothing); null otherwise or when it does not fit.
const uint8_t* MatchBlockTag(const uint8_t* p, const uint8_t* pEnd, const char* pszName);

// Play-run values that only the block carries: the trailer keeps them and gives them back.
extern int32_t g_nPlayRunInt4;
extern int32_t g_nPlayRunInt8;
extern bool g_bPlayRunFlag44;
extern bool g_bPlayRunFlag48;
extern int32_t g_nPlayRunInt68;
extern int32_t g_nLevelCounter188;
