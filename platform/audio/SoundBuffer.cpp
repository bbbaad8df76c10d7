// Sound buffer controls; every change happens under the mixer's lock so output never sees half of one.
#include "platform/audio/SoundBuffer.h"

#include <algorithm>
#include <cstring>

#include "platform/audio/AudioMixer.h"

namespace plat {

// The frequency starts at the data's own rate, which gives a step of one source frame per output
// frame when the output rate matches.
SoundBuffer::SoundBuffer(std::shared_ptr<AudioMixer> pMixer, std::shared_ptr<SoundData> pData, uint32_t nFlags)
    : m_pMixer(std::move(pMixer)),
      m_pData(std::move(pData)),
      m_nFlags(nFlags),
      m_nFrequency(m_pData->format.nSamplesPerSec) {}

SoundBuffer::~SoundBuffer() {
  // Removed under the mixer lock, so Mix never reaches a destroyed buffer; the mixer is still
  // alive because this buffer holds it.
  m_pMixer->Unregister(this);
}

uint32_t SoundBuffer::GetFrameCount() const {
  // Whole frames only: trailing bytes short of a frame are never played.
  return static_cast<uint32_t>(m_pData->bytes.size() / m_pData->format.nBlockAlign);
}

uint32_t SoundBuffer::GetSize() const {
  return static_cast<uint32_t>(m_pData->bytes.size());
}

bool SoundBuffer::Play(uint32_t nPlayFlags) {
  std::lock_guard lock(m_pMixer->m_mutex);
  // Every control that changes playback syncs first, so on a clock-driven mixer the time already
  // passed counts under the old settings. Play does not rewind: it resumes at the current cursor
  // and replaces the looping flag each call.
  m_pMixer->SyncLocked();
  m_bPlaying = true;
  m_bLooping = (nPlayFlags & kPlayLooping) != 0;
  return true;
}

bool SoundBuffer::Stop() {
  std::lock_guard lock(m_pMixer->m_mutex);
  m_pMixer->SyncLocked();
  m_bPlaying = false;
  return true;
}

bool SoundBuffer::SetPosition(uint32_t nByteOffset) {
  std::lock_guard lock(m_pMixer->m_mutex);
  m_pMixer->SyncLocked();
  if (nByteOffset >= m_pData->bytes.size())
    return false;
  // Rounded down to a frame boundary: offset 7 with 4-byte frames gives frame 1, fraction 0.
  m_nPosition = static_cast<uint64_t>(nByteOffset / m_pData->format.nBlockAlign) << 32;
  return true;
}

bool SoundBuffer::GetPosition(uint32_t* pnPlayCursor, uint32_t* pnWriteCursor) {
  std::lock_guard lock(m_pMixer->m_mutex);
  m_pMixer->SyncLocked();
  // Both cursors report the same whole-frame byte offset; the fraction is dropped.
  const uint32_t nBytes = static_cast<uint32_t>(m_nPosition >> 32) * m_pData->format.nBlockAlign;
  if (pnPlayCursor != nullptr)
    *pnPlayCursor = nBytes;
  if (pnWriteCursor != nullptr)
    *pnWriteCursor = nBytes;
  return true;
}

bool SoundBuffer::GetStatus(uint32_t* pnStatus) {
  if (pnStatus == nullptr)
    return false;
  std::lock_guard lock(m_pMixer->m_mutex);
  m_pMixer->SyncLocked();
  *pnStatus = (m_bPlaying ? kStatusPlaying : 0u) | (m_bPlaying && m_bLooping ? kStatusLooping : 0u);
  return true;
}

bool SoundBuffer::SetVolume(int32_t nVolume) {
  // The control flags are fixed at creation, so they are checked before taking the lock.
  if ((m_nFlags & kBufferCtrlVolume) == 0 || nVolume < kVolumeMin || nVolume > kVolumeMax)
    return false;
  std::lock_guard lock(m_pMixer->m_mutex);
  m_pMixer->SyncLocked();
  m_nVolume = nVolume;
  return true;
}

bool SoundBuffer::GetVolume(int32_t* pnVolume) {
  if ((m_nFlags & kBufferCtrlVolume) == 0 || pnVolume == nullptr)
    return false;
  std::lock_guard lock(m_pMixer->m_mutex);
  *pnVolume = m_nVolume;
  return true;
}

bool SoundBuffer::SetPan(int32_t nPan) {
  if ((m_nFlags & kBufferCtrlPan) == 0 || nPan < kPanLeft || nPan > kPanRight)
    return false;
  std::lock_guard lock(m_pMixer->m_mutex);
  m_pMixer->SyncLocked();
  m_nPan = nPan;
  return true;
}

bool SoundBuffer::GetPan(int32_t* pnPan) {
  if ((m_nFlags & kBufferCtrlPan) == 0 || pnPan == nullptr)
    return false;
  std::lock_guard lock(m_pMixer->m_mutex);
  *pnPan = m_nPan;
  return true;
}

bool SoundBuffer::SetFrequency(uint32_t nHz) {
  if ((m_nFlags & kBufferCtrlFrequency) == 0)
    return false;
  // 0 restores the data's original rate.
  if (nHz == 0)
    nHz = m_pData->format.nSamplesPerSec;
  if (nHz < kMinSampleRate || nHz > kMaxSampleRate)
    return false;
  std::lock_guard lock(m_pMixer->m_mutex);
  m_pMixer->SyncLocked();
  m_nFrequency = nHz;
  return true;
}

bool SoundBuffer::GetFrequency(uint32_t* pnHz) {
  if ((m_nFlags & kBufferCtrlFrequency) == 0 || pnHz == nullptr)
    return false;
  std::lock_guard lock(m_pMixer->m_mutex);
  *pnHz = m_nFrequency;
  return true;
}

bool SoundBuffer::GetFormat(WaveFormat* pFormat) const {
  if (pFormat == nullptr)
    return false;
  *pFormat = m_pData->format;
  return true;
}

bool SoundBuffer::Lock(uint32_t nOffset, uint32_t nBytes, void** ppPart1, uint32_t* pnBytes1, void** ppPart2,
                       uint32_t* pnBytes2, uint32_t nLockFlags) {
  if (ppPart1 == nullptr || pnBytes1 == nullptr)
    return false;
  std::lock_guard lock(m_pMixer->m_mutex);
  const uint32_t nSize = static_cast<uint32_t>(m_pData->bytes.size());
  // Only one lock can be held on a buffer at a time.
  if (m_bLocked)
    return false;
  if ((nLockFlags & kLockEntireBuffer) != 0) {
    nOffset = 0;
    nBytes = nSize;
  }
  // A range running past the end wraps to the start: size 1000, offset 900 and 300 bytes give 100
  // bytes from 900 and 200 from 0.
  if (nOffset >= nSize || nBytes == 0 || nBytes > nSize)
    return false;
  const uint32_t nBytes1 = std::min(nBytes, nSize - nOffset);
  const uint32_t nBytes2 = nBytes - nBytes1;
  // The second part's pointers are needed only when the range wraps.
  if (nBytes2 != 0 && (ppPart2 == nullptr || pnBytes2 == nullptr))
    return false;

  // The caller writes into a copy, so the output thread never reads a half-written region.
  m_staging.assign(m_pData->bytes.begin() + nOffset, m_pData->bytes.begin() + nOffset + nBytes1);
  m_staging.insert(m_staging.end(), m_pData->bytes.begin(), m_pData->bytes.begin() + nBytes2);
  m_bLocked = true;
  m_nLockOffset = nOffset;
  m_nLockBytes1 = nBytes1;
  m_nLockBytes2 = nBytes2;
  *ppPart1 = m_staging.data();
  *pnBytes1 = nBytes1;
  if (ppPart2 != nullptr)
    *ppPart2 = nBytes2 != 0 ? m_staging.data() + nBytes1 : nullptr;
  if (pnBytes2 != nullptr)
    *pnBytes2 = nBytes2;
  return true;
}

bool SoundBuffer::Unlock(void* pPart1, uint32_t nBytes1, void* pPart2, uint32_t nBytes2) {
  std::lock_guard lock(m_pMixer->m_mutex);
  if (!m_bLocked)
    return false;
  // The caller must hand back the pointers Lock gave, with lengths no longer than those locked;
  // otherwise nothing is copied and false is returned, though the lock is released either way.
  const bool bSameRegions = pPart1 == m_staging.data() && nBytes1 <= m_nLockBytes1 &&
                            (nBytes2 == 0 || (pPart2 == m_staging.data() + m_nLockBytes1 && nBytes2 <= m_nLockBytes2));
  if (bSameRegions) {
    std::memcpy(m_pData->bytes.data() + m_nLockOffset, m_staging.data(), nBytes1);
    if (nBytes2 != 0)
      std::memcpy(m_pData->bytes.data(), m_staging.data() + m_nLockBytes1, nBytes2);
  }
  m_bLocked = false;
  m_staging.clear();
  // The staging copy is freed on every unlock, so a buffer not being written holds no second copy
  // of its data.
  m_staging.shrink_to_fit();
  return bSameRegions;
}

}  // namespace plat
