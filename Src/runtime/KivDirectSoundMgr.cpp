// The sound manager: device set-up, creation and destruction of loaded sounds, and effect stepping.
#include "Src/runtime/KivDirectSoundMgr.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "Src/core/KivLog.h"
#include "platform/os/Clock.h"

namespace {

// Effects are kept at the head or tail of an intrusive chain.
void AddHead(CKivBaseList& list, CKivBaseListElem* pElem) {
  // The new element becomes the head with no predecessor; when the chain was empty it is also the
  // tail, otherwise the old head links back to it.
  pElem->m_pPrev = nullptr;
  pElem->m_pNext = list.m_pFirst;
  if (list.m_pFirst != nullptr)
    list.m_pFirst->m_pPrev = pElem;
  else
    list.m_pLast = pElem;
  list.m_pFirst = pElem;
}

}  // namespace

// Integer division drops fractions of a decibel before the curve, so -650 and -600 both give d = 6
// and 100 x 2^-0.6 truncates to 65; -1000 gives 50, the inverse of the volume table's 50 percent
// entry.
int32_t HundredthsDbToPercent(int32_t nHundredthsDb) {
  if (nHundredthsDb == 0)
    return 100;
  const int64_t nDecibels = std::llabs(static_cast<int64_t>(nHundredthsDb)) / 100;
  const int32_t nPercent = static_cast<int32_t>(100.0 * std::exp2(-static_cast<double>(nDecibels) / 10.0));
  return nHundredthsDb > 0 ? -nPercent : nPercent;
}

// Answering true keeps the enumeration going past entries without a module name (or without a
// manager); the first named module is copied into the manager and false ends the walk.
bool EnumModuleCallback(const char* pszDescription, const char* pszModule, void* pContext) {
  auto* pMgr = static_cast<CKivDirectSoundMgr*>(pContext);
  if (pMgr == nullptr || pszModule == nullptr || *pszModule == '\0')
    return true;
  pMgr->SetModuleName(pszModule);
  return false;
}

// ---------------------------------------------------------------------------------------------

CKivDirectSoundMgr::CBaseEffect::CBaseEffect(uint32_t nKind, CKivDirectSoundBufferBase* pBuffer, bool bStopAtEnd,
                                             int32_t nTarget, int32_t nStart, uint32_t nDurationMs, uint32_t nStartMs)
    : m_nKind(nKind),
      m_pBuffer(pBuffer),
      m_bStopAtEnd(bStopAtEnd),
      m_nTarget(nTarget),
      m_nStart(nStart),
      m_nDurationMs(nDurationMs),
      m_nStartMs(nStartMs) {}

// A straight line from start to target: start 0, target 100, duration 1000 ms and 250 ms elapsed
// apply 25. A duration of 0 counts as 1 ms so the division is defined, and the elapsed part is
// capped so the last step applies the target exactly.
bool CKivDirectSoundMgr::CBaseEffect::Step(uint32_t nNowMs) {
  if (m_pBuffer->IsPlaying()) {
    const uint32_t nElapsed = nNowMs - m_nStartMs;
    const uint32_t nDuration = m_nDurationMs == 0 ? 1 : m_nDurationMs;
    const int64_t nPart = std::min(nElapsed, nDuration);
    Apply(static_cast<int32_t>(m_nStart + (static_cast<int64_t>(m_nTarget) - m_nStart) * nPart / nDuration));
    if (nElapsed < nDuration)
      return true;
  }
  // Reached when time has run out or when the sound was no longer playing, in which case nothing
  // is applied and the effect ends at once.
  if (m_bStopAtEnd)
    m_pBuffer->Stop();
  return false;
}

// A sound that already stopped is left as it is; otherwise the effect jumps to its end instead of
// waiting for further steps.
void CKivDirectSoundMgr::CBaseEffect::Finish() {
  if (!m_pBuffer->IsPlaying())
    return;
  if (m_bStopAtEnd)
    m_pBuffer->Stop();
  else
    Apply(m_nTarget);
}

// ---------------------------------------------------------------------------------------------

