// A bare scene for the dynamic-object tests: logic and dynamic managers, a recording logic and a drawable kind.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Src/runtime/Dynamic.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/LogicMgr.h"
#include "tests/support/FakeClock.h"

namespace kivtest {

// Every call of the recording logic, by object id, and what it does on each call.
inline std::vector<int32_t> g_LogicCalls;
inline std::function<void(CDynamic*)> g_OnLogicCall;

inline int32_t RecordingLogic(CDynamic* pObject) {
  g_LogicCalls.push_back(pObject->m_nId);
  if (g_OnLogicCall)
    g_OnLogicCall(pObject);
  return 0;
}

// Ids in draw order.
inline std::vector<int32_t> g_DrawOrder;

class CTestDynamic : public CDynamic {
public:
  CTestDynamic(int32_t nId, uint32_t uFlags, CKivWap* pWap) : CDynamic(uFlags, pWap, nId) {}
  bool Draw(CPage* pPage) override {
    g_DrawOrder.push_back(m_nId);
    return true;
  }
};

class DynamicSceneTest : public ::testing::Test {
protected:
  void SetUp() override {
    g_LogicCalls.clear();
    g_DrawOrder.clear();
    g_OnLogicCall = nullptr;
    m_Wap.m_pLogicMgr = new CLogicMgr(&m_Wap);
    m_Wap.m_pDynamicMgr = new CDynamicMgr(&m_Wap);
    m_Wap.m_bReady = true;
    m_pTemplate = m_Wap.m_pLogicMgr->CreateTemplate(&RecordingLogic, "Recorder", 0);
  }
  void TearDown() override {
    g_OnLogicCall = nullptr;
    m_Wap.Term();
  }

  CDynamicMgr* Mgr() { return m_Wap.m_pDynamicMgr; }

  // A listed object with the recording logic.
  CTestDynamic* Add(int32_t nId, int32_t z, uint32_t uFlags = 0) {
    auto* pObject = new CTestDynamic(nId, uFlags, &m_Wap);
    EXPECT_TRUE(pObject->Init(0, 0, z, m_pTemplate));
    EXPECT_TRUE(Mgr()->AddDynamic(pObject, true));
    return pObject;
  }

  // Ids in list order.
  std::vector<int32_t> ListOrder() {
    std::vector<int32_t> ids;
    for (CDynamic* p = Mgr()->GetFirst(); p != nullptr; p = Mgr()->GetNext())
      ids.push_back(p->m_nId);
    return ids;
  }

  FakeClock m_Clock{5000};
  CKivWap m_Wap;
  CLogic* m_pTemplate = nullptr;
};

}  // namespace kivtest
