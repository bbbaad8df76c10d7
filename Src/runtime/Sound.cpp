// A named sound of the scene: giving its buffer back and fading it.
#include "Src/runtime/Sound.h"

#include "Src/core/KivClassNames.h"
#include "Src/core/KivLog.h"
#include "Src/runtime/KivDirectSoundMgr.h"
#include "Src/runtime/KivSoundDecoder.h"
#include "Src/runtime/SoundMgr.h"

// While this is false, FadeVolume returns false and CSoundMgr refuses every play.
bool g_bSoundEnabled = true;

CSound::~CSound() {
  Term();
}

const CKivString* CSound::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CSound);
}

// The decoder fills a local PCM vector. Empty output counts as failure, so no zero-length buffer
// is ever made.
CKivDirectSoundBuffer* Kiv_DecodeSoundBuffer(CKivDirectSoundMgr* pOutput, CSoundDecoderBase* pDecoder,
                                             const uint8_t* pBytes, uint32_t nSize) {
  if (pOutput == nullptr || pDecoder == nullptr || pBytes == nullptr)
    return nullptr;
  plat::WaveFormat format;
  std::vector<uint8_t> pcm;
  if (!pDecoder->Decode(pBytes, nSize, &format, &pcm) || pcm.empty())
    return nullptr;
  return pOutput->CreateBufferFromPcm(format, pcm.data(), static_cast<uint32_t>(pcm.size()));
}

CKivDirectSoundBuffer* CSound::GetBuffer() {
  if (m_pPending != nullptr) {
    // Moving the pending data out first means decoding is tried only once. After a failure both
    // members are null, so IsValid turns false.
    const std::unique_ptr<PendingDecode> pPending = std::move(m_pPending);
    m_pBuffer = Kiv_DecodeSoundBuffer(pPending->pOutput, pPending->pDecoder, pPending->bytes.data(),
                                      static_cast<uint32_t>(pPending->bytes.size()));
    if (m_pBuffer == nullptr)
      g_Log.Printf("CSoundMgr : sound \"%s\" could not be loaded\n", Kiv_EscapeLogText(pPending->sName).c_str());
  }
  return m_pBuffer;
}

// A buffer with no manager is only forgotten. The pending bytes are dropped either way.
void CSound::Term() {
  m_pPending.reset();
  if (m_pBuffer != nullptr) {
    if (CKivDirectSoundMgr* pMgr = m_pBuffer->GetMgr())
      pMgr->DestroyBuffer(m_pBuffer);
    m_pBuffer = nullptr;
  }
}

// This uses m_pBuffer, not GetBuffer, so a sound still waiting to be decoded is not faded. The
// buffer takes the target before the duration.
bool CSound::FadeVolume(uint32_t nDurationMs, int32_t nTargetPercent, bool bStopAtEnd) {
  if (!g_bSoundEnabled || m_pBuffer == nullptr)
    return false;
  return m_pBuffer->FadeVolume(nTargetPercent, nDurationMs, bStopAtEnd);
}
