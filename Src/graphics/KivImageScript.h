// Image scripts (KIM): the interpreter that builds one kit image from a script's commands.
#pragma once

#include <cstdint>

#include "Src/core/KivStringList.h"

namespace plat {
class KitImage;
}

class CKivRez;
class CKivText;

// Results of Kiv_RunImageScript below 0.
inline constexpr int32_t kKivImageScriptNoScript = -1;
inline constexpr int32_t kKivImageScriptWrongVersion = -2;
inline constexpr int32_t kKivImageScriptStartNotFirst = -3;
inline constexpr int32_t kKivImageScriptNoStart = -4;
inline constexpr int32_t kKivImageScriptStartSizeFailed = -5;
inline constexpr int32_t kKivImageScriptStartImageFailed = -6;
inline constexpr int32_t kKivImageScriptUnknownCommand = -7;

// A script shorter than this is no script.
inline constexpr uint32_t kKivImageScriptMinSize = 8;
// Files of at most this size read by a top-level script go through the shared read buffer.
inline constexpr uint32_t kKivImageScriptReadBufferSize = 65536;
// The name buffer that receives the path of a file found.
inline constexpr uint32_t kKivImageScriptNameBufferSize = 1024;
// Scripts nest at most this deep; a deeper nested script fails the command that draws it.
inline constexpr int32_t kKivImageScriptMaxDepth = 16;
// Images that scripts create or resize stay within these bounds, checked before the kit allocates.
inline constexpr int32_t kKivImageScriptMaxSide = 8192;
inline constexpr int64_t kKivImageScriptMaxPixels = int64_t{1} << 24;

// What the text commands drew and the commands read, when a caller wants to know.
struct KivImageScriptUsage {
  CKivStringList m_Keys;
  CKivStringList m_Files;
};

// What a run passes on to the scripts it nests.
struct ImageScriptContext {
  CKivRez* m_pRez = nullptr;  // reads the files that commands name
  int32_t m_nFormatTag = 0;   // given to images a script creates
  int32_t m_nBpp = 24;
  CKivText* m_pText = nullptr;  // fonts, localised texts and text settings of the text commands
  KivImageScriptUsage* m_pUsage = nullptr;
  int32_t m_nDepth = 0;
};

// Off until the game's start-up switches it on: while off, scripts neither copy nor blend by the alpha
// channels of the images they draw, and the mask commands fail.
extern bool g_bImageScriptAlpha;
// The shared buffer of files read by top-level scripts.
extern uint8_t g_ImageScriptReadBuffer[kKivImageScriptReadBufferSize];

// Runs a script into the target image; the number of command lines run, or a result code below 0. A script
// that fails part-way leaves what it drew. Writes no log lines.
int32_t Kiv_RunImageScript(CKivRez* pRez, const uint8_t* pBytes, uint32_t nLength, plat::KitImage* pTarget,
                           int32_t nFormatTag, int32_t nBpp, CKivText* pText, KivImageScriptUsage* pUsage,
                           int32_t nDepth);

// The form the KIM texture loader calls: pTextSource is the CKivText, pContext the usage lists or null. True
// when the run did not fail with a result code.
bool Kiv_RunImageScriptForTexture(CKivRez* pRez, const uint8_t* pBytes, uint32_t nSize, plat::KitImage* pImage,
                                  int32_t nFormatTag, int32_t nBpp, void* pTextSource, void* pContext, int32_t nDepth);

// True while the crude-scripts start-up switch is set (outlines are skipped).
bool Kiv_ImageScriptsAreCrude();
// The crude-scripts switch behind it, set by start-up.
extern bool g_bCrudeImageScripts;
