// Loaded sounds and their play instances: playing, volume, pan, frequency, fades and data writes.
#include <algorithm>
#include <cstring>

#include "Src/runtime/KivDirectSoundMgr.h"
#include "platform/os/Clock.h"

// The constructor caches the buffer's capabilities, volume and pan. With a null buffer these
// members keep their defaults, and IsReady answers false from then on, so every later call returns
// early.
CKivDirectSoundBufferBase::CKivDirectSoundBufferBase(CKivDirectSoundMgr* pMgr,
                                                     std::unique_ptr<plat::SoundBuffer> pBuffer)
    : m_pBuffer(std::move(pBuffer)), m_pMgr(pMgr) {
  if (m_pBuffer == nullptr)
    return;
  m_nCaps = m_pBuffer->GetCaps();
  m_pBuffer->GetVolume(&m_nVolume);
  m_pBuffer->GetPan(&m_nPan);
}

CKivDirectSoundBufferBase::~CKivDirectSoundBufferBase() = default;

// Every operation below checks this before it touches m_pBuffer: a manager must exist and be
// initialised, and the buffer must exist.
bool CKivDirectSoundBufferBase::IsReady() const {
  return m_pMgr != nullptr && m_pMgr->IsInitialized() && m_pBuffer != nullptr;
}

void CKivDirectSoundBufferBase::ComputeDuration() {
  m_nDurationMs = m_nCurAvgBytesPerSec == 0
                      ? 0
                      : static_cast<uint32_t>(static_cast<uint64_t>(m_nSize) * 1000 / m_nCurAvgBytesPerSec);
}

// Every step runs even when an earlier one fails, and the answer is true only if all four
// succeeded. On a CKivDirectSoundBuffer, GetFreeInstance hands back an idle instance or a new
// duplicate, so the settings land on that instance, not on this object.
bool CKivDirectSoundBufferBase::Play(int32_t nVolumePercent, int32_t nPanPercent, bool bLoop) {
  if (!IsReady())
    return false;
  CKivDirectSoundBufferInst* pInst = GetFreeInstance();
  if (pInst == nullptr)
    return false;
  const bool bVolume = pInst->SetVolume(nVolumePercent);
  const bool bPan = pInst->SetPanPercent(nPanPercent);
  // Without frequency control the sound plays at its own rate, which is what restoring asks for.
  const bool bFrequency = pInst->RestoreFrequency() || m_pMgr->IsFrequencyControlDisabled();
  // The loop flag is kept on the instance because StartPlayback reads it from there.
  if (bLoop)
    pInst->m_nPlayFlags |= kKivPlayFlagLoop;
  else
    pInst->m_nPlayFlags &= ~kKivPlayFlagLoop;
  const bool bStarted = pInst->StartPlayback();
  return bVolume && bPan && bFrequency && bStarted;
}

bool CKivDirectSoundBufferBase::StartPlayback() {
  if (!IsReady())
    return false;
  return m_pBuffer->Play((m_nPlayFlags & kKivPlayFlagLoop) != 0 ? plat::kPlayLooping : 0);
}

// Stop also rewinds to position 0, so the next Play starts from the beginning. The rewind is tried
// even when stopping failed.
bool CKivDirectSoundBufferBase::Stop() {
  if (!IsReady())
    return false;
  const bool bStopped = m_pBuffer->Stop();
  return m_pBuffer->SetPosition(0) && bStopped;
}

// Answers false when the object is not ready or the status cannot be read.
bool CKivDirectSoundBufferBase::IsPlaying() {
  uint32_t nStatus = 0;
  return IsReady() && m_pBuffer->GetStatus(&nStatus) && (nStatus & plat::kStatusPlaying) != 0;
}

// The manager's table turns the percentage into hundredths of a decibel.
bool CKivDirectSoundBufferBase::SetVolume(int32_t nPercent) {
  if (!IsReady())
    return false;
  return SetVolumeRaw(m_pMgr->GetVolumeTableEntry(nPercent));
}

