// Dialog drawing: the font sized to the dialog units, every text of the start-up options layout shown
// whole, edits that show the start of a value set by the program, and the layout's golden picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/image/ImageFixtures.h"
#include "platform/window/Dialog.h"
#include "platform/window/DialogLayout.h"
#include "platform/window/dialog/DialogPainter.h"
#include "platform/window/dialog/MessageBoxDialog.h"
#include "tests/support/IllFormedUtf8.h"
#include "tests/support/ImageCompare.h"

namespace {

using namespace plat;

constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* kTestFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kGoldenName = "platform/window/startup-options.png";
constexpr int kGoldenTolerance = 2;

// The values the start-up options procedure puts in the dialog at first.
intptr_t StartValuesProc(Dialog& dlg, uint32_t nMsg, uintptr_t, intptr_t) {
  if (nMsg != WM_INITDIALOG)
    return 0;
  dlg.CheckDlgButton(1003, BST_CHECKED);
  dlg.SetDlgItemInt(1034, 1280, true);
  dlg.SetDlgItemInt(1035, 800, true);
  return 1;
}

// Five digits: the widest number the size boxes are made for (the digits of the test font share one width).
intptr_t WidestValuesProc(Dialog& dlg, uint32_t nMsg, uintptr_t, intptr_t) {
  if (nMsg != WM_INITDIALOG)
    return 0;
  dlg.SetDlgItemText(1034, "10000");
  dlg.SetDlgItemText(1035, "-4096");
  return 1;
}

intptr_t IgnoreProc(Dialog&, uint32_t, uintptr_t, intptr_t) {
  return 0;
}

std::vector<uint32_t> PaintAll(DialogPainter& painter, const Dialog& dlg) {
  std::vector<uint32_t> pixels(static_cast<size_t>(dlg.GetClientWidth() * dlg.GetClientHeight()));
  painter.Paint(dlg, pixels.data(), dlg.GetClientWidth(), dlg.GetClientHeight(), dlg.GetClientWidth());
  return pixels;
}

class DialogPainterTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!m_Painter.OpenFont(kTestFont))
      GTEST_SKIP() << "the test font is not installed";
  }
  DialogPainter m_Painter;
};

