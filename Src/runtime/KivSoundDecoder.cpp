// The base of the sound decoders.
#include "Src/runtime/KivSoundDecoder.h"

#include <cstdio>

// Copies both names into the fixed member buffers, so the caller's strings need not outlive the
// decoder.
CSoundDecoderBase::CSoundDecoderBase(const char* pszTypeCode, const char* pszExtension) {
  // snprintf keeps at most three characters plus the terminator, so "OGGX" becomes "OGG"; a null
  // code becomes empty.
  std::snprintf(m_szTypeCode, sizeof(m_szTypeCode), "%s", pszTypeCode != nullptr ? pszTypeCode : "");
  std::snprintf(m_szExtension, sizeof(m_szExtension), "%s", pszExtension != nullptr ? pszExtension : "");
}

CSoundDecoderBase::~CSoundDecoderBase() = default;
