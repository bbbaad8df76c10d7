// The sign base's drawing into its pane (clearing, the header by kind, the title and the talk text) and the
// buttons it puts on the play screen, on a test kind whose pane is made in the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "game/base/GameFrame.h"
#include "game/base/PlayGuiList.h"
#include "game/interface/SignBase.h"
#include "game/world/PersonList.h"
#include "game/world/Talks.h"
#include "tests/game/interface/SignTestScreen.h"

namespace kivtest {
namespace {

// These are the pane and button set names that the fixture creates in memory. The fill colours are
// opaque ARGB: the working pane starts dirty, and the clean frame holds the colour that ClearPane
// copies over it.
constexpr const char* kTestPanes = "TEST_SIGN_PANES";
constexpr const char* kTestButton = "TEST_SIGN_BUTTON";
constexpr uint32_t kClean = 0xFF336699u;
constexpr uint32_t kDirty = 0xFFFF0000u;

// CTestSign fixes a sign's kind and pane set so the tests can drive the base drawing code; the
// pane folder name is always null.
class CTestSign : public CSignBase {
public:
  explicit CTestSign(int32_t nKind, const char* pszPanes = kTestPanes) : m_nKind(nKind), m_pszPanes(pszPanes) {}
  int32_t GetKind() override { return m_nKind; }
  const char* GetPaneSetName() override { return m_pszPanes; }
  const char* GetPaneFolderName() override { return nullptr; }

