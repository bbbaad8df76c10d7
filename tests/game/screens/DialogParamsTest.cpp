// The dialog-parameter record: the text presets, the standard buttons and their row, the adders' limits, the
// generic dialog's record, the one-shot styles, and the pushers' refusal while a dialog is open.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "tests/game/screens/ScreensFixture.h"

namespace kivtest {
namespace {

// Each preset is applied to a layout first filled with the byte 0x5A, so any field the preset
// fails to write keeps that pattern and breaks the zero checks. Presets 11 and -4 expect exactly
// preset 1's values, so a number outside 1..10 falls back to that body style.
TEST(DialogParamsTest, TextStylePresets) {
  const struct {
    int32_t nPreset;
    const char* pszFont;
    int32_t nSize;
    int32_t nColor;
    int32_t nShadow;
    uint32_t uShadowAlpha;
  } kCases[] = {
      {1, "Body", 1350, 0xFFFFFF, 1, 200},  {2, "Body", 1100, 0xFFFFFF, 1, 200},  {3, "Body", 1600, 0xFFFFFF, 1, 200},
      {4, "Body", 950, 0xFFFFFF, 1, 200},   {5, "Title", 2700, 0xFFFFFF, 2, 128}, {6, "Title", 2200, 0xFFFFFF, 2, 128},
      {7, "Title", 1200, 0xD2D2D2, 0, 128}, {8, "Title", 1200, 0xFFFFFF, 0, 128}, {9, "Body", 1100, 0xFFFFFF, 1, 128},
      {10, "Body", 950, 0xFFFFFF, 1, 128},  {11, "Body", 1350, 0xFFFFFF, 1, 200}, {-4, "Body", 1350, 0xFFFFFF, 1, 200},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.nPreset);
    TextLayout layout;
    std::memset(&layout, 0x5A, sizeof(layout));
    ApplyTextStylePreset(c.nPreset, &layout);
    EXPECT_STREQ(layout.m_szFontName, c.pszFont);
    EXPECT_EQ(layout.m_nSizeY, c.nSize);
    EXPECT_EQ(layout.m_nColor, c.nColor);
    // Alpha 255 and a black shadow hold for every preset; only the font, size, colour, shadow
    // offset and shadow alpha vary between cases.
    EXPECT_EQ(layout.m_uAlpha, 255u);
    EXPECT_EQ(layout.m_nShadowOffsetX, c.nShadow);
    EXPECT_EQ(layout.m_nShadowOffsetY, c.nShadow);
    EXPECT_EQ(layout.m_nShadowColor, 0);
    EXPECT_EQ(layout.m_uShadowAlpha, c.uShadowAlpha);
    // Everything else is cleared.
    EXPECT_EQ(layout.m_nSizeX, 0);
    EXPECT_EQ(layout.m_nFlags, 0);
    EXPECT_EQ(layout.m_nLineHeight, 0);
    EXPECT_EQ(layout.m_nSpacing, 0);
  }
}

// Only five ids have their own image sets; any other id, including 0 and -1, gets the close
// button's set.
TEST(DialogParamsTest, StandardButtonsAndTheCloseButtonForAnyOtherId) {
  EXPECT_STREQ(GetDialogButtonImageSet(53104), "GAME_DIALOGS_BUTTONS_OK");
  EXPECT_STREQ(GetDialogButtonImageSet(53106), "GAME_DIALOGS_BUTTONS_YES");
  EXPECT_STREQ(GetDialogButtonImageSet(53107), "GAME_DIALOGS_BUTTONS_NO");
  EXPECT_STREQ(GetDialogButtonImageSet(53124), "GAME_DIALOGS_BUTTONS_BIGOK");
  EXPECT_STREQ(GetDialogButtonImageSet(53181), "GAME_DIALOGS_BUTTONS_TIPS_DISABLE");
  for (int32_t nId : {53113, 53116, 53120, 0, -1})
    EXPECT_STREQ(GetDialogButtonImageSet(nId), "GAME_DIALOGS_BUTTONS_CLOSE") << nId;
}

// Each adder is filled to its array's limit, then one more call must fail and leave the count at
// that limit rather than overrunning the array.
TEST(DialogParamsTest, AddersStopAtTheirLimitsAndKeepTheRecordAsItWas) {
  auto pRecord = std::make_unique<DialogParams>();
  for (int32_t i = 0; i < kDialogMaxButtons; ++i)
    ASSERT_TRUE(AddDialogButtonItemTo(pRecord.get(), 1000 + i, i, i, "SET", false));
  EXPECT_FALSE(AddDialogButtonItemTo(pRecord.get(), 1, 0, 0, "SET", false));
  EXPECT_EQ(pRecord->nButtonCount, kDialogMaxButtons);
  // A button added with false as its last argument carries control flags 0x280.
  EXPECT_EQ(pRecord->buttons[5].nCtrlFlags, 0x280);
  for (int32_t i = 0; i < kDialogMaxImages; ++i)
    ASSERT_TRUE(AddDialogImageItem("SET", pRecord.get(), 1, i, i));
  EXPECT_FALSE(AddDialogImageItem("SET", pRecord.get(), 1, 0, 0));
  EXPECT_EQ(pRecord->nImageCount, kDialogMaxImages);
  // Text 5000 characters long is cut to kDialogItemTextSize - 1 characters so the terminator still
  // fits; the add itself still succeeds.
  const std::string sLong(5000, 'w');
  for (int32_t i = 0; i < kDialogMaxTexts; ++i)
    ASSERT_TRUE(AddDialogTextItem(sLong.c_str(), pRecord.get(), 1, 0x800, {0, 0, 10, 10}));
  EXPECT_FALSE(AddDialogTextItem("one more", pRecord.get(), 1, 0x800, {0, 0, 10, 10}));
  EXPECT_EQ(pRecord->nTextCount, kDialogMaxTexts);
  EXPECT_EQ(std::strlen(pRecord->texts[0].szText), static_cast<size_t>(kDialogItemTextSize - 1));
  // No name, no text: nothing added.
  auto pEmpty = std::make_unique<DialogParams>();
  // A null image-set name or null text is refused outright, so an empty record stays with all
  // three counts at 0.
  EXPECT_FALSE(AddDialogButtonItemTo(pEmpty.get(), 1, 0, 0, nullptr, false));
  EXPECT_FALSE(AddDialogImageItem(nullptr, pEmpty.get(), 1, 0, 0));
  EXPECT_FALSE(AddDialogTextItem(nullptr, pEmpty.get(), 1, 0, {}));
  EXPECT_EQ(pEmpty->nButtonCount + pEmpty->nImageCount + pEmpty->nTextCount, 0);
}

// Both the first and the last text slot are checked, so the start values must be written across
// the whole array and not only into slot 0.
TEST(DialogParamsTest, TheStartValuesOfTheTextsRenderParameters) {
  InitDialogParams();
  for (const DialogTextItem& item : {g_DialogParams.texts[0], g_DialogParams.texts[kDialogMaxTexts - 1]}) {
    EXPECT_EQ(item.render.dWidth, 5.5);
    EXPECT_EQ(item.render.nColor, 0xFFFFFF);
    EXPECT_EQ(item.render.uAlpha1, 255);
    EXPECT_EQ(item.render.uAlpha2, 255);
    EXPECT_EQ(item.render.dFactor, 1.0);
    EXPECT_EQ(item.render.nMode, 4);
    EXPECT_EQ(item.render.nValue, 0);
    EXPECT_EQ(item.render.uDraw, 0);
    EXPECT_EQ(item.render.uLast, 1);
  }
}

using DialogRecordTest = ScreensTest;

TEST_F(DialogRecordTest, ButtonsStandInARowAlongThePanesBottom) {
  // A blank 500 x 410 image stands in as the pane, and the button row is laid out from its size.
  ASSERT_NE(g_Wap.m_pImageMgr->AddImageBlank(500, 410, "TEST_PANE", 0, true), nullptr);
  const struct {
    int32_t ids[3];
    std::vector<int32_t> xs;
  } kCases[] = {
      {{53106, 53107, 0}, {165, 330}},
      {{53104, 53103, 53105}, {102, 247, 392}},
      {{0, 53104, 0}, {247}},
  };
  // Zero ids are skipped rather than left as gaps: three buttons stand 145 apart at 102, 247 and
  // 392, two stand at 165 and 330, and a lone id in the middle slot sits at 247. Every row is at y
  // 365.
  for (const auto& c : kCases) {
    auto pRecord = std::make_unique<DialogParams>();
    std::strcpy(pRecord->szPaneSet, "TEST_PANE");
    ASSERT_TRUE(AddDialogButtons(pRecord.get(), c.ids[0], c.ids[1], c.ids[2]));
    ASSERT_EQ(pRecord->nButtonCount, static_cast<int32_t>(c.xs.size()));
    for (size_t i = 0; i < c.xs.size(); ++i) {
      EXPECT_EQ(pRecord->buttons[i].x, c.xs[i]) << i;
      EXPECT_EQ(pRecord->buttons[i].y, 365);
    }
  }
  auto pRecord = std::make_unique<DialogParams>();
  std::strcpy(pRecord->szPaneSet, "TEST_PANE");
  // All three ids zero gives nothing to place and fails; a pane name missing from the archives
  // also fails, and neither call adds a button.
  EXPECT_FALSE(AddDialogButtons(pRecord.get(), 0, 0, 0));
  std::strcpy(pRecord->szPaneSet, "NO_SUCH_PANE");
  EXPECT_FALSE(AddDialogButtons(pRecord.get(), 53104, 0, 0));
  EXPECT_EQ(pRecord->nButtonCount, 0);
}

TEST_F(DialogRecordTest, TheGenericDialogsRecord) {
  ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdTitle, 0, 0, 0));
  // The trailing true is the flag that shows up as bRestorePaneFirst; 40999 and 7 become the
  // record's result command and parameter unchanged.
  ASSERT_TRUE(PushGenericDialog("Header", false, nullptr, 0, "Body text", 40999, 7, 53106, 53107, true));
  const DialogParams& p = g_DialogParams;
  EXPECT_EQ(p.nKind, 55);
  EXPECT_STREQ(p.szPaneSet, "GAME_DIALOGS_PANES_GENERIC");
  EXPECT_EQ(p.nCentreX, 512);
  EXPECT_EQ(p.nCentreY, 350);
  EXPECT_EQ(p.bDarken, 1);
  EXPECT_EQ(p.bRestorePaneFirst, 1);
  EXPECT_EQ(p.nOpenKind, 0);
  EXPECT_EQ(p.nCloseKind, 0);
  EXPECT_EQ(p.nResultCommand, 40999);
  EXPECT_EQ(p.nResultParam, 7);
  ASSERT_EQ(p.nTextCount, 2);
  EXPECT_STREQ(p.texts[0].szText, "Header");
  // A text header goes into the top band with style preset 5 and the body into the rectangle below
  // it with preset 1, both with layout flags 0x800.
  EXPECT_EQ(p.texts[0].rc, (KivRect{19, 10, 471, 80}));
  EXPECT_EQ(p.texts[0].nStylePreset, 5);
  EXPECT_EQ(p.texts[0].nLayoutFlags, 0x800);
  EXPECT_STREQ(p.texts[1].szText, "Body text");
  EXPECT_EQ(p.texts[1].rc, (KivRect{25, 100, 465, 364}));
  EXPECT_EQ(p.texts[1].nStylePreset, 1);
  // The preset's layout carries the item's flags once drawn.
  EXPECT_STREQ(p.texts[1].layout.m_szFontName, "Body");
  EXPECT_EQ(p.texts[1].layout.m_nFlags, 0x800);
  // Both frame numbers 0: the texts went into frame 1.
  EXPECT_EQ(p.nCleanFrame, 0);
  EXPECT_EQ(p.nPaneFrame, 1);
  EXPECT_EQ(p.nImageCount, 0);
}