CKivDirectSoundMgr::CKivDirectSoundMgr() {
  // 10 dB less per halving of the percentage.
  for (int nPercent = 0; nPercent < kKivVolumeTableSize; ++nPercent) {
    // Each halving of the percentage costs 1000 hundredths (10 dB): 50 gives -1000, 25 gives
    // -2000; 0 and 100 are set directly because log2 of 100/0 is infinite and 100 must be exactly
    // 0.
    if (nPercent == 0)
      m_anVolumeTable[nPercent] = kKivVolumeSilent;
    else if (nPercent == 100)
      m_anVolumeTable[nPercent] = 0;
    else
      m_anVolumeTable[nPercent] = -static_cast<int32_t>(1000.0 * std::log2(100.0 / nPercent));
  }
}

// Term does nothing when Init never succeeded, so destroying an unused manager is harmless.
CKivDirectSoundMgr::~CKivDirectSoundMgr() {
  Term();
}

int32_t CKivDirectSoundMgr::GetVolumeTableEntry(int32_t nPercent) const {
  // Out-of-range percentages are clamped: 150 reads entry 100 (0) and -5 reads entry 0 (silent).
  return m_anVolumeTable[std::clamp(nPercent, 0, kKivVolumeTableSize - 1)];
}

bool CKivDirectSoundMgr::Init(uintptr_t hWnd, int nCoopLevel, const char* pszBackend) {
  // A second Init is refused, so the open device and loaded sounds are kept.
  if (m_bInitialized) {
    g_Log.Printf("CKivDirectSoundMgr::Init called twice\n");
    return false;
  }
  m_pDevice = plat::CreateAudioDevice(pszBackend);
  if (m_pDevice == nullptr) {
    g_Log.Printf("CKivDirectSoundMgr: no sound output (%s)\n",
                 pszBackend != nullptr ? Kiv_EscapeLogText(pszBackend).c_str() : "default");
    return false;
  }
  if (!m_pDevice->Open(kKivDefaultOutputRate, kKivDefaultOutputChannels)) {
    // A machine without a sound device still runs the game, silently: the sounds load and play on the
    // silent output, so nothing above has to know.
    const std::string sName = m_pDevice->GetName();
    const std::string sWhy = m_pDevice->GetLastError();
    m_pDevice = plat::CreateAudioDevice(kKivSilentOutput);
    if (m_pDevice == nullptr || !m_pDevice->Open(kKivDefaultOutputRate, kKivDefaultOutputChannels)) {
      g_Log.Printf("CKivDirectSoundMgr: no sound output (%s)\n", sName.c_str());
      // No half-opened device is kept, so the manager stays uninitialised and Term stays a no-op.
      m_pDevice.reset();
      return false;
    }
    g_Log.Printf("CKivDirectSoundMgr: the %s sound output could not open (%s); sounds play silently\n", sName.c_str(),
                 sWhy.empty() ? "no reason given" : Kiv_EscapeLogText(sWhy).c_str());
  }
  m_nCoopLevel = nCoopLevel;
  m_nPrimaryFlags = 0;
  m_nLastStepMs = 0;
  m_bInitialized = true;
  return true;
}

// Effects hold raw buffer pointers; they are cancelled before the delete so StepEffects never
// touches a freed instance.
void CKivDirectSoundMgr::ReleaseBuffer(CKivDirectSoundBuffer* pBuffer) {
  // Effects may sit on the sound or on any of its play instances.
  for (CKivDirectSoundBufferInst* pInst : pBuffer->GetInstances())
    CancelEffects(kAnyEffect, pInst);
  m_Buffers.Remove(pBuffer);
  delete pBuffer;
}