// m_nVolume changes only after the buffer accepted the value. GetFreeInstance copies the loaded
// sound's m_nVolume onto instances it reuses.
bool CKivDirectSoundBufferBase::SetVolumeRaw(int32_t nHundredthsDb) {
  if (!IsReady() || !HasControl(plat::kBufferCtrlVolume) || !m_pBuffer->SetVolume(nHundredthsDb))
    return false;
  m_nVolume = nHundredthsDb;
  return true;
}

// Reads the level back from the buffer rather than from m_nVolume, and answers 100 when there is
// no volume control or the read fails.
int32_t CKivDirectSoundBufferBase::GetVolumePercent() {
  int32_t nVolume = 0;
  if (!IsReady() || !HasControl(plat::kBufferCtrlVolume) || !m_pBuffer->GetVolume(&nVolume))
    return 100;
  return HundredthsDbToPercent(nVolume);
}

bool CKivDirectSoundBufferBase::SetPan(int32_t nHundredthsDb) {
  if (!IsReady() || !HasControl(plat::kBufferCtrlPan) || !m_pBuffer->SetPan(nHundredthsDb))
    return false;
  m_nPan = nHundredthsDb;
  return true;
}

// Worked values: -30 gives SetPan(table[70]), +30 gives SetPan(-table[70]), and 0 gives
// SetPan(-table[100]). Input beyond ±100 is clamped first.
bool CKivDirectSoundBufferBase::SetPanPercent(int32_t nPercent) {
  if (!IsReady())
    return false;
  nPercent = std::clamp(nPercent, -100, 100);
  // A pan attenuates the far side by the volume of the remaining percentage.
  if (nPercent < 0)
    return SetPan(m_pMgr->GetVolumeTableEntry(100 + nPercent));
  return SetPan(-m_pMgr->GetVolumeTableEntry(100 - nPercent));
}

// This inverts SetPanPercent. A negative pan whose magnitude maps back to 70 percent answers -30,
// and a positive one answers +30. A zero pan, or a pan that cannot be read, answers 0.
int32_t CKivDirectSoundBufferBase::GetPanPercent() {
  int32_t nPan = 0;
  if (!IsReady() || !HasControl(plat::kBufferCtrlPan) || !m_pBuffer->GetPan(&nPan) || nPan == 0)
    return 0;
  if (nPan < 0)
    return HundredthsDbToPercent(nPan) - 100;
  return 100 - HundredthsDbToPercent(-nPan);
}

// Refused when the manager has frequency control disabled. m_nCurFrequency follows only a
// successful set.
bool CKivDirectSoundBufferBase::SetFrequency(uint32_t nHz) {
  if (!IsReady() || !HasControl(plat::kBufferCtrlFrequency) || m_pMgr->IsFrequencyControlDisabled())
    return false;
  if (!m_pBuffer->SetFrequency(nHz))
    return false;
  m_nCurFrequency = nHz;
  return true;
}

// The base rate is clamped into the restore range before it is applied. Only on success are the
// current bytes per second reset to the base and the duration recomputed, so a failure leaves both
// as they were.
bool CKivDirectSoundBufferBase::RestoreFrequency() {
  if (!SetFrequency(std::clamp(m_nBaseFrequency, kKivMinRestoreFrequency, kKivMaxRestoreFrequency)))
    return false;
  m_nCurAvgBytesPerSec = m_nBaseAvgBytesPerSec;
  ComputeDuration();
  return true;
}

// Any volume effect already running for this object is cancelled first, so two fades never fight.
// A zero duration sets the target at once. Otherwise the effect starts from the level read back
// from the buffer and the current tick, and true means it was queued.
bool CKivDirectSoundBufferBase::FadeVolume(int32_t nTargetPercent, uint32_t nDurationMs, bool bStopAtEnd) {
  if (!IsReady())
    return false;
  m_pMgr->CancelEffects(CKivDirectSoundMgr::kVolumeEffect, this);
  if (nDurationMs == 0)
    return SetVolume(nTargetPercent);
  m_pMgr->AddEffectAtHead(new CKivDirectSoundMgr::CVolumeEffect(this, bStopAtEnd, nTargetPercent, GetVolumePercent(),
                                                                nDurationMs, plat::GetTickMs()));
  return true;
}

