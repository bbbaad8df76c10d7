// An OpenJPEG input stream over bytes in memory; reads, skips and seeks never pass the end.
#include "platform/image/codecs/OpenJpegMemoryStream.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

// OpenJPEG's read callback: it copies up to nBytes, and returns (OPJ_SIZE_T)-1 once nothing is
// left, which OpenJPEG takes as the end of the stream.
OPJ_SIZE_T ReadStream(void* pBuffer, OPJ_SIZE_T nBytes, void* pUser) {
  auto* pInput = static_cast<OpenJpegMemoryInput*>(pUser);
  const size_t nLeft = pInput->nSize - pInput->nPos;
  if (nLeft == 0)
    return static_cast<OPJ_SIZE_T>(-1);
  const size_t nCount = std::min<size_t>(nLeft, nBytes);
  std::memcpy(pBuffer, pInput->pData + pInput->nPos, nCount);
  pInput->nPos += nCount;
  return nCount;
}

OPJ_OFF_T SkipStream(OPJ_OFF_T nBytes, void* pUser) {
  auto* pInput = static_cast<OpenJpegMemoryInput*>(pUser);
  // Backward skips are refused; forward skips stop at the end, and the bytes actually skipped are
  // returned.
  if (nBytes < 0)
    return -1;
  const size_t nCount = std::min<uint64_t>(static_cast<uint64_t>(nBytes), pInput->nSize - pInput->nPos);
  pInput->nPos += nCount;
  return static_cast<OPJ_OFF_T>(nCount);
}

OPJ_BOOL SeekStream(OPJ_OFF_T nPos, void* pUser) {
  auto* pInput = static_cast<OpenJpegMemoryInput*>(pUser);
  // Any position from 0 through nSize is accepted, the end included.
  if (nPos < 0 || static_cast<uint64_t>(nPos) > pInput->nSize)
    return OPJ_FALSE;
  pInput->nPos = static_cast<size_t>(nPos);
  return OPJ_TRUE;
}

}  // namespace

opj_stream_t* CreateOpenJpegMemoryStream(OpenJpegMemoryInput* pInput) {
  // OPJ_TRUE makes this an input stream.
  opj_stream_t* pStream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
  if (!pStream)
    return nullptr;
  // No free function is given, since the caller owns *pInput.
  opj_stream_set_user_data(pStream, pInput, nullptr);
  // OpenJPEG is told the total length, so it knows where the data ends.
  opj_stream_set_user_data_length(pStream, pInput->nSize);
  opj_stream_set_read_function(pStream, ReadStream);
  opj_stream_set_skip_function(pStream, SkipStream);
  opj_stream_set_seek_function(pStream, SeekStream);
  return pStream;
}

}  // namespace plat