TEST_F(DialogRecordTest, AHeaderIsAPictureAnEmptyHeaderIsNoItem) {
  ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdTitle, 0, 0, 0));
  // An empty header string adds no text item at all, so the body becomes texts[0] and the count is
  // 1.
  ASSERT_TRUE(PushGenericDialog("", false, nullptr, 0, "Only a body", 53000, 0, 53104, 0, false));
  EXPECT_EQ(g_DialogParams.nTextCount, 1);
  EXPECT_EQ(g_DialogParams.nImageCount, 0);
  ASSERT_TRUE(g_StateMgr.PopState());
  // An image header becomes an image item at (250, 82) instead of a text, leaving the body as the
  // only text.
  ASSERT_TRUE(PushGenericDialog(nullptr, true, "GAME_DIALOGS_HEADERS_LOGO", 1, "Body", 53000, 0, 53104, 0, false));
  EXPECT_EQ(g_DialogParams.nTextCount, 1);
  ASSERT_EQ(g_DialogParams.nImageCount, 1);
  EXPECT_STREQ(g_DialogParams.images[0].szImageSet, "GAME_DIALOGS_HEADERS_LOGO");
  EXPECT_EQ(g_DialogParams.images[0].x, 250);
  EXPECT_EQ(g_DialogParams.images[0].y, 82);
  ASSERT_TRUE(g_StateMgr.PopState());
  // An image header needs its picture's name; every dialog needs a body.
  EXPECT_FALSE(PushGenericDialog(nullptr, true, nullptr, 1, "Body", 53000, 0, 53104, 0, false));
  EXPECT_FALSE(PushGenericDialog("Header", false, nullptr, 0, nullptr, 53000, 0, 53104, 0, false));
}

