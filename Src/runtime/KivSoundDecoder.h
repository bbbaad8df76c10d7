// The base of the sound decoders that turn archive items of one type into PCM for sound buffers.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/WaveFormat.h"

class CSoundDecoderBase {
public:
  CSoundDecoderBase(const char* pszTypeCode, const char* pszExtension);
  virtual ~CSoundDecoderBase();

  // Decodes a whole item into *pFormat and *pPcm (both the caller's); false leaves them untouched.
  virtual bool Decode(const uint8_t* pData, uint32_t nSize, plat::WaveFormat* pFormat, std::vector<uint8_t>* pPcm) = 0;

  // The archive type code the decoder takes ("OGG") and its file extension (".OGG").
  const char* GetTypeCode() const { return m_szTypeCode; }
  const char* GetExtension() const { return m_szExtension; }

protected:
  char m_szTypeCode[4] = {};
  char m_szExtension[5] = {};
};