// The start pan is applied at once (its result is ignored), then a pan effect over kKivSlidePanMs
// moves it to the target.
bool CKivDirectSoundBufferBase::SlidePan(int32_t nStartPercent, int32_t nTargetPercent) {
  if (!IsReady())
    return false;
  m_pMgr->CancelEffects(CKivDirectSoundMgr::kPanEffect, this);
  SetPanPercent(nStartPercent);
  m_pMgr->AddEffectAtHead(
      new CKivDirectSoundMgr::CPanEffect(this, true, nTargetPercent, nStartPercent, kKivSlidePanMs, plat::GetTickMs()));
  return true;
}

bool CKivDirectSoundBufferBase::GetFormat(plat::WaveFormat* pFormat) {
  return IsReady() && m_pBuffer->GetFormat(pFormat);
}

// The lock may come back in two parts. The data fills the first part, then the second, and bytes
// beyond both are not copied. For example, 1000 bytes with parts of 600 and 600 copy 600, then
// 400. Unlock gets back the part sizes exactly as locked.
bool CKivDirectSoundBufferBase::WriteData(uint32_t nSize, const void* pData) {
  if (!IsReady() || pData == nullptr)
    return false;
  void* pPart1 = nullptr;
  void* pPart2 = nullptr;
  uint32_t nBytes1 = 0;
  uint32_t nBytes2 = 0;
  if (!m_pBuffer->Lock(0, nSize, &pPart1, &nBytes1, &pPart2, &nBytes2, plat::kLockEntireBuffer))
    return false;
  const auto* pSource = static_cast<const uint8_t*>(pData);
  const uint32_t nFirst = std::min(nSize, nBytes1);
  std::memcpy(pPart1, pSource, nFirst);
  const uint32_t nSecond = std::min(nSize - nFirst, nBytes2);
  if (nSecond != 0)
    std::memcpy(pPart2, pSource + nFirst, nSecond);
  return m_pBuffer->Unlock(pPart1, nBytes1, pPart2, nBytes2);
}

// ---------------------------------------------------------------------------------------------

CKivDirectSoundBufferInst::CKivDirectSoundBufferInst(CKivDirectSoundMgr* pMgr,
                                                     std::unique_ptr<plat::SoundBuffer> pBuffer,
                                                     CKivDirectSoundBuffer* pParent)
    : CKivDirectSoundBufferBase(pMgr, std::move(pBuffer)) {
  // The list item points back to its owning instance so that list walks can reach it. m_pParent is
  // the loaded sound this instance was duplicated from.
  m_InstItem.m_pOwner = this;
  m_InstItem.m_pParent = pParent;
  if (pParent != nullptr) {
    // The duplicate takes over the parent's size, rates, duration and frequencies, so it reports
    // the same timing as the sound itself.
    m_nSize = pParent->m_nSize;
    m_nBaseAvgBytesPerSec = pParent->m_nBaseAvgBytesPerSec;
    m_nCurAvgBytesPerSec = pParent->m_nCurAvgBytesPerSec;
    m_nDurationMs = pParent->m_nDurationMs;
    // Without the base rate a duplicate would be restored to the lowest frequency.
    m_nBaseFrequency = pParent->m_nBaseFrequency;
    m_nCurFrequency = pParent->m_nCurFrequency;
  }
}

// ---------------------------------------------------------------------------------------------