TEST_F(DialogRecordTest, AOneShotStyleLastsOneDialog) {
  ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdTitle, 0, 0, 0));
  // Both one-shot styles are read by the next generic dialog and reset to 0 as it is built, so the
  // following dialog goes back to presets 5 and 1.
  g_GenericDialogBodyStyle = 2;
  g_GenericDialogHeaderStyle = 6;
  ASSERT_TRUE(PushGenericDialog("Header", false, nullptr, 0, "Body", 53000, 0, 53104, 0, false));
  EXPECT_EQ(g_DialogParams.texts[0].nStylePreset, 6);
  EXPECT_EQ(g_DialogParams.texts[1].nStylePreset, 2);
  EXPECT_EQ(g_GenericDialogBodyStyle, 0);
  EXPECT_EQ(g_GenericDialogHeaderStyle, 0);
  ASSERT_TRUE(g_StateMgr.PopState());
  ASSERT_TRUE(PushGenericDialog("Header", false, nullptr, 0, "Body", 53000, 0, 53104, 0, false));
  EXPECT_EQ(g_DialogParams.texts[0].nStylePreset, 5);
  EXPECT_EQ(g_DialogParams.texts[1].nStylePreset, 1);
}

TEST_F(DialogRecordTest, EveryPusherRefusesWhileADialogIsOpenAndLeavesTheRecord) {
  ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdTitle, 0, 0, 0));
  ASSERT_TRUE(PushGenericDialog("Open", false, nullptr, 0, "Already open", 53000, 0, 53104, 0, true));
  // A byte copy of the global record is taken so the memcmp below proves that no refused pusher
  // wrote any part of it, not even fields a later check would miss.
  auto pBefore = std::make_unique<DialogParams>();
  std::memcpy(static_cast<void*>(pBefore.get()), &g_DialogParams, sizeof(DialogParams));
  EXPECT_FALSE(PushGenericDialog("Second", false, nullptr, 0, "Second", 53000, 0, 53104, 0, true));
  EXPECT_FALSE(ShowMessageDialog("KIS_A", "KIS_B", 1, 53104, 0));
  EXPECT_FALSE(ShowImageHeaderMessageDialog("KIS_B", "GAME_DIALOGS_HEADERS_LOGO", 1, 53104, 0, 1));
  // Each pusher is tried in turn, since each builds the record its own way and each must check for
  // the open dialog before touching g_DialogParams.
  EXPECT_FALSE(PushDialogOfKind(55, 1, 1));
  auto pOther = std::make_unique<DialogParams>();
  pOther->nKind = 55;
  EXPECT_FALSE(PushDialog(*pOther));
  EXPECT_EQ(std::memcmp(pBefore.get(), &g_DialogParams, sizeof(DialogParams)), 0);
  // The current state is still kind 55, the dialog opened first.
  EXPECT_EQ(g_StateMgr.GetCurStateKind(), 55);
}

