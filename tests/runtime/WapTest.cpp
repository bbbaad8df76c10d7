// Tests of the scene: set-up failures and the first error kept, teardown, render passes, the frame order and
// shared scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/runtime/Image.h"
#include "tests/runtime/DynamicTestScene.h"
#include "tests/runtime/WapTestScene.h"

namespace kivtest {
namespace {

using WapTest = WapSceneTest;

// Each row starts a fresh scene and expects Init to fail with that error code and not become
// ready. A null window fails with code 0. A record with work size 0 is refused by the frame. A
// width of 9000 fails with kWapErrScreenPage and a width of 0 with kWapErrScreenPageSize.
// Requiring sound with the "none" back end fails too.
TEST_F(WapTest, InitFailuresKeepTheFirstError) {
  struct Case {
    const char* pszName;
    plat::WindowHandle hWnd;
    bool bRecord;
    int32_t nWorkSize;
    int32_t nWidth;
    uint32_t uFlags;
    const char* pszAudio;
    int32_t nExpectedError;
  };
  const Case cases[] = {
      {"null window", 0, true, 1024, 1024, kWapFlagWindowed, "null", 0},
      {"no frame record", kTestWindow, false, 1024, 1024, kWapFlagWindowed, "null", kWapErrDisplay},
      {"frame refuses the record", kTestWindow, true, 0, 1024, kWapFlagWindowed, "null", kWapErrFrame},
      {"screen page too big", kTestWindow, true, 1024, 9000, kWapFlagWindowed, "null", kWapErrScreenPage},
      {"screen page of width 0", kTestWindow, true, 1024, 0, kWapFlagWindowed, "null", kWapErrScreenPageSize},
      {"sound required, none", kTestWindow, true, 1024, 1024, kWapFlagWindowed | kWapFlagSoundRequired, "none",
       kWapErrSoundRequired},
  };
  for (const Case& c : cases) {
    CKivWap wap;
    // Selects the audio back end for this row before Init reads it.
    SetAudio(c.pszAudio);
    // The shared record is changed in place, so every row sets the work size it needs.
    m_Record.nWorkSizeX = c.nWorkSize;
    EXPECT_FALSE(wap.Init(c.hWnd, c.nWidth, 768, 32, c.uFlags, c.bRecord ? &m_Record : nullptr, nullptr, nullptr))
        << c.pszName;
    EXPECT_EQ(wap.m_nErrorCode, c.nExpectedError) << c.pszName;
    EXPECT_FALSE(wap.m_bReady) << c.pszName;
    // Term must be callable after a failed Init.
    wap.Term();
    // The display manager was shut down by the failure or the teardown: bring it back for the next case.
    if (!m_pMgr->IsInitialized()) {
      ASSERT_TRUE(m_pMgr->Init(nullptr));
      CreateDevice(1024, 768);
    }
  }
}

// With sound off there is no output manager, and the sound manager exists without a device, so
// PlaySound fails. Term afterwards leaves no page manager, sets the drawing state to none and
// shuts the display manager down.
TEST_F(WapTest, InitSucceedsAndSoundOffLeavesNoOutput) {
  ASSERT_TRUE(InitScene(kWapFlagWindowed | kWapFlagSoundOff));
  EXPECT_EQ(m_Wap.m_nErrorCode, 0);
  EXPECT_TRUE(m_Wap.m_bReady);
  EXPECT_TRUE(m_Wap.IsValid());
  EXPECT_FALSE(m_Wap.m_bModeChange);
  EXPECT_EQ(m_Wap.m_nDrawingState, kWapDrawIdle);
  EXPECT_EQ(g_nEffectsVolume, 100);
  EXPECT_EQ(m_Wap.m_pDirectSoundMgr, nullptr);
  ASSERT_NE(m_Wap.m_pSoundMgr, nullptr);
  EXPECT_FALSE(m_Wap.m_pSoundMgr->HasDevice());
  EXPECT_FALSE(m_Wap.m_pSoundMgr->PlaySound("anything"));

  m_Wap.Term();
  EXPECT_FALSE(m_Wap.m_bReady);
  EXPECT_EQ(m_Wap.m_nDrawingState, kWapDrawNone);
  EXPECT_EQ(m_Wap.m_pPageMgr, nullptr);
  EXPECT_FALSE(m_pMgr->IsInitialized());
}

// With the default flags the output manager exists, and the sound manager holds that same pointer.
TEST_F(WapTest, WithSoundTheOutputIsLinked) {
  ASSERT_TRUE(InitScene());
  ASSERT_NE(m_Wap.m_pDirectSoundMgr, nullptr);
  EXPECT_EQ(m_Wap.m_pSoundMgr->GetDirectSoundMgr(), m_Wap.m_pDirectSoundMgr);
}

// A render-pass object that records the drawing state it ran in.
class CPassObject : public CTestDynamic {
public:
  using CTestDynamic::CTestDynamic;
  // Records the drawing state the scene was in when its pass ran this object.
  bool RenderPass() override {
    m_States.push_back(m_pWap->m_nDrawingState);
    return true;
  }
  std::vector<int32_t> m_States;
};

// A render view whose device-state calls answer as the test says.
class CScriptedView : public CKivDisplayRenderView {
public:
  // Save and restore give fixed answers so that each failure path of a pass can be chosen.
  bool SaveDeviceStates() override { return m_bSaveOk; }
  bool RestoreDeviceStates() override { return m_bRestoreOk; }
  bool m_bSaveOk = true;
  bool m_bRestoreOk = true;
};

class CScriptedDisplay : public CKivDisplayMgrD3DWin {
public:
  // Hands out the embedded view. The const_cast is needed only because the override is const.
  CKivDisplayRenderView* GetRenderView() const override { return const_cast<CScriptedView*>(&m_View); }
  CScriptedView m_View;
};

// Traced rows: an inactive pass or one with no objects runs nothing. A plain pass runs in
// kWapDrawPass, and one with saved states runs in kWapDrawPassSavedStates. A failed save skips the
// object and deactivates the pass only when the drop flag is set. A failed restore with the drop
// flag still lets the object run, but deactivates the pass.
TEST(WapRenderPassTest, PassTable) {
  struct Case {
    uint8_t bActive;
    int32_t nCount;
    uint8_t bSave;
    uint8_t bDrop;
    bool bSaveOk;
    bool bRestoreOk;
    std::vector<int32_t> states;  // drawing states the object ran in
    uint8_t bActiveAfter;
  };
  const Case cases[] = {
      {0, 1, 0, 0, true, true, {}, 0},
      {1, 0, 0, 0, true, true, {}, 1},
      {1, 1, 0, 0, true, true, {kWapDrawPass}, 1},
      {1, 1, 1, 0, true, true, {kWapDrawPassSavedStates}, 1},
      {1, 1, 1, 1, false, true, {}, 0},
      {1, 1, 1, 0, false, true, {}, 1},
      {1, 1, 1, 1, true, false, {kWapDrawPassSavedStates}, 0},
  };
  for (const Case& c : cases) {
    CScriptedDisplay display;
    display.m_View.m_bSaveOk = c.bSaveOk;
    display.m_View.m_bRestoreOk = c.bRestoreOk;
    CKivWap wap;
    // The scene borrows the display that lives on this iteration's stack. It is cleared after
    // Term, before that display goes out of scope.
    wap.m_pDisplayMgr = &display;
    wap.m_pDynamicMgr = new CDynamicMgr(&wap);
    auto* pObject = new CPassObject(1, 0, &wap);
    CLogic tmpl(&wap, 0);
    ASSERT_TRUE(tmpl.SetCallback(&RecordingLogic, 0));
    ASSERT_TRUE(pObject->Init(0, 0, 0, &tmpl));
    wap.m_pDynamicMgr->AddDynamic(pObject, true);
    ASSERT_TRUE(wap.SetRenderPassCount(1));
    // Fields in order: active, object count, save-device-states flag and the drop flag used by the
    // table.
    wap.m_pRenderPasses[0] = WapRenderPass{c.bActive, c.nCount, c.bSave, c.bDrop};
    wap.RunRenderPasses();
    EXPECT_EQ(pObject->m_States, c.states);
    EXPECT_EQ(wap.m_pRenderPasses[0].bActive, c.bActiveAfter);
    // After the run no pass is current, and index 1 is refused because only one pass exists.
    EXPECT_EQ(wap.m_nCurrentRenderPass, -1);
    EXPECT_FALSE(wap.BeginRenderPass(1));
    wap.Term();
    wap.m_pDisplayMgr = nullptr;
  }
}

// Growing the table keeps earlier records and zeroes new ones. Setting the same count again
// succeeds, and a count of 0 frees the table to null.
TEST(WapRenderPassTest, CountChangesKeepRecords) {
  CKivWap wap;
  ASSERT_TRUE(wap.SetRenderPassCount(1));
  wap.m_pRenderPasses[0].nObjectCount = 3;
  ASSERT_TRUE(wap.SetRenderPassCount(2));
  EXPECT_EQ(wap.m_pRenderPasses[0].nObjectCount, 3);
  EXPECT_EQ(wap.m_pRenderPasses[1].nObjectCount, 0);
  ASSERT_TRUE(wap.SetRenderPassCount(2));
  ASSERT_TRUE(wap.SetRenderPassCount(0));
  EXPECT_EQ(wap.m_pRenderPasses, nullptr);
}

// Objects are added as ids 2 then 1 with z 20 and 10, yet both updates and draws come in z order,
// 1 then 2. Each draw sees the tile count already 0, so queued tiles are flushed before objects
// draw. Every draw reports the same drawing state and page 1.
TEST_F(WapTest, FrameRunsUpdateTilesThenDrawsInZOrder) {
  ASSERT_TRUE(InitScene(kWapFlagWindowed | kWapFlagSoundOff));
  CLogic* pTemplate = m_Wap.m_pLogicMgr->CreateTemplate(&RecordingLogic, "Recorder", 0);
  g_LogicCalls.clear();
  g_DrawOrder.clear();
  std::vector<std::string> events;
  // The hook captures the local event list, so it is reset to null before the test ends.
  g_OnLogicCall = [&](CDynamic* p) { events.push_back("update " + std::to_string(p->m_nId)); };
  class CObserved : public CTestDynamic {
  public:
    CObserved(int32_t nId, CKivWap* pWap, std::vector<std::string>* pEvents)
        : CTestDynamic(nId, 0, pWap), m_pEvents(pEvents) {}
    bool Draw(CPage* pPage) override {
      m_pEvents->push_back("draw " + std::to_string(m_nId) + " state " + std::to_string(m_pWap->m_nDrawingState) +
                           " tiles " + std::to_string(m_pWap->m_pFixedMgr->GetCount()) + " page " +
                           std::to_string(pPage->m_nId));
      return true;
    }
    std::vector<std::string>* m_pEvents;
  };
  for (int32_t nId : {2, 1}) {
    auto* p = new CObserved(nId, &m_Wap, &events);
    ASSERT_TRUE(p->Init(0, 0, nId * 10, pTemplate));
    m_Wap.m_pDynamicMgr->AddDynamic(p, true);
  }
  // The tile refers to this stack image, which outlives the DrawFrame that flushes the tile.
  CImage image(&m_Wap, 0);
  ASSERT_TRUE(image.CreateBlank(8, 8, false));
  ASSERT_NE(m_Wap.m_pFixedMgr->AddTileWithImage(0, 0, &image, 0), nullptr);

  EXPECT_TRUE(m_Wap.DrawFrame());
  EXPECT_EQ(events, (std::vector<std::string>{"update 1", "update 2", "draw 1 state 2 tiles 0 page 1",
                                              "draw 2 state 2 tiles 0 page 1"}));
  EXPECT_EQ(m_Wap.m_nDrawingState, kWapDrawIdle);

  // Nothing is drawn or updated during a mode change.
  events.clear();
  // During a mode change DrawFrame fails and neither the logic nor the draws run.
  m_Wap.m_bModeChange = true;
  EXPECT_FALSE(m_Wap.DrawFrame());
  EXPECT_TRUE(events.empty());
  g_OnLogicCall = nullptr;
}

// The destination ends up as an exact copy of the source, alpha 0x80 included. Sizes must match (2
// x 4 against 4 x 4 is refused), and a null destination is refused.
TEST_F(WapTest, CopyPixelsReplacesTheDestinationAndNeedsEqualSizes) {
  ASSERT_TRUE(InitScene(kWapFlagWindowed | kWapFlagSoundOff));
  CImage source(&m_Wap, 0);
  CImage dest(&m_Wap, 0);
  CImage small(&m_Wap, 0);
  ASSERT_TRUE(source.CreateBlank(4, 4, true));
  ASSERT_TRUE(dest.CreateBlank(4, 4, true));
  ASSERT_TRUE(small.CreateBlank(2, 4, true));
  ASSERT_TRUE(source.GetTexture()->FillRegion(0x800000FFu, 0xFFFFFFFFu, nullptr));
  ASSERT_TRUE(dest.GetTexture()->FillRegion(0xFF00FF00u, 0xFFFFFFFFu, nullptr));
  // A copy, not a merge: what the destination held before is gone (a redrawn plate keeps nothing old).
  ASSERT_TRUE(CImage::CopyPixels(&source, &dest));
  EXPECT_EQ(dest.GetTexture()->GetPixel(0, 0), 0x800000FFu);
  EXPECT_EQ(dest.GetTexture()->GetPixel(3, 3), 0x800000FFu);
  EXPECT_FALSE(CImage::CopyPixels(&source, &small));
  EXPECT_FALSE(CImage::CopyPixels(&source, nullptr));
}

// A shared scene needs an owner. It uses the owner's page manager but has its own dynamic manager,
// and it refuses both mode switches. The owner, already windowed, accepts SwitchToWindowed. The
// shared scene's Term drops its page manager pointer and leaves the owner valid.
TEST_F(WapTest, SharedSceneBorrowsAndRefusesModeSwitches) {
  ASSERT_TRUE(InitScene(kWapFlagWindowed | kWapFlagSoundOff));
  CKivWap shared;
  EXPECT_FALSE(shared.InitShared(nullptr));
  ASSERT_TRUE(shared.InitShared(&m_Wap));
  EXPECT_TRUE(shared.IsShared());
  EXPECT_EQ(shared.m_pPageMgr, m_Wap.m_pPageMgr);
  EXPECT_NE(shared.m_pDynamicMgr, m_Wap.m_pDynamicMgr);
  EXPECT_FALSE(shared.SwitchToFullScreen(nullptr));
  EXPECT_FALSE(shared.SwitchToWindowed(nullptr));
  EXPECT_TRUE(m_Wap.SwitchToWindowed(nullptr));  // already windowed
  shared.Term();
  EXPECT_EQ(shared.m_pPageMgr, nullptr);
  EXPECT_FALSE(shared.m_bReady);
  EXPECT_TRUE(m_Wap.IsValid());
}

}  // namespace
}  // namespace kivtest
