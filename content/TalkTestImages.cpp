// The developer's talk test panel and its buttons: a dark slate the game writes its titles on, and labelled
// buttons for the modes, the navigation and the signs.
#include <cstdio>
#include <string>

#include "content/BarButtonArt.h"
#include "content/ContentCanvas.h"
#include "content/ContentText.h"
#include "content/GameContent.h"

namespace kivcontent {

namespace {

// The panel's size: the game centres it at (138, 250), writes its title in rows 12-60 and the topic in rows
// 246-346, and places the buttons between them.
constexpr int kPanelWidth = 240;
constexpr int kPanelHeight = 380;

std::string FramePath(const std::string& sFolder, int nFrame) {
  char szFile[32];
  std::snprintf(szFile, sizeof(szFile), "/FRAME%03d.PNG", nFrame);
  return sFolder + szFile;
}

std::vector<uint8_t> MakePanel() {
  CCanvas canvas(kPanelWidth, kPanelHeight);
  barbuttonart::FillRoundRect(canvas, 1, 1, kPanelWidth - 2, kPanelHeight - 2, 14, FromHex(0x10161Eu), 0.92);
  barbuttonart::FillRoundRectGradient(canvas, 5, 5, kPanelWidth - 6, kPanelHeight - 6, 11, FromHex(0x34465Cu),
                                      FromHex(0x1C2836u));
  // The title's and the topic's bands, a shade darker so the white text reads.
  barbuttonart::FillRoundRect(canvas, 10, 10, kPanelWidth - 12, 62, 8, FromHex(0x0E141Cu), 0.55);
  barbuttonart::FillRoundRect(canvas, 10, 244, kPanelWidth - 12, 348, 8, FromHex(0x0E141Cu), 0.55);
  return canvas.Png(true);
}

BarButtonIcon Label(const std::string& sLabel, int nWidth) {
  return [sLabel, nWidth](CCanvas& canvas, double cx, double cy, double /*fSize*/) {
    const double fText = BoldFace().FitSize(sLabel, 17.0, nWidth - 18);
    BoldFace().Draw(canvas, sLabel, cx, cy, fText, FromHex(0xFFFFFFu));
  };
}

struct TalkTestButton {
  const char* pszName;  // after GAME_TALKTEST_BUTTONS_
  const char* pszLabel;
  BarButtonLook look;
  int nWidth;
};

}  // namespace

std::vector<GeneratedFile> MakeTalkTestImages() {
  std::vector<GeneratedFile> files;
  const std::vector<uint8_t> panel = MakePanel();
  files.push_back({FramePath("GAME/IMAGES/TALKTEST/MENU", 0), panel});
  files.push_back({FramePath("GAME/IMAGES/TALKTEST/MENU", 1), panel});
  constexpr int kWide = 200, kNarrow = 104, kHeight = 34;
  const TalkTestButton kButtons[] = {
      {"MAYORDIALOGS", "Mayor Dialogs", kBarButtonMoney, kWide},
      {"GENERALBUBBLES", "General Bubbles", kBarButtonWork, kWide},
      {"LEVELBUBBLES", "Level Bubbles", kBarButtonWork, kWide},
      {"WORKERBUBBLES", "Worker Bubbles", kBarButtonWork, kWide},
      {"CLOSE", "Close", kBarButtonStop, kWide},
      {"INTRO", "Intro Sign", kBarButtonGo, kWide},
      {"PASS", "Pass Sign", kBarButtonGo, kWide},
      {"FAIL", "Fail Sign", kBarButtonGo, kWide},
      {"GIFT", "Gift Sign", kBarButtonGo, kWide},
      {"RATE", "Rate", kBarButtonGo, kWide},
      {"FIRST", "|< First", kBarButtonNeutral, kNarrow},
      {"LAST", "Last >|", kBarButtonNeutral, kNarrow},
      {"PREV", "< Prev", kBarButtonNeutral, kNarrow},
      {"NEXT", "Next >", kBarButtonNeutral, kNarrow},
      {"JUMPBACK", "<< 10", kBarButtonNeutral, kNarrow},
      {"JUMPAHEAD", "10 >>", kBarButtonNeutral, kNarrow},
  };
  for (const TalkTestButton& button : kButtons)
    for (int nFrame = 1; nFrame <= 4; ++nFrame)
      files.push_back({FramePath(std::string("GAME/IMAGES/TALKTEST/BUTTONS/") + button.pszName, nFrame),
                       DrawBarButtonFrame(button.look, static_cast<BarButtonFrame>(nFrame),
                                          Label(button.pszLabel, button.nWidth), button.nWidth, kHeight)
                           .Png(true)});
  return files;
}

}  // namespace kivcontent