TEST_F(DialogRecordTest, MessageTextsComeFromTheStringTableOrSayTheyAreMissing) {
  // Two entries are added to the string table, each in the same [string] block form with an ID and
  // a val line.
  AddStrings("[string]\nID=KIS_TEST_HEADER\nval=A header\n\n[string]\nID=KIS_TEST_BODY\nval=A body\n");
  ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdTitle, 0, 0, 0));
  // ShowMessageDialog always posts 53000 and passes its own result argument, here 40111, as the
  // parameter, with the screen darkened.
  ASSERT_TRUE(ShowMessageDialog("KIS_TEST_HEADER", "KIS_TEST_BODY", 40111, 53104, 0));
  EXPECT_STREQ(g_DialogParams.texts[0].szText, "A header");
  EXPECT_STREQ(g_DialogParams.texts[1].szText, "A body");
  EXPECT_EQ(g_DialogParams.nResultCommand, 53000);
  EXPECT_EQ(g_DialogParams.nResultParam, 40111);
  EXPECT_EQ(g_DialogParams.bDarken, 1);
  ASSERT_TRUE(g_StateMgr.PopState());
  // An id the table lacks and a null body id each give a placeholder text, so the dialog still
  // opens with something to show.
  ASSERT_TRUE(ShowMessageDialog("KIS_NO_HEADER", nullptr, 40111, 53104, 0));
  EXPECT_STREQ(g_DialogParams.texts[0].szText, "Missing header kif text!!!");
  EXPECT_STREQ(g_DialogParams.texts[1].szText, "Missing body kif text!!!");
  ASSERT_TRUE(g_StateMgr.PopState());
  // With an image header the body is texts[0]; the header picture uses frame 1, and 0 as the last
  // argument leaves the screen undarkened.
  ASSERT_TRUE(ShowImageHeaderMessageDialog("KIS_NO_BODY", "GAME_DIALOGS_HEADERS_LOGO", 3, 53104, 0, 0));
  EXPECT_STREQ(g_DialogParams.texts[0].szText, "Missing body kif text!!!");
  EXPECT_EQ(g_DialogParams.images[0].nFrame, 1);
  EXPECT_EQ(g_DialogParams.bDarken, 0);
}

}  // namespace
}  // namespace kivtest
