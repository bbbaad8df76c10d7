// Inside the image-script interpreter: the run record, file reading for commands, and the command table.
#pragma once

#include <algorithm>
#include <cstdint>

#include "Src/graphics/KivImageScript.h"
#include "Src/graphics/KivImageScriptLexer.h"
#include "platform/image/KitImage.h"

// Nested scripts a top-level run may start in all, so scripts that fan out cannot multiply without bound.
inline constexpr int32_t kKivImageScriptMaxNestedRuns = 256;
// Files larger than this are refused before a buffer is allocated for them.
inline constexpr uint32_t kKivImageScriptMaxFileSize = 64u * 1024u * 1024u;

// One running script: its context, the path it was read from (none at the top) and the scripts that
// nest it, so that a script drawing itself, directly or through others, is refused.
struct CKivImageScriptRun {
  ImageScriptContext m_Context;
  const char* m_pszPath = nullptr;
  const CKivImageScriptRun* m_pParent = nullptr;
  int32_t* m_pnNestedRuns = nullptr;  // shared by every level of one top-level run
};

// A file that a command named, read into the shared buffer or a buffer of its own.
class CKivImageScriptFile {
public:
  CKivImageScriptFile() = default;
  ~CKivImageScriptFile();
  CKivImageScriptFile(const CKivImageScriptFile&) = delete;
  CKivImageScriptFile& operator=(const CKivImageScriptFile&) = delete;

  const uint8_t* m_pData = nullptr;
  uint32_t m_nSize = 0;
  char m_szFoundPath[kKivImageScriptNameBufferSize] = {};

private:
  friend bool Kiv_ImageScriptReadFile(const CKivImageScriptRun& run, const char* pszPath, bool bMayShare,
                                      CKivImageScriptFile* pFile);
  void* m_pOwned = nullptr;
};

// Reads a named file, retrying with any extension; bMayShare lets a top-level run use the shared buffer.
bool Kiv_ImageScriptReadFile(const CKivImageScriptRun& run, const char* pszPath, bool bMayShare,
                             CKivImageScriptFile* pFile);
// Reads a named file into a fresh kit image: a script (when bRunScripts) runs nested, other files are decoded
// by the found path's extension.
bool Kiv_ImageScriptLoadImage(const CKivImageScriptRun& run, const char* pszPath, bool bRunScripts, bool bMayShare,
                              plat::KitImage* pOut);
// Records a file name or a text key in the usage lists, once each ignoring case.
void Kiv_ImageScriptNoteFile(const ImageScriptContext& context, const char* pszName);
void Kiv_ImageScriptNoteKey(const ImageScriptContext& context, const char* pszKey);

// An image has alpha in use when it has an alpha channel and the alpha switch is on.
bool Kiv_ImageScriptAlphaInUse(const plat::KitImage& image);
// True when a new image of that size is allowed.
bool Kiv_ImageScriptSizeAllowed(int64_t nWidth, int64_t nHeight);
// source x a / 255 + target x (255 - a) / 255 for each colour channel; the target's alpha is kept.
plat::KitColor Kiv_ImageScriptBlend(plat::KitColor src, plat::KitColor dst, uint32_t a);

// Top-down pixel access: scripts count rows from the top, the kit from the bottom.
inline int32_t Kiv_KitRow(const plat::KitImage& image, int32_t yTop) {
  return image.GetHeight() - 1 - yTop;
}

// The draw mapping shared by the draw commands and the text commands' pictures: calls
// fn(target x, kit target row, source x, kit source row) for each pixel of the source placed at (x, y).
template <class Fn>
void Kiv_ImageScriptDrawMapping(const plat::KitImage& target, const plat::KitImage& source, int32_t x, int32_t y,
                                const KivRect& srcRect, Fn fn) {
  const int64_t W = target.GetWidth(), H = target.GetHeight();
  const int64_t X2 = std::min({int64_t{x} + source.GetWidth() - 1, W - 1, int64_t{x} + srcRect.nRight - srcRect.nLeft});
  const int64_t Y2 =
      std::min({int64_t{y} + source.GetHeight() - 1, H - 1, int64_t{y} + srcRect.nBottom - srcRect.nTop});
  for (int64_t dy = std::max<int64_t>(y, 0); dy <= Y2; ++dy) {
    const int64_t nSrcRow = srcRect.nTop + (Y2 - dy);
    for (int64_t dx = std::max<int64_t>(x, 0); dx <= X2; ++dx) {
      const int64_t nSrcX = srcRect.nLeft + (dx - x);
      fn(static_cast<int32_t>(dx), static_cast<int32_t>(H - 1 - dy), static_cast<int32_t>(nSrcX),
         static_cast<int32_t>(nSrcRow));
    }
  }
}

// A command: reads its arguments from the line's remaining words and works on the target.
using KivImageScriptCommand = bool (*)(CKivImageScriptArgs& args, plat::KitImage& target,
                                       const CKivImageScriptRun& run);

// The command of a word (ignoring case), or null for an unknown word.
KivImageScriptCommand Kiv_FindImageScriptCommand(const char* pszWord);
bool Kiv_ImageScriptStartSize(CKivImageScriptArgs& args, plat::KitImage& target, const CKivImageScriptRun& run);
bool Kiv_ImageScriptStartImage(CKivImageScriptArgs& args, plat::KitImage& target, const CKivImageScriptRun& run);

// The six text commands.
bool Kiv_ImageScriptText(CKivImageScriptArgs& args, plat::KitImage& target, const CKivImageScriptRun& run);
bool Kiv_ImageScriptTextAllImg(CKivImageScriptArgs& args, plat::KitImage& target, const CKivImageScriptRun& run);
bool Kiv_ImageScriptTextRaw(CKivImageScriptArgs& args, plat::KitImage& target, const CKivImageScriptRun& run);
bool Kiv_ImageScriptTextAllImgRaw(CKivImageScriptArgs& args, plat::KitImage& target, const CKivImageScriptRun& run);
bool Kiv_ImageScriptTextTrans(CKivImageScriptArgs& args, plat::KitImage& target, const CKivImageScriptRun& run);
bool Kiv_ImageScriptTextAllImgTrans(CKivImageScriptArgs& args, plat::KitImage& target, const CKivImageScriptRun& run);

// Runs script bytes at the run's depth, nested under the run's parents.
int32_t Kiv_RunImageScriptNested(const CKivImageScriptRun& run, const uint8_t* pBytes, uint32_t nLength,
                                 plat::KitImage* pTarget);