  int32_t m_nKind;
  const char* m_pszPanes;
};

class SignBaseTest : public SignScreenTest {
protected:
  void SetUp() override {
    SignScreenTest::SetUp();
    // Frame 0 is the working pane, filled dirty, and frame 1 is its clean copy; both are 600 by
    // 520 like the pixel scan below.
    ASSERT_NE(AddFrame(kTestPanes, 0, 600, 520, kDirty), nullptr);
    ASSERT_NE(AddFrame(kTestPanes, 1, 600, 520, kClean), nullptr);
    // Frames 1 to 4 give the button set what AddButton needs.
    for (int32_t nFrame = 1; nFrame <= 4; ++nFrame)
      ASSERT_NE(AddFrame(kTestButton, nFrame, 80, 40, 0xFF00FF00u), nullptr);
    // Clearing the talks here keeps topics added by an earlier test from leaking into this one.
    ClearTalks();
  }
  void TearDown() override {
    ClearTalks();
    g_Person.Reset();
    SignScreenTest::TearDown();
  }
  // Returns null when the blank image or its texture could not be made, so the callers' ASSERT_NE
  // stops the test. The centre is set to 0,0 before the picture is filled with one colour.
  static CImage* AddFrame(const char* pszSet, int32_t nFrame, int32_t w, int32_t h, uint32_t uColor) {
    CImage* pImage = g_Wap.m_pImageMgr->AddImageBlank(w, h, pszSet, nFrame, true);
    if (pImage == nullptr || pImage->GetTexture() == nullptr)
      return nullptr;
    pImage->m_nCentreX = 0;
    pImage->m_nCentreY = 0;
    pImage->GetTexture()->FillRegion(uColor, 0xFFFFFFFFu, nullptr);
    return pImage;
  }
  // Reads from frame 0, the working pane that the sign draws into.
  static uint32_t PanePixel(int32_t x, int32_t y) {
    return g_Wap.m_pImageMgr->GetImage(kTestPanes, 0)->GetTexture()->GetPixel(x, y);
  }
  // How many pixels of the working pane inside and outside the rectangle differ from the clean pane.
  static std::pair<int32_t, int32_t> ChangedInAndOut(const KivRect& rc) {
    int32_t nIn = 0, nOut = 0;
    for (int32_t y = 0; y < 520; y += 2)
      for (int32_t x = 0; x < 600; x += 2) {
        if (PanePixel(x, y) == kClean)
          continue;
        const bool bIn = x >= rc.nLeft && x <= rc.nRight && y >= rc.nTop && y <= rc.nBottom;
        ++(bIn ? nIn : nOut);
      }
    return {nIn, nOut};
  }
};

// A set holding only frame 0 has no clean copy, so ClearPane fails; a missing set fails every
// drawing call, yet Build still returns true.
TEST_F(SignBaseTest, ClearPaneCopiesTheCleanPaneOverTheWorkingOne) {
  CTestSign sign(kSignFail);
  EXPECT_EQ(PanePixel(10, 10), kDirty);
  ASSERT_TRUE(sign.ClearPane());
  EXPECT_EQ(PanePixel(10, 10), kClean);
  EXPECT_EQ(PanePixel(599, 519), kClean);
  EXPECT_EQ(sign.GetPaneImage(), g_Wap.m_pImageMgr->GetImage(kTestPanes, 0));

  // Without the clean frame, or without the set, nothing is drawn and every drawing says so.
  ASSERT_NE(AddFrame("TEST_SIGN_HALF", 0, 600, 520, kDirty), nullptr);
  CTestSign half(kSignFail, "TEST_SIGN_HALF");
  EXPECT_FALSE(half.ClearPane());
  CTestSign none(kSignFail, "TEST_SIGN_MISSING");
  EXPECT_EQ(none.GetPaneImage(), nullptr);
  EXPECT_FALSE(none.ClearPane());
  EXPECT_FALSE(none.DrawTitle("LEVEL 7"));
  EXPECT_FALSE(none.DrawText("text", kSignBodyRect, 0, 0));
  EXPECT_TRUE(none.Build());
}

TEST_F(SignBaseTest, TheHeaderIsTheTownsPictureOfTheKind) {
  struct Row {
    int32_t nTrack;
    int32_t nTown;
    int32_t nKind;
    uint32_t uColor;
  };
  // Frames 1-3 and 11 of each town's header set in colours of their own.
  auto colour = [](int32_t nTown, int32_t nFrame) { return 0xFF000000u | uint32_t(nTown) << 16 | uint32_t(nFrame); };
  for (int32_t nTown : {1, 3}) {
    const std::string sSet = "GAME_SIGNS_HEADERS_TOWN0" + std::to_string(nTown);
    // The set is removed first so that only these four frames exist in it.
    g_Wap.m_pImageMgr->RemoveImageSetByName(sSet.c_str());
    for (int32_t nFrame : {1, 2, 3, 11})
      ASSERT_NE(AddFrame(sSet.c_str(), nFrame, 20, 20, colour(nTown, nFrame)), nullptr);
  }
  // Fail on track 2 uses frame 2 and pass uses frame 3, except that a pass on track 1 in town 1
  // uses frame 11; intro uses frame 1.
  const std::vector<Row> rows = {
      {2, 3, kSignFail, colour(3, 2)},  {2, 3, kSignPass, colour(3, 3)}, {1, 3, kSignPass, colour(3, 3)},
      {2, 1, kSignPass, colour(1, 3)},  {1, 1, kSignPass, colour(1, 11)}, {1, 1, kSignIntro, colour(1, 1)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "track " << row.nTrack << " town " << row.nTown << " kind " << row.nKind);
    g_Track = row.nTrack;
    g_nCurrentTown = row.nTown;
    CTestSign sign(row.nKind);
    ASSERT_TRUE(sign.ClearPane());
    ASSERT_TRUE(sign.DrawHeader());
    // A pixel just inside the header spot takes the frame's colour, while the pixel one step above
    // and to the left stays clean, which pins the header at kSignHeaderX and kSignHeaderY.
    EXPECT_EQ(PanePixel(kSignHeaderX + 5, kSignHeaderY + 5), row.uColor);
    EXPECT_EQ(PanePixel(kSignHeaderX - 1, kSignHeaderY - 1), kClean);
  }
  // A kind without a header picture draws none.
  g_nCurrentTown = 3;
  CTestSign end(kSignEnd);
  EXPECT_FALSE(end.DrawHeader());
}

TEST_F(SignBaseTest, TheTitleIsDrawnInsideItsRectangle) {
  CTestSign sign(kSignFail);
  ASSERT_TRUE(sign.ClearPane());
  ASSERT_TRUE(sign.DrawTitle("LEVEL 7 PASSED"));
  // The outline (4 pixels wide) may reach just past the rectangle.
  const KivRect rcOutlined{kSignTitleRect.nLeft - 5, kSignTitleRect.nTop - 5, kSignTitleRect.nRight + 5,
                           kSignTitleRect.nBottom + 5};
  const auto [nIn, nOut] = ChangedInAndOut(rcOutlined);
  EXPECT_GT(nIn, 50);
  EXPECT_EQ(nOut, 0);
  // Empty and null titles both draw nothing and return false.
  EXPECT_FALSE(sign.DrawTitle(""));
  EXPECT_FALSE(sign.DrawTitle(nullptr));
}

TEST_F(SignBaseTest, TalkTextTakesTheNextItemThenTheFirstAndGivesThePersonTheTopicsMood) {
  const std::string sTalks = "[SignOne]\ntext1=First words\ntext2=Second words\nMood=happy\n";
  ASSERT_TRUE(AddTalkGroupFromText("General", sTalks.data(), sTalks.size()));
  CTalkTopic* pTopic = FindTalkTopic("SignOne");
  ASSERT_NE(pTopic, nullptr);
  CTestSign sign(kSignFail);
  g_Person.m_nMood = 0;
  g_Person.m_nMoodTime = 4321;
  // Four draws run past the topic's two items, and every one of them must still stay inside the
  // body rectangle.
  for (int32_t i = 0; i < 4; ++i) {
    ASSERT_TRUE(sign.ClearPane());
    ASSERT_TRUE(sign.DrawTalkText("SignOne")) << i;
    const auto [nIn, nOut] = ChangedInAndOut(kSignBodyRect);
    EXPECT_GT(nIn, 20) << i;
    EXPECT_EQ(nOut, 0) << i;
  }
  // Used up after two: it goes on repeating its first line.
  EXPECT_EQ(pTopic->m_nNextItem, 2);
  EXPECT_EQ(g_Person.m_nMood, kTalkMoodHappy);
  // The mood time starts again with the new mood, and only then.
  EXPECT_EQ(g_Person.m_nMoodTime, 0u);
  g_Person.m_nMoodTime = 9000;
  ASSERT_TRUE(sign.DrawTalkText("SignOne"));
  EXPECT_EQ(g_Person.m_nMoodTime, 9000u);
  EXPECT_FALSE(sign.DrawTalkText("NoSuchTopic"));
  EXPECT_FALSE(sign.DrawTalkText(nullptr));
}

TEST_F(SignBaseTest, ButtonsRideOnTheSignWithTheirOffsetKept) {
  CTestSign sign(kSignFail);
  // The vertical offsets 224 and -40 are kept in m_nUserValue. The last argument true marks the
  // replay button inert.
  ASSERT_TRUE(sign.AddButton(kSignCmdMap, 652, 224, kTestButton, false));
  ASSERT_TRUE(sign.AddButton(kSignCmdReplayFail, 372, -40, kTestButton, true));
  CKivGuiCtrl* pMap = g_PlayGuiList.FindCtrl(kSignCmdMap);
  CKivGuiCtrl* pReplay = g_PlayGuiList.FindCtrl(kSignCmdReplayFail);
  ASSERT_NE(pMap, nullptr);
  ASSERT_NE(pReplay, nullptr);
  EXPECT_EQ(pMap->m_nUserValue, 224);
  EXPECT_EQ(pReplay->m_nUserValue, -40);
  EXPECT_FALSE(pMap->HasFlags(kKivGuiInert));
  EXPECT_TRUE(pReplay->HasFlags(kKivGuiInert));
  CSprite* pSprite = static_cast<CKivGuiWapButtonCtrl*>(pMap)->GetSprite();
  ASSERT_NE(pSprite, nullptr);
  EXPECT_EQ(pSprite->GetId(), kSignCmdMap);
  EXPECT_EQ(pSprite->m_nZ, kSignButtonDepth);
  EXPECT_NE(pSprite->m_pLogic, nullptr);

  // A null set name, a missing set, or no play state each make AddButton fail, and no control with
  // id 19599 is left on the play screen.
  EXPECT_FALSE(sign.AddButton(19599, 100, 0, nullptr, false));
  EXPECT_FALSE(sign.AddButton(19599, 100, 0, "TEST_NO_SUCH_SET", false));
  CPlayState* pPlay = g_pPlayState;
  g_pPlayState = nullptr;
  EXPECT_FALSE(sign.AddButton(19599, 100, 0, kTestButton, false));
  g_pPlayState = pPlay;
  EXPECT_EQ(g_PlayGuiList.FindCtrl(19599), nullptr);
}

}  // namespace
}  // namespace kivtest