void CKivDirectSoundMgr::Term() {
  if (!m_bInitialized)
    return;
  // ReleaseBuffer unlinks the head each time, so re-reading m_pFirst walks the whole list; sounds
  // go first so their effects are cancelled with them, and the device is reset only after all
  // sounds are gone.
  while (m_Buffers.m_pFirst != nullptr)
    ReleaseBuffer(static_cast<CKivDirectSoundBuffer*>(m_Buffers.m_pFirst));
  while (m_Effects.m_pFirst != nullptr) {
    CKivBaseListElem* pEffect = m_Effects.m_pFirst;
    m_Effects.Remove(pEffect);
    delete pEffect;
  }
  m_bPrimaryBuffer = false;
  m_pDevice.reset();
  m_pszModuleName.reset();
  m_bFreqControlDisabled = false;
  m_bInitialized = false;
}

CKivDirectSoundBuffer* CKivDirectSoundMgr::CreateBuffer(const plat::WaveFormat& format, uint32_t nSize) {
  // Only non-empty PCM is accepted; the buffer is added to m_Buffers and owned by the manager
  // until DestroyBuffer or Term.
  if (!m_bInitialized || nSize == 0 || format.nFormatTag != plat::kWaveFormatPcm)
    return nullptr;
  plat::WaveFormat copy = format;
  copy.nExtraSize = 0;
  std::unique_ptr<plat::SoundBuffer> pSoundBuffer = m_pDevice->CreateBuffer(copy, nSize, kKivSoundBufferFlags);
  if (pSoundBuffer == nullptr) {
    g_Log.Printf("CKivDirectSoundMgr: cannot create a buffer of %u bytes (%u Hz, %u channels, %u bits)\n", nSize,
                 format.nSamplesPerSec, format.nChannels, format.nBitsPerSample);
    return nullptr;
  }
  auto* pBuffer = new CKivDirectSoundBuffer(this, std::move(pSoundBuffer), copy, nSize);
  m_Buffers.AddTail(pBuffer);
  return pBuffer;
}

CKivDirectSoundBuffer* CKivDirectSoundMgr::CreateBufferFromPcm(const plat::WaveFormat& format, const uint8_t* pData,
                                                               uint32_t nSize) {
  if (pData == nullptr)
    return nullptr;
  CKivDirectSoundBuffer* pBuffer = CreateBuffer(format, nSize);
  // A buffer whose data cannot be written is destroyed again so no empty sound is left in the
  // list.
  if (pBuffer != nullptr && !pBuffer->WriteData(nSize, pData)) {
    DestroyBuffer(pBuffer);
    return nullptr;
  }
  return pBuffer;
}

CKivDirectSoundBuffer* CKivDirectSoundMgr::CreateBufferFromWav(const uint8_t* pBytes, uint32_t nSize) {
  plat::WaveFormat format;
  const uint8_t* pData = nullptr;
  uint32_t nDataSize = 0;
  if (!ParseWav(pBytes, nSize, &format, &pData, &nDataSize)) {
    g_Log.Printf("CKivDirectSoundMgr: not a usable WAV file (%u bytes)\n", nSize);
    return nullptr;
  }
  // Declared here so the converted samples outlive the CreateBufferFromPcm call, since pData then
  // points into this vector.
  std::vector<uint8_t> converted;
  // Sound buffers take 8- and 16-bit PCM; wider PCM, float and extensible files are converted first.
  if (format.nFormatTag != plat::kWaveFormatPcm || format.nBitsPerSample > 16) {
    plat::WaveFormat pcmFormat;
    if (!ConvertToPcm16(format, pData, nDataSize, &pcmFormat, &converted)) {
      g_Log.Printf("CKivDirectSoundMgr: cannot convert WAV format %u to PCM\n", format.nFormatTag);
      return nullptr;
    }
    format = pcmFormat;
    pData = converted.data();
    nDataSize = static_cast<uint32_t>(converted.size());
  }
  return CreateBufferFromPcm(format, pData, nDataSize);
}

void CKivDirectSoundMgr::DestroyBuffer(CKivDirectSoundBuffer* pBuffer) {
  // Null and sounds of another manager are ignored, so its list is never unlinked from here.
  if (pBuffer == nullptr || pBuffer->GetMgr() != this)
    return;
  ReleaseBuffer(pBuffer);
}

int CKivDirectSoundMgr::GetBufferCount() const {
  int nCount = 0;
  for (CKivBaseListElem* p = m_Buffers.m_pFirst; p != nullptr; p = p->m_pNext)
    ++nCount;
  return nCount;
}

