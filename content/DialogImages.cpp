// The dialogs' pictures: the generic pane, the standard buttons in their four looks, the darkening layer, the
// message headers and the activity sign; the title's more-games bars and buttons.
#include <algorithm>
#include <cmath>
#include <string>

#include "content/ContentCanvas.h"
#include "content/ContentText.h"
#include "content/GameContent.h"

namespace kivcontent {
namespace {

// ---- text

// Text with a dark shadow one or two pixels below it, readable on any colour.
void ShadowText(CCanvas& canvas, const std::string& sText, double cx, double cy, double fSize, const Rgb& colour,
                double fShadow = 2) {
  // The shadow's offset is half of fShadow sideways and all of it downwards. The default of 2
  // gives (+1,+2), the same as Label in DialogArt.
  BoldFace().Draw(canvas, sText, cx + fShadow * 0.5, cy + fShadow, fSize, {0, 0, 0}, 0.55);
  BoldFace().Draw(canvas, sText, cx, cy, fSize, colour);
}

// ---- shapes

// Signed distance to a rounded rectangle (x0, y0)-(x1, y1) with corner radius r, grown by fGrow.
auto RoundedRect(double x0, double y0, double x1, double y1, double r, double fGrow = 0) {
  // The point is clamped into the rectangle shrunk by r, and the distance to that clamped point
  // minus r is returned. Near a straight side this is the true distance to the edge. Deeper inside
  // it stays at -r, and fGrow moves the edge outwards.
  return [=](double x, double y) {
    const double cx = std::clamp(x, x0 + r, x1 - r);
    const double cy = std::clamp(y, y0 + r, y1 - r);
    return std::hypot(x - cx, y - cy) - r - fGrow;
  };
}

// A vertical gradient inside a rounded rectangle.
void FillRoundedGradient(CCanvas& canvas, double x0, double y0, double x1, double y1, double r, const Rgb& top,
                         const Rgb& bottom, double fAlpha = 1.0) {
  auto dist = RoundedRect(x0, y0, x1, y1, r);
  // The loops reach one pixel past the rectangle on each side so the antialiased edge is painted,
  // and they are clipped to the canvas.
  for (int y = std::max(0, int(y0) - 1); y < std::min(canvas.Height(), int(y1) + 1); ++y) {
    // Each row's colour runs from top at y0 to bottom at y1. The max(1, …) keeps a zero-height
    // rectangle from dividing by zero.
    const Rgb c = Mix(top, bottom, (y - y0) / std::max(1.0, y1 - y0));
    // Alpha is scaled by the edge coverage, sampled at the pixel's centre (x+0.5, y+0.5).
    for (int x = std::max(0, int(x0) - 1); x < std::min(canvas.Width(), int(x1) + 1); ++x)
      canvas.Blend(x, y, c, fAlpha * Coverage(dist(x + 0.5, y + 0.5)));
  }
}

// ---- the pane

struct PaneStyle {
  // MakeDialogImages uses the defaults, through PaneStyle{}, for the generic pane of 500 x 410.
  int nWidth = 500;
  int nHeight = 410;
  uint32_t uRim = 0xD9B36Cu;  // a brass rim
  uint32_t uRimDark = 0x7A5A2Au;
  uint32_t uTop = 0x2D5877u;  // deep blue, so white text with a shadow reads well
  uint32_t uBottom = 0x173247u;
  uint32_t uHeader = 0x3B6F94u;  // the band the header stands on
};

// The layers are blended in order: shadow, rim, face, header band, rule, sheen, then button shelf.
// Each later layer lies over the earlier ones.
std::vector<uint8_t> MakePane(const PaneStyle& s) {
  CCanvas canvas(s.nWidth, s.nHeight);
  const double w = s.nWidth, h = s.nHeight;
  // A soft shadow inside the picture's margin, then the rim and the face.
  canvas.FillShape(0, 0, s.nWidth, s.nHeight, {0, 0, 0}, 0.35, RoundedRect(6, 8, w - 2, h - 1, 26));
  FillRoundedGradient(canvas, 2, 2, w - 6, h - 8, 24, FromHex(s.uRim), FromHex(s.uRimDark));
  // The face is inset 7 pixels from the rim on every side (9 against 2, w-13 against w-6), so a
  // band of brass stays visible.
  FillRoundedGradient(canvas, 9, 9, w - 13, h - 15, 18, FromHex(s.uTop), FromHex(s.uBottom));
  // The header band and a thin rule under it.
  FillRoundedGradient(canvas, 16, 14, w - 20, 88, 14, FromHex(s.uHeader), FromHex(s.uTop), 0.9);
  // The rule sits at y 92 to 94, just under the band, which ends at y 88.
  canvas.FillRect(40, 92, s.nWidth - 44, 94, FromHex(s.uRim), 0.6);
  // A faint sheen along the top of the face.
  canvas.FillShape(0, 0, s.nWidth, 40, {255, 255, 255}, 0.08, RoundedRect(14, 12, w - 18, 30, 10));
  // The buttons' shelf along the bottom.
  canvas.FillShape(0, 0, s.nWidth, s.nHeight, {0, 0, 0}, 0.18, RoundedRect(22, h - 76, w - 26, h - 24, 16));
  return canvas.Png(true);
}

// ---- the buttons

enum class ButtonTone { Go, Stop, Neutral };

// pszPath's last folder names the files, so TIPS/CONTINUE gives CONTINUE001.PNG. The label can
// differ from the path: PREV shows BACK.
struct ButtonKind {
  const char* pszPath;  // under GAME/IMAGES/DIALOGS/BUTTONS/
  const char* pszLabel;
  ButtonTone tone;
  int nWidth;
  int nHeight;
};

// Three buttons stand 145 apart, so a standard button is narrower than that.
constexpr int kButtonW = 136;
// A height of 48 gives a corner radius of (48-6)/2 = 21 in MakeButtonFrame, which makes a pill
// shape.
constexpr int kButtonH = 48;

// Only BIGOK (200 x 60) and RESTOREPURCHASES (250 wide, to fit its long label) differ from the
// standard size.
const ButtonKind kButtonKinds[] = {
    {"RESUME", "RESUME", ButtonTone::Go, kButtonW, kButtonH},
    {"OPTIONS", "OPTIONS", ButtonTone::Neutral, kButtonW, kButtonH},
    {"HELP", "HELP", ButtonTone::Neutral, kButtonW, kButtonH},
    {"OK", "OK", ButtonTone::Go, kButtonW, kButtonH},
    {"CANCEL", "CANCEL", ButtonTone::Stop, kButtonW, kButtonH},
    {"YES", "YES", ButtonTone::Go, kButtonW, kButtonH},
    {"NO", "NO", ButtonTone::Stop, kButtonW, kButtonH},
    {"AWARDS", "AWARDS", ButtonTone::Neutral, kButtonW, kButtonH},
    {"NEXT", "NEXT", ButtonTone::Neutral, kButtonW, kButtonH},
    {"PREV", "BACK", ButtonTone::Neutral, kButtonW, kButtonH},
    {"SEND", "SEND", ButtonTone::Go, kButtonW, kButtonH},
    {"SUBMIT", "SUBMIT", ButtonTone::Go, kButtonW, kButtonH},
    {"CONTINUE", "CONTINUE", ButtonTone::Go, kButtonW, kButtonH},
    {"QUIT", "QUIT", ButtonTone::Stop, kButtonW, kButtonH},
    {"NOTHANKS", "NO THANKS", ButtonTone::Stop, kButtonW, kButtonH},
    {"NEW", "NEW", ButtonTone::Go, kButtonW, kButtonH},
    {"DELETE", "DELETE", ButtonTone::Stop, kButtonW, kButtonH},
    {"BIGOK", "OK", ButtonTone::Go, 200, 60},
    {"PRINT", "PRINT", ButtonTone::Neutral, kButtonW, kButtonH},
    {"TIPS/CONTINUE", "CONTINUE", ButtonTone::Go, kButtonW, kButtonH},
    {"TIPS/DISABLE", "NO TIPS", ButtonTone::Neutral, kButtonW, kButtonH},
    {"CLOSE", "CLOSE", ButtonTone::Stop, kButtonW, kButtonH},
    {"RESTOREPURCHASES", "RESTORE PURCHASES", ButtonTone::Neutral, 250, kButtonH},
};

struct ToneColours {
  uint32_t uTop;
  uint32_t uBottom;
  uint32_t uRim;
};

// Neutral, and any other tone, falls to the blue default.
ToneColours ColoursOf(ButtonTone tone) {
  switch (tone) {
    case ButtonTone::Go:
      return {0x6CC24Au, 0x2E7D1Fu, 0x1D4F14u};
    case ButtonTone::Stop:
      return {0xE0684Cu, 0x9E2A1Bu, 0x5E170Eu};
    default:
      return {0x5B9BD5u, 0x2B5F94u, 0x183A5Eu};
  }
}

// Frames: 1 normal, 2 pressed (darker, pushed down), 3 inert (grey), 4 hover (brighter, with a glow).
std::vector<uint8_t> MakeButtonFrame(const std::string& sLabel, ButtonTone tone, int nWidth, int nHeight, int nFrame) {
  CCanvas canvas(nWidth, nHeight);
  ToneColours c = ColoursOf(tone);
  Rgb top = FromHex(c.uTop), bottom = FromHex(c.uBottom), rim = FromHex(c.uRim);
  Rgb label = {255, 255, 255};
  const double r = (nHeight - 6) / 2.0;
  double dy = 0;
  // The pressed frame darkens both gradient ends and moves the body down 2 pixels. It also skips
  // the drop shadow, so the button seems to sink into it.
  if (nFrame == 2) {
    top = Mix(top, {0, 0, 0}, 0.25);
    bottom = Mix(bottom, {0, 0, 0}, 0.25);
    dy = 2;
  } else if (nFrame == 3) {
    auto grey = [](const Rgb& v) {
      // Grey is the plain average of the channels. For example, Go's top colour (108,194,74) gives
      // 125.3 on each channel.
      const double g = (v.r + v.g + v.b) / 3;
      return Rgb{g, g, g};
    };
    top = Mix(grey(top), {128, 128, 128}, 0.4);
    bottom = Mix(grey(bottom), {128, 128, 128}, 0.4);
    rim = {70, 70, 70};
    label = {200, 200, 200};
  } else if (nFrame == 4) {
    top = Mix(top, {255, 255, 255}, 0.25);
    bottom = Mix(bottom, {255, 255, 255}, 0.15);
    // The pale glow is painted first, nearly the size of the canvas with radius r+2, so it shows
    // only around the rim.
    canvas.FillShape(0, 0, nWidth, nHeight, {255, 240, 160}, 0.6, RoundedRect(1, 1, nWidth - 1, nHeight - 1, r + 2));
  }
  if (nFrame != 2)
    canvas.FillShape(0, 0, nWidth, nHeight, {0, 0, 0}, 0.35, RoundedRect(4, 6, nWidth - 3, nHeight - 1, r));
  // The rim is a solid pill. The gradient sits 2 pixels inside it with radius r-2, so 2 pixels of
  // rim stay visible.
  canvas.FillShape(0, 0, nWidth, nHeight, rim, 1.0, RoundedRect(3, 3 + dy, nWidth - 4, nHeight - 5 + dy, r));
  FillRoundedGradient(canvas, 5, 5 + dy, nWidth - 6, nHeight - 7 + dy, r - 2, top, bottom);
  // The gloss covers only the upper half of the body, and it is left off the pressed and inert
  // frames.
  if (nFrame != 2 && nFrame != 3)
    canvas.FillShape(0, 0, nWidth, nHeight, {255, 255, 255}, 0.22,
                     RoundedRect(12, 8 + dy, nWidth - 13, (nHeight - 6) / 2.0 + dy, r / 2));
  // The size is capped at 40% of the height and must fit nWidth-28. A standard button gives a cap
  // of 19.2 and a width of 108.
  const double fSize = BoldFace().FitSize(sLabel, nHeight * 0.40, nWidth - 28);
  // The inert label is drawn flat, without a shadow.
  if (nFrame == 3)
    BoldFace().Draw(canvas, sLabel, nWidth / 2.0, (nHeight - 4) / 2.0 + dy, fSize, label);
  else
    ShadowText(canvas, sLabel, nWidth / 2.0, (nHeight - 4) / 2.0 + dy, fSize, label, 1.5);
  return canvas.Png(true);
}

// The four frames of one button set, named by the set's last folder.
void AddButtonSet(std::vector<GeneratedFile>& files, const std::string& sFolder, const std::string& sLabel,
                  ButtonTone tone, int nWidth, int nHeight) {
  const std::string sName = sFolder.substr(sFolder.find_last_of('/') + 1);
  for (int nFrame = 1; nFrame <= 4; ++nFrame) {
    // The longest name made here, RESTOREPURCHASES004.PNG, is 23 characters, which fits the
    // 32-byte buffer.
    char szFile[32];
    std::snprintf(szFile, sizeof(szFile), "%s%03d.PNG", sName.c_str(), nFrame);
    files.push_back({sFolder + "/" + szFile, MakeButtonFrame(sLabel, tone, nWidth, nHeight, nFrame)});
  }
}

// ---- headers, darkening, activity

std::vector<uint8_t> MakeHeader(const std::string& sText, uint32_t uRibbon) {
  const int w = 420, h = 74;
  CCanvas canvas(w, h);
  const Rgb ribbon = FromHex(uRibbon);
  // Swallow-tailed ends behind the ribbon.
  const Rgb dark = Mix(ribbon, {0, 0, 0}, 0.4);
  // Each tail is two dark triangles meeting at (18,44), which leaves a notch at the outer end.
  // They are painted before the ribbon so that the ribbon covers their inner part.
  canvas.FillTriangle(0, 22, 44, 22, 44, 66, dark);
  canvas.FillTriangle(0, 22, 44, 66, 18, 44, dark);
  // These mirror the left tail about the vertical centre, using w in place of 0.
  canvas.FillTriangle(w, 22, w - 44, 22, w - 44, 66, dark);
  canvas.FillTriangle(w, 22, w - 44, 66, w - 18, 44, dark);
  canvas.FillShape(0, 0, w, h, {0, 0, 0}, 0.35, RoundedRect(30, 10, w - 28, h - 4, 10));
  // The ribbon's top is the colour mixed 20% towards white, and it darkens to the plain colour at
  // the bottom.
  FillRoundedGradient(canvas, 28, 6, w - 30, h - 8, 10, Mix(ribbon, {255, 255, 255}, 0.2), ribbon);
  canvas.FillRect(40, 12, w - 42, 14, {255, 255, 255}, 0.25);
  // The text is capped at 34 and must fit 330 pixels. Its centre is at y (74-10)/2+3 = 35.
  const double fSize = BoldFace().FitSize(sText, 34, w - 90);
  ShadowText(canvas, sText, w / 2.0, (h - 10) / 2.0 + 3, fSize, {255, 250, 230});
  return canvas.Png(true);
}

std::vector<uint8_t> MakeFade() {
  CCanvas canvas(32, 24);
  // The image is a plain, fully opaque black fill.
  canvas.FillRect(0, 0, 32, 24, {0, 0, 0});
  return canvas.Png(true);
}

// A ring of twelve dots, brighter towards the head; frames differ by where the head stands.
std::vector<uint8_t> MakeActivity(int nFrame) {
  const int n = 96;
  CCanvas canvas(n, n);
  canvas.FillCircle(n / 2.0, n / 2.0, 44, {20, 30, 45}, 0.7);
  for (int i = 0; i < 12; ++i) {
    // Angle 0 is straight up, because y uses -cos, and angles grow clockwise. Each step of nFrame
    // adds six dot places, which is half a turn.
    const double a = (i + nFrame * 6) * M_PI / 6;
    // Dot 0 has age 0 (full gold), dot 11 has 1/12 and dot 1 has 11/12. Brightness therefore falls
    // off going anticlockwise from dot 0.
    const double fAge = ((12 - i) % 12) / 12.0;
    canvas.FillCircle(n / 2.0 + 30 * std::sin(a), n / 2.0 - 30 * std::cos(a), 6.5,
                      Mix({255, 220, 120}, {90, 110, 140}, fAge));
  }
  return canvas.Png(true);
}

// ---- the more-games panel

std::vector<uint8_t> MakeBar(int nHeight, bool bTop) {
  CCanvas canvas(1024, nHeight);
  const Rgb top = bTop ? Rgb{40, 60, 84} : Rgb{24, 38, 56};
  const Rgb bottom = bTop ? Rgb{24, 38, 56} : Rgb{40, 60, 84};
  for (int y = 0; y < nHeight; ++y)
    canvas.FillRect(0, y, 1024, y + 1, Mix(top, bottom, y / double(nHeight - 1)), 0.94);
  // The 4-pixel brass edge sits on the top bar's bottom rows and the bottom bar's top rows.
  const int yEdge = bTop ? nHeight - 4 : 0;
  canvas.FillRect(0, yEdge, 1024, yEdge + 4, FromHex(0xD9B36Cu));
  if (bTop)
    ShadowText(canvas, "MORE GAMES FROM VELLACOR", 512, nHeight / 2.0 - 2, 26, {255, 244, 216});
  return canvas.Png(true);
}

// This follows MakeButtonFrame's frame numbering, but with a white rim and radius 12. The shadow
// is drawn on every frame, including the pressed one. The inert frame uses fixed greys, and hover
// lightens only the top colour.
std::vector<uint8_t> MakePanelButton(const std::string& sLabel, uint32_t uTop, uint32_t uBottom, int nFrame) {
  const int w = 200, h = 56;
  CCanvas canvas(w, h);
  Rgb top = FromHex(uTop), bottom = FromHex(uBottom);
  double dy = 0;
  if (nFrame == 2) {
    top = Mix(top, {0, 0, 0}, 0.25);
    bottom = Mix(bottom, {0, 0, 0}, 0.25);
    dy = 2;
  } else if (nFrame == 3) {
    top = {140, 140, 140};
    bottom = {100, 100, 100};
  } else if (nFrame == 4) {
    top = Mix(top, {255, 255, 255}, 0.25);
    canvas.FillShape(0, 0, w, h, {255, 240, 160}, 0.6, RoundedRect(1, 1, w - 1, h - 1, 14));
  }
  canvas.FillShape(0, 0, w, h, {0, 0, 0}, 0.35, RoundedRect(4, 6, w - 3, h - 1, 12));
  canvas.FillShape(0, 0, w, h, {255, 255, 255}, 0.9, RoundedRect(3, 3 + dy, w - 4, h - 5 + dy, 12));
  FillRoundedGradient(canvas, 5, 5 + dy, w - 6, h - 7 + dy, 10, top, bottom);
  // The label is capped at 24 and must fit 170 pixels. The inert frame's label is light grey.
  ShadowText(canvas, sLabel, w / 2.0, (h - 4) / 2.0 + dy, BoldFace().FitSize(sLabel, 24, w - 30),
             nFrame == 3 ? Rgb{210, 210, 210} : Rgb{255, 255, 255}, 1.5);
  return canvas.Png(true);
}

}  // namespace

// This adds 111 files in total: the pane twice, 4 frames for each of the 23 button kinds, the
// fade, 3 headers, 3 activity frames, 2 bars and 8 panel buttons.
std::vector<GeneratedFile> MakeDialogImages() {
  std::vector<GeneratedFile> files;
  // The pane is encoded once, and the same bytes serve as frames 000 and 001.
  const std::vector<uint8_t> pane = MakePane(PaneStyle{});
  files.push_back({"GAME/IMAGES/DIALOGS/PANES/GENERIC/GENERIC000.PNG", pane});
  files.push_back({"GAME/IMAGES/DIALOGS/PANES/GENERIC/GENERIC001.PNG", pane});
  for (const ButtonKind& kind : kButtonKinds)
    AddButtonSet(files, std::string("GAME/IMAGES/DIALOGS/BUTTONS/") + kind.pszPath, kind.pszLabel, kind.tone,
                 kind.nWidth, kind.nHeight);
  files.push_back({"GAME/IMAGES/DIALOGS/FADES/FADES001.PNG", MakeFade()});
  files.push_back({"GAME/IMAGES/DIALOGS/HEADERS/LOGO/LOGO001.PNG", MakeHeader("VELLACOR", 0x2E7D9Au)});
  files.push_back({"GAME/IMAGES/DIALOGS/HEADERS/QUITCONFIRMATION/QUITCONFIRMATION001.PNG",
                   MakeHeader("LEAVE THE TOWN?", 0xB0452Fu)});
  files.push_back(
      {"GAME/IMAGES/DIALOGS/HEADERS/DELETEPROFILE/DELETEPROFILE001.PNG", MakeHeader("DELETE PLAYER?", 0xB0452Fu)});
  // The file numbers start at 1, while MakeActivity is passed frames 0 to 2.
  files.push_back({"GAME/IMAGES/ACTIVITY/ACTIVITY001.PNG", MakeActivity(0)});
  files.push_back({"GAME/IMAGES/ACTIVITY/ACTIVITY002.PNG", MakeActivity(1)});
  files.push_back({"GAME/IMAGES/ACTIVITY/ACTIVITY003.PNG", MakeActivity(2)});
  files.push_back({"TITLE/IMAGES/MOREGAMES/BARS/BARS001.PNG", MakeBar(64, true)});
  files.push_back({"TITLE/IMAGES/MOREGAMES/BARS/BARS002.PNG", MakeBar(90, false)});
  for (int nFrame = 1; nFrame <= 4; ++nFrame) {
    char szFile[32];
    // The longest name made here, FACEBOOK004.PNG, is 15 characters.
    std::snprintf(szFile, sizeof(szFile), "FACEBOOK%03d.PNG", nFrame);
    files.push_back({std::string("TITLE/IMAGES/MOREGAMES/BUTTONS/FACEBOOK/") + szFile,
                     MakePanelButton("FACEBOOK", 0x5A7BC0u, 0x2F4A86u, nFrame)});
    std::snprintf(szFile, sizeof(szFile), "EXIT%03d.PNG", nFrame);
    files.push_back({std::string("TITLE/IMAGES/MOREGAMES/BUTTONS/EXIT/") + szFile,
                     MakePanelButton("EXIT", 0xE0684Cu, 0x9E2A1Bu, nFrame)});
  }
  return files;
}

}  // namespace kivcontent