TEST_F(DialogPainterTest, FontSizeKeepsTheFacesBaseUnitsWithinTheDialogUnits) {
  // Wide and narrow faces alike: half the average letter width (the classic rounding) and the line
  // height may not pass the base units the layouts were made for.
  const char* const kFaces[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf",
                                "DejaVuSansCondensed.ttf"};
  for (const char* pszFace : kFaces) {
    DialogPainter painter;
    ASSERT_TRUE(painter.OpenFont((std::string(kFontDir) + pszFace).c_str())) << pszFace;
    const int nLetters = painter.MeasureText("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_LE((nLetters / 26 + 1) / 2, kDialogBaseUnitX) << pszFace << " at " << painter.GetFontPixels();
    EXPECT_LE(painter.GetLineHeight(), kDialogBaseUnitY) << pszFace << " at " << painter.GetFontPixels();
    EXPECT_GE(painter.GetFontPixels(), 8) << pszFace << ": too small to read";
  }
  // A wider face of the same height is set smaller.
  DialogPainter bold;
  ASSERT_TRUE(bold.OpenFont((std::string(kFontDir) + "DejaVuSans-Bold.ttf").c_str()));
  EXPECT_LT(bold.GetFontPixels(), m_Painter.GetFontPixels());
}

TEST_F(DialogPainterTest, EveryStartupOptionsTextShowsWhole) {
  const std::optional<DialogLayout> layout = LoadDialogLayout("STARTUP_OPTIONS");
  ASSERT_TRUE(layout.has_value());
  for (DialogProc pfnProc : {&StartValuesProc, &WidestValuesProc}) {
    Dialog dlg(*layout, pfnProc, 0);
    dlg.Init();
    const Rect rcClient{0, 0, dlg.GetClientWidth(), dlg.GetClientHeight()};
    for (size_t i = 0; i < dlg.GetControlCount(); ++i) {
      const DialogControlState s = dlg.GetControlState(i);
      Rect rcRoom;
      Rect rcText;
      ASSERT_TRUE(m_Painter.PlaceText(dlg, i, rcRoom, rcText)) << "control " << i << " has no text to show";
      EXPECT_TRUE(rcText.nLeft >= rcRoom.nLeft && rcText.nRight <= rcRoom.nRight && rcText.nTop >= rcRoom.nTop &&
                  rcText.nBottom <= rcRoom.nBottom)
          << "\"" << s.sText << "\" needs " << rcText.Width() << "x" << rcText.Height() << " at " << rcText.nLeft << ","
          << rcText.nTop << ", has " << rcRoom.Width() << "x" << rcRoom.Height() << " at " << rcRoom.nLeft << ","
          << rcRoom.nTop;
      // A control's room lies inside the control, and the control inside the dialog.
      const Rect rc = dlg.GetControlRect(i);
      EXPECT_TRUE(rcRoom.nLeft >= rc.nLeft && rcRoom.nRight <= rc.nRight && rcRoom.nTop >= rc.nTop &&
                  rcRoom.nBottom <= rc.nBottom)
          << s.sText;
      EXPECT_TRUE(rc.nLeft >= rcClient.nLeft && rc.nRight <= rcClient.nRight && rc.nBottom <= rcClient.nBottom)
          << s.sText;
    }
  }
}

TEST_F(DialogPainterTest, EditShowsTheStartOfItsValueUntilTypedIn) {
  DialogLayout layout;
  ASSERT_TRUE(
      ParseDialogLayout("dialog EDITS 80 40\n"
                        "edit 11 5 5 20 12\n"
                        "button 1 5 22 40 14 \"OK\"\n",
                        layout));
  Dialog shortValue(layout, &IgnoreProc, 0);
  Dialog longValue(layout, &IgnoreProc, 0);
  shortValue.SetDlgItemText(11, "12");
  longValue.SetDlgItemText(11, "1234567890");
  ASSERT_TRUE(shortValue.SetFocus(1));
  ASSERT_TRUE(longValue.SetFocus(1));
  const std::vector<uint32_t> picShort = PaintAll(m_Painter, shortValue);
  const std::vector<uint32_t> picLong = PaintAll(m_Painter, longValue);

  // Where "12" stands, the long value shows the same "12".
  Rect rcRoom;
  Rect rcText;
  ASSERT_TRUE(m_Painter.PlaceText(shortValue, 0, rcRoom, rcText));
  const int nW = shortValue.GetClientWidth();
  ASSERT_GT(rcText.Width(), 4);
  for (int y = rcRoom.nTop; y < rcRoom.nBottom; ++y)
    for (int x = rcRoom.nLeft; x < rcText.nRight; ++x)
      ASSERT_EQ(picShort[static_cast<size_t>(y * nW + x)], picLong[static_cast<size_t>(y * nW + x)]) << x << "," << y;
  ASSERT_TRUE(m_Painter.PlaceText(longValue, 0, rcRoom, rcText));
  EXPECT_EQ(rcText.nLeft, rcRoom.nLeft);

  // Typing in it brings the caret, at the end, into view.
  ASSERT_TRUE(longValue.SetFocus(11));
  longValue.OnKeyDown(VK_END, false, false, false);
  ASSERT_TRUE(m_Painter.PlaceText(longValue, 0, rcRoom, rcText));
  EXPECT_LT(rcText.nLeft, rcRoom.nLeft);
  EXPECT_LE(rcText.nRight, rcRoom.nRight);
}

// The replacement character's bytes, once for each byte of the text.
std::string Replacements(std::string_view sBytes) {
  std::string s;
  for (size_t i = 0; i < sBytes.size(); ++i)
    s += "\xEF\xBF\xBD";
  return s;
}

// How many pixels of two pictures of one size differ.
size_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    n += a[i] != b[i] ? 1 : 0;
  return n;
}

// Each byte of no well-formed character draws as one U+FFFD wherever a dialog draws text: in a label, before a
// button's mnemonic (whose underline counts the characters drawn) and in an edit, whose caret keys step over what is
// drawn. An overlong form never draws the character it spells.
TEST_F(DialogPainterTest, BytesOfNoWellFormedCharacterDrawAsReplacements) {
  DialogLayout layout;
  ASSERT_TRUE(
      ParseDialogLayout("dialog BYTES 120 56\n"
                        "text 10 5 5 110 8\n"
                        "button 1 5 16 110 14\n"
                        "edit 11 5 36 110 12\n",
                        layout));
  auto paint = [&](std::string_view sBytes) {
    Dialog dlg(layout, &IgnoreProc, 0);
    dlg.SetDlgItemText(10, "a" + std::string(sBytes) + "b");
    dlg.SetDlgItemText(1, std::string(sBytes) + "&x");
    dlg.SetDlgItemText(11, std::string(sBytes) + "b");
    // The caret goes back over the b and one character before it.
    EXPECT_TRUE(dlg.SetFocus(11));
    dlg.OnKeyDown(VK_END, false, false, false);
    dlg.OnKeyDown(VK_LEFT, false, false, false);
    dlg.OnKeyDown(VK_LEFT, false, false, false);
    return PaintAll(m_Painter, dlg);
  };
  ASSERT_GT(m_Painter.MeasureText(Replacements("x")), 0) << "the test font draws no U+FFFD";
  for (const kivtest::IllFormedUtf8& bad : kivtest::kIllFormedUtf8) {
    SCOPED_TRACE(bad.pszWhat);
    const std::string sReplaced = Replacements(bad.sBytes);
    EXPECT_EQ(m_Painter.MeasureText(bad.sBytes), m_Painter.MeasureText(sReplaced));
    const std::vector<uint32_t> picture = paint(bad.sBytes);
    EXPECT_EQ(Differing(picture, paint(sReplaced)), 0u);
    if (!bad.sSpelled.empty())
      EXPECT_GT(Differing(picture, paint(bad.sSpelled)), 0u);
  }
}

