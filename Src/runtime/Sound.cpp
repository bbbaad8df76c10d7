// A named sound of the scene: giving its buffer back and fading it.
#include "Src/runtime/Sound.h"

#include "Src/core/KivClassNames.h"
#include "Src/runtime/KivDirectSoundMgr.h"
#include "Src/runtime/SoundMgr.h"

bool g_bSoundEnabled = true;

CSound::~CSound() {
  Term();
}

const CKivString* CSound::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CSound);
}

void CSound::Term() {
  if (m_pBuffer != nullptr) {
    if (CKivDirectSoundMgr* pMgr = m_pBuffer->GetMgr())
      pMgr->DestroyBuffer(m_pBuffer);
    m_pBuffer = nullptr;
  }
}

bool CSound::FadeVolume(uint32_t nDurationMs, int32_t nTargetPercent, bool bStopAtEnd) {
  if (!g_bSoundEnabled || m_pBuffer == nullptr)
    return false;
  return m_pBuffer->FadeVolume(nTargetPercent, nDurationMs, bStopAtEnd);
}