bool CKivDirectSoundMgr::StepEffects() {
  if (!m_bInitialized || m_Effects.m_pFirst == nullptr)
    return false;
  // Answers true whenever effects exist, even when this call skips the step.
  const uint32_t nNow = plat::GetTickMs();
  // At most one step per millisecond; the difference is signed so the 32-bit wrap does not stall it.
  if (static_cast<int32_t>(nNow - m_nLastStepMs) <= 0)
    return true;
  m_nLastStepMs = nNow;
  CKivBaseListElem* p = m_Effects.m_pFirst;
  while (p != nullptr) {
    // The next link is taken first because an ended effect is unlinked and deleted in the body.
    CKivBaseListElem* pNext = p->m_pNext;
    auto* pEffect = static_cast<CBaseEffect*>(p);
    if (!pEffect->Step(nNow)) {
      m_Effects.Remove(pEffect);
      delete pEffect;
    }
    p = pNext;
  }
  return true;
}

// Matching effects are deleted without Finish, so the sound keeps the value of the last step.
void CKivDirectSoundMgr::CancelEffects(uint32_t nKind, CKivDirectSoundBufferBase* pBuffer) {
  CKivBaseListElem* p = m_Effects.m_pFirst;
  while (p != nullptr) {
    CKivBaseListElem* pNext = p->m_pNext;
    auto* pEffect = static_cast<CBaseEffect*>(p);
    if (pEffect->m_pBuffer == pBuffer && (nKind == kAnyEffect || pEffect->m_nKind == nKind)) {
      m_Effects.Remove(pEffect);
      delete pEffect;
    }
    p = pNext;
  }
}

// The manager takes ownership; the effect is deleted when it ends, is cancelled, or at Term.
void CKivDirectSoundMgr::AddEffectAtHead(CBaseEffect* pEffect) {
  AddHead(m_Effects, pEffect);
}

int CKivDirectSoundMgr::GetEffectCount() const {
  int nCount = 0;
  for (CKivBaseListElem* p = m_Effects.m_pFirst; p != nullptr; p = p->m_pNext)
    ++nCount;
  return nCount;
}

// Only a flag is set; at the normal cooperative level or before Init the primary format cannot be
// changed.
bool CKivDirectSoundMgr::GetPrimaryBuffer() {
  if (!m_bInitialized || m_nCoopLevel == kKivCoopLevelNormal)
    return false;
  m_bPrimaryBuffer = true;
  return true;
}

// The first call claims the primary buffer; later calls go straight to the device.
bool CKivDirectSoundMgr::SetPrimaryFormat(const plat::WaveFormat& format) {
  if (!m_bPrimaryBuffer && !GetPrimaryBuffer())
    return false;
  return m_pDevice->SetOutputFormat(format);
}

void CKivDirectSoundMgr::SetModuleName(const char* pszModule) {
  if (pszModule == nullptr) {
    m_pszModuleName.reset();
    return;
  }
  // The copy includes the terminator, so the stored name does not depend on the caller's string.
  const size_t nLength = std::strlen(pszModule);
  m_pszModuleName = std::make_unique<char[]>(nLength + 1);
  std::memcpy(m_pszModuleName.get(), pszModule, nLength + 1);
}

const char* CKivDirectSoundMgr::EnumerateDevices(const char* pszBackend) {
  // Without an open device a temporary one from the named back end is used and destroyed on
  // return.
  std::unique_ptr<plat::AudioDevice> pTransient;
  plat::AudioDevice* pDevice = m_pDevice.get();
  if (pDevice == nullptr) {
    pTransient = plat::CreateAudioDevice(pszBackend);
    pDevice = pTransient.get();
  }
  // Enumeration runs only while no name is held, so later calls, or a name set through
  // SetModuleName, return the kept name without listing again.
  if (pDevice != nullptr && m_pszModuleName == nullptr)
    pDevice->EnumerateOutputs(&EnumModuleCallback, this);
  return m_pszModuleName.get();
}