// A message box given a path with an overlong slash lays out and draws as it would with U+FFFD for each of its
// bytes, and keeps the bytes it was given; a caption too long for a dialog is cut between characters.
TEST_F(DialogPainterTest, AMessageBoxShowsAnOverlongSlashAsReplacements) {
  const std::string sText =
      "No level in /levels\xC0\xAF"
      "one.dat";
  const std::string sReplaced = "No level in /levels" + Replacements("\xC0\xAF") + "one.dat";
  const std::string sCaption = std::string(kMaxDialogTextBytes - 1, 'C') + "\xC3\xA9";
  const DialogLayout layout = MakeMessageBoxLayout(sText, sCaption, MB_OK, m_Painter);
  EXPECT_EQ(layout.sCaption, std::string(kMaxDialogTextBytes - 1, 'C'));
  Dialog dlg(layout, nullptr, 0);
  Dialog replaced(MakeMessageBoxLayout(sReplaced, sCaption, MB_OK, m_Painter), nullptr, 0);
  ASSERT_EQ(dlg.GetClientWidth(), replaced.GetClientWidth());
  ASSERT_EQ(dlg.GetClientHeight(), replaced.GetClientHeight());
  EXPECT_EQ(dlg.GetControlDesc(0).sText, sText);
  EXPECT_EQ(Differing(PaintAll(m_Painter, dlg), PaintAll(m_Painter, replaced)), 0u);
}

std::string GoldenPath() {
  const char* pszDir = std::getenv("KIV_TEST_DATA_DIR");
  return std::string(pszDir != nullptr ? pszDir : "tests/data") + "/" + kGoldenName;
}

// The golden picture, after writing the actual one over it when KIV_UPDATE_GOLDEN is set.
bool LoadOrWriteGolden(const std::vector<uint32_t>& actual, int nW, int nH, std::vector<uint32_t>& golden) {
  const std::string sPath = GoldenPath();
  if (std::getenv("KIV_UPDATE_GOLDEN") != nullptr) {
    const std::vector<uint8_t> png = EncodePngFixture({nW, nH, actual}, PngFixtureKind::Rgb);
    std::filesystem::create_directories(std::filesystem::path(sPath).parent_path());
    std::ofstream(sPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  std::ifstream in(sPath, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string sPng = bytes.str();
  std::vector<uint8_t> rgba;
  if (sPng.empty() || !BareDecodePng(reinterpret_cast<const uint8_t*>(sPng.data()), sPng.size(), rgba) ||
      rgba.size() != static_cast<size_t>(nW) * static_cast<size_t>(nH) * 4)
    return false;
  golden.resize(rgba.size() / 4);
  for (size_t i = 0; i < golden.size(); ++i)
    golden[i] = 0xFF000000u | (uint32_t(rgba[i * 4]) << 16) | (uint32_t(rgba[i * 4 + 1]) << 8) | rgba[i * 4 + 2];
  return true;
}

TEST_F(DialogPainterTest, StartupOptionsMatchItsGoldenPicture) {
  const std::optional<DialogLayout> layout = LoadDialogLayout("STARTUP_OPTIONS");
  ASSERT_TRUE(layout.has_value());
  Dialog dlg(*layout, &StartValuesProc, 0);
  dlg.Init();
  const int nW = dlg.GetClientWidth();
  const int nH = dlg.GetClientHeight();
  const std::vector<uint32_t> actual = PaintAll(m_Painter, dlg);
  std::vector<uint32_t> golden;
  ASSERT_TRUE(LoadOrWriteGolden(actual, nW, nH, golden))
      << "no golden picture of " << nW << "x" << nH << " at " << GoldenPath();
  EXPECT_TRUE(kivtest::ImagesMatch({actual.data(), nW, nH, nW}, {golden.data(), nW, nH, nW}, kGoldenTolerance));
}

}  // namespace
