// Fuzz harness for the save records of dynamic objects and their logics: the load and relink phases.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Src/runtime/Dynamic.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/LogicMgr.h"

namespace {

int32_t FuzzLogic(CDynamic*) {
  return 0;
}

// Reads come from the input bytes in order; writes are dropped.
class CBytesStream : public CWapStream {
public:
  CBytesStream(const uint8_t* pData, size_t nSize) : m_pData(pData), m_nSize(nSize) {}
  bool Read(void* pBuffer, uint32_t nBytes) override {
    // m_nPos never passes m_nSize, so the subtraction cannot wrap. For example, with 10 bytes and
    // a position of 8, asking for 4 fails and the position stays at 8.
    if (nBytes > m_nSize - m_nPos)
      return false;
    std::memcpy(pBuffer, m_pData + m_nPos, nBytes);
    m_nPos += nBytes;
    return true;
  }
  bool Write(const void*, uint32_t) override { return true; }

private:
  const uint8_t* m_pData;
  size_t m_nSize;
  size_t m_nPos = 0;
};

class CFuzzDynamic : public CDynamic {
public:
  CFuzzDynamic(CKivWap* pWap) : CDynamic(0, pWap, 1) {}
  bool Draw(CPage*) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  CKivWap wap;
  wap.m_pLogicMgr = new CLogicMgr(&wap);
  wap.m_pDynamicMgr = new CDynamicMgr(&wap);
  wap.m_bReady = true;
  // Both names are registered as templates, and the object starts with the "OnHurt" one.
  CLogic* pTemplate = wap.m_pLogicMgr->CreateTemplate(&FuzzLogic, "OnHurt", 0);
  wap.m_pLogicMgr->CreateTemplate(&FuzzLogic, "OnHit", 0);
  auto* pObject = new CFuzzDynamic(&wap);
  // The object is left to the manager only when both its init and its adding succeed; otherwise
  // the harness deletes it here.
  if (pObject->Init(0, 0, 0, pTemplate) && wap.m_pDynamicMgr->AddDynamic(pObject, true)) {
    CBytesStream stream(pData, nSize);
    // The relink phase runs only after a successful load phase, and it reads on from where the
    // load stopped.
    if (pObject->Serialize(&stream, kWapPhaseLoad, 0, 0))
      pObject->Serialize(&stream, kWapPhaseRelink, 0, 0);
  } else {
    delete pObject;
  }
  wap.Term();
  return 0;
}