CKivDirectSoundBuffer::CKivDirectSoundBuffer(CKivDirectSoundMgr* pMgr, std::unique_ptr<plat::SoundBuffer> pBuffer,
                                             const plat::WaveFormat& format, uint32_t nSize)
    : CKivDirectSoundBufferInst(pMgr, std::move(pBuffer), nullptr) {
  // The loaded sound is its own parent and the first entry of its instance list (see AddTail
  // below).
  m_InstItem.m_pParent = this;
  m_nBaseFrequency = format.nSamplesPerSec;
  m_nCurFrequency = format.nSamplesPerSec;
  m_nBaseAvgBytesPerSec = format.nAvgBytesPerSec;
  m_nCurAvgBytesPerSec = format.nAvgBytesPerSec;
  m_nSize = nSize;
  // For example, 44100 Hz 16-bit stereo gives 176400 bytes per second, so 352800 bytes last 2000
  // ms.
  ComputeDuration();
  m_Instances.AddTail(&m_InstItem);
}

// Deletes every duplicate but not this object, whose item is a member of itself. The next pointer
// is read before the delete because each item lives inside the instance being freed.
CKivDirectSoundBuffer::~CKivDirectSoundBuffer() {
  CKivBaseListElem* p = m_Instances.m_pFirst;
  while (p != nullptr) {
    CKivBaseListElem* pNext = p->m_pNext;
    CKivDirectSoundBufferInst* pOwner = static_cast<CInstBufItem*>(p)->m_pOwner;
    if (pOwner != this)
      delete pOwner;
    p = pNext;
  }
  // The list is emptied so that no pointer to a freed item remains.
  m_Instances = CKivBaseList{};
}

// Returns a snapshot that includes this object itself, so callers can walk it while instances are
// stopped.
std::vector<CKivDirectSoundBufferInst*> CKivDirectSoundBuffer::GetInstances() const {
  std::vector<CKivDirectSoundBufferInst*> instances;
  for (CKivBaseListElem* p = m_Instances.m_pFirst; p != nullptr; p = p->m_pNext)
    instances.push_back(static_cast<CInstBufItem*>(p)->m_pOwner);
  return instances;
}

int CKivDirectSoundBuffer::GetInstanceCount() const {
  return static_cast<int>(GetInstances().size());
}

// Stop runs on every instance even after a failure, because it is evaluated before the &&.
bool CKivDirectSoundBuffer::StopAll() {
  if (!IsReady())
    return false;
  bool bAll = true;
  for (CKivDirectSoundBufferInst* pInst : GetInstances())
    bAll = pInst->Stop() && bAll;
  return bAll;
}

// The first usable instance that is not playing wins, in list order. Each hand-out moves the item
// to the tail, so the head is the one handed out longest ago. When none is free, the platform
// buffer is duplicated into a new instance; the answer is null when duplication fails.
CKivDirectSoundBufferInst* CKivDirectSoundBuffer::GetFreeInstance() {
  CInstBufItem* pChosen = nullptr;
  for (CKivBaseListElem* p = m_Instances.m_pFirst; p != nullptr; p = p->m_pNext) {
    auto* pItem = static_cast<CInstBufItem*>(p);
    uint32_t nStatus = 0;
    // An instance whose status cannot be read is taken as well.
    if (pItem->m_bUsable &&
        (!pItem->m_pOwner->m_pBuffer->GetStatus(&nStatus) || (nStatus & plat::kStatusPlaying) == 0)) {
      pChosen = pItem;
      break;
    }
  }
  if (pChosen != nullptr) {
    CKivDirectSoundBufferInst* pInst = pChosen->m_pOwner;
    // A reused instance takes the loaded sound's volume, pan and current frequency. Play then
    // overrides volume, pan and frequency with its own values.
    pInst->SetVolumeRaw(m_nVolume);
    pInst->SetPan(m_nPan);
    pInst->SetFrequency(m_nCurFrequency);
    m_Instances.Remove(pChosen);
  } else {
    std::unique_ptr<plat::SoundBuffer> pCopy = m_pMgr->GetDevice()->DuplicateBuffer(*m_pBuffer);
    if (pCopy == nullptr)
      return nullptr;
    auto* pInst = new CKivDirectSoundBufferInst(m_pMgr, std::move(pCopy), this);
    pChosen = &pInst->m_InstItem;
  }
  m_Instances.AddTail(pChosen);
  return pChosen->m_pOwner;
}
