// The player and play-level dialogs' pictures: the e-mail capture, player name and player list panes with the
// list's buttons and name plates, the play-level pane with its Play button, earned icons and cost digits, and
// the progress gate's pane, Buy and Ask-friends buttons and digits (common archive).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "content/ContentCanvas.h"
#include "content/ContentText.h"
#include "content/GameContent.h"

namespace kivcontent {
namespace {

const Rgb kParchment{250, 240, 214};
const Rgb kInk{48, 36, 22};
const Rgb kTealDark{18, 62, 68};
const Rgb kAmber{240, 176, 64};

// Signed distance to a rounded box (x0, y0)-(x1, y1) of corner radius r.
auto Box(double x0, double y0, double x1, double y1, double r) {
  return [=](double x, double y) {
    const double cx = std::clamp(x, x0 + r, x1 - r);
    const double cy = std::clamp(y, y0 + r, y1 - r);
    return std::hypot(x - cx, y - cy) - r;
  };
}

// "FRAME" and the frame number: a set's own name may end in a digit, which the frame number would run into.
std::string FrameFile(const std::string& sFolder, int nFrame) {
  char sz[24];
  std::snprintf(sz, sizeof(sz), "/FRAME%03d.PNG", nFrame);
  return sFolder + sz;
}

// A deep teal card (white texts with a shadow read well on it) in an amber rim with a title ribbon; every dialog of
// this family shares the look.
CCanvas Card(int w, int h, const std::string& sTitle) {
  CCanvas canvas(w, h);
  canvas.FillShape(0, 0, w, h, {0, 0, 0}, 0.3, Box(5, 7, w - 1, h - 1, 22));
  canvas.FillShape(0, 0, w, h, {120, 80, 24}, 1.0, Box(1, 1, w - 5, h - 7, 22));
  canvas.FillShape(0, 0, w, h, kAmber, 1.0, Box(4, 4, w - 8, h - 10, 19));
  for (int y = 12; y < h - 18; ++y)
    canvas.FillShape(0, y, w, y + 1, Mix({44, 98, 108}, {20, 52, 60}, double(y) / h), 1.0,
                     Box(12, 12, w - 16, h - 18, 13));
  // The ribbon the title stands on.
  canvas.FillShape(0, 0, w, 80, {12, 36, 42}, 0.95, Box(22, 14, w - 26, 70, 10));
  canvas.FillRect(32, 18, w - 36, 20, {255, 255, 255}, 0.18);
  if (!sTitle.empty()) {
    const double fSize = BoldFace().FitSize(sTitle, 30, w - 120);
    BoldFace().Draw(canvas, sTitle, w / 2.0 + 1, 44, fSize, {0, 0, 0}, 0.5);
    BoldFace().Draw(canvas, sTitle, w / 2.0 - 1, 42, fSize, kParchment);
  }
  return canvas;
}

void AddCard(std::vector<GeneratedFile>& files, const std::string& sFolder, const CCanvas& canvas) {
  const std::vector<uint8_t> png = canvas.Png(true);
  files.push_back({FrameFile(sFolder, 0), png});
  files.push_back({FrameFile(sFolder, 1), png});
}

CTextFace& PlainFace() {
  static CTextFace face("DejaVuSans.ttf");
  return face;
}

void Line(CCanvas& canvas, const std::string& sText, double cx, double cy, double fSize) {
  const double fFit = PlainFace().FitSize(sText, fSize, canvas.Width() - 70);
  PlainFace().Draw(canvas, sText, cx + 1, cy + 2, fFit, {0, 0, 0}, 0.5);
  PlainFace().Draw(canvas, sText, cx, cy, fFit, kParchment);
}

// A five-pointed star centred on (cx, cy).
void Star(CCanvas& canvas, double cx, double cy, double r, const Rgb& fill, double fAlpha = 1.0) {
  constexpr double kPi = 3.14159265358979;
  for (int i = 0; i < 5; ++i) {
    const double a0 = -kPi / 2 + i * 2 * kPi / 5;
    const double ax = cx + r * std::cos(a0), ay = cy + r * std::sin(a0);
    const double bx = cx + r * 0.42 * std::cos(a0 + kPi / 5), by = cy + r * 0.42 * std::sin(a0 + kPi / 5);
    const double ex = cx + r * 0.42 * std::cos(a0 - kPi / 5), ey = cy + r * 0.42 * std::sin(a0 - kPi / 5);
    canvas.FillTriangle(ax, ay, bx, by, ex, ey, fill, fAlpha);
    canvas.FillTriangle(cx, cy, bx, by, ex, ey, fill, fAlpha);
  }
}

// A lightning bolt, the energy sign.
void Bolt(CCanvas& canvas, double cx, double cy, double s, const Rgb& fill) {
  canvas.FillTriangle(cx + 0.25 * s, cy - s, cx - 0.45 * s, cy + 0.1 * s, cx + 0.05 * s, cy + 0.1 * s, fill);
  canvas.FillTriangle(cx - 0.25 * s, cy + s, cx + 0.45 * s, cy - 0.1 * s, cx - 0.05 * s, cy - 0.1 * s, fill);
}

enum class Tone { Go, Stop, Calm, Gold };

// Frames: 1 at rest, 2 pressed, 3 inert, 4 hovered.
std::vector<uint8_t> Pill(const std::string& sLabel, Tone tone, int w, int h, int nFrame) {
  CCanvas canvas(w, h);
  Rgb top = tone == Tone::Go     ? Rgb{104, 196, 84}
            : tone == Tone::Stop ? Rgb{226, 108, 80}
            : tone == Tone::Gold ? Rgb{252, 200, 84}
                                 : Rgb{86, 160, 200};
  Rgb bottom = Mix(top, {0, 0, 0}, 0.4);
  Rgb label = tone == Tone::Gold ? kInk : Rgb{255, 255, 255};
  const double dy = nFrame == 2 ? 2 : 0;
  if (nFrame == 2) {
    top = Mix(top, {0, 0, 0}, 0.2);
    bottom = Mix(bottom, {0, 0, 0}, 0.2);
  } else if (nFrame == 3) {
    top = {170, 170, 170};
    bottom = {120, 120, 120};
    label = {225, 225, 225};
  } else if (nFrame == 4) {
    top = Mix(top, {255, 255, 255}, 0.3);
    canvas.FillShape(0, 0, w, h, {255, 244, 170}, 0.7, Box(0, 0, w, h - 1, h / 2.0));
  }
  const double r = (h - 8) / 2.0;
  canvas.FillShape(0, 0, w, h, {0, 0, 0}, 0.3, Box(4, 6, w - 3, h - 1, r));
  canvas.FillShape(0, 0, w, h, kTealDark, 1.0, Box(3, 3 + dy, w - 4, h - 5 + dy, r));
  for (int y = 0; y < h; ++y)
    canvas.FillShape(0, y, w, y + 1, Mix(top, bottom, (y - 5.0) / (h - 10)), 1.0,
                     Box(6, 6 + dy, w - 7, h - 8 + dy, r - 3));
  canvas.FillShape(0, 0, w, h, {255, 255, 255}, 0.2, Box(14, 8 + dy, w - 15, h / 2.0 + dy - 2, r / 2));
  const double fSize = BoldFace().FitSize(sLabel, h * 0.42, w - 30);
  if (label.r > 200 && nFrame != 3)
    BoldFace().Draw(canvas, sLabel, w / 2.0 + 1, h / 2.0 - 1 + dy, fSize, {0, 0, 0}, 0.45);
  BoldFace().Draw(canvas, sLabel, w / 2.0, h / 2.0 - 2 + dy, fSize, label);
  return canvas.Png(true);
}

void AddPill(std::vector<GeneratedFile>& files, const std::string& sFolder, const std::string& sLabel, Tone tone, int w,
             int h) {
  for (int nFrame = 1; nFrame <= 4; ++nFrame)
    files.push_back({FrameFile(sFolder, nFrame), Pill(sLabel, tone, w, h, nFrame)});
}

// A player's name plate, blank: the game writes the name in. Frame 1 at rest, 2 pressed, 3 inert, 4 hovered;
// the selected player's plate is teal, the others parchment.
std::vector<uint8_t> NamePlate(bool bSelected, int nFrame) {
  const int w = 380, h = 50;
  CCanvas canvas(w, h);
  Rgb face = bSelected ? Rgb{46, 140, 148} : Rgb{244, 230, 196};
  if (nFrame == 3)
    face = {190, 190, 190};
  else if (nFrame == 4 || nFrame == 2)
    face = Mix(face, {255, 255, 230}, bSelected ? 0.15 : 0.5);
  canvas.FillShape(0, 0, w, h, {0, 0, 0}, 0.25, Box(3, 5, w - 1, h - 1, 12));
  canvas.FillShape(0, 0, w, h, bSelected ? kAmber : Rgb{150, 122, 82}, 1.0, Box(1, 1, w - 3, h - 4, 12));
  canvas.FillShape(0, 0, w, h, face, 1.0, Box(4, 4, w - 6, h - 7, 9));
  // A small person on the left.
  const Rgb figure = bSelected ? kParchment : Rgb{150, 122, 82};
  canvas.FillCircle(26, 17, 6, figure);
  canvas.FillShape(0, 0, w, h, figure, 1.0, Box(17, 25, 35, 40, 7));
  return canvas.Png(true);
}

// The digits 0-9 (frames 0-9): amber with a dark edge.
void AddDigits(std::vector<GeneratedFile>& files, const std::string& sFolder, int nHeight) {
  const int w = nHeight * 2 / 3;
  for (int n = 0; n <= 9; ++n) {
    CCanvas canvas(w, nHeight);
    const std::string s(1, char('0' + n));
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if (dx * dx + dy * dy <= 5)
          BoldFace().Draw(canvas, s, w / 2.0 + dx, nHeight / 2.0 + dy, nHeight * 0.8, kTealDark);
    BoldFace().Draw(canvas, s, w / 2.0, nHeight / 2.0, nHeight * 0.8, kAmber);
    files.push_back({FrameFile(sFolder, n), canvas.Png(true)});
  }
}

// The play-level dialog's earned icons: three stars, the gnome and the world goal.
std::vector<uint8_t> EarnedIcon(int nFrame) {
  const int n = 58;
  CCanvas canvas(n, n);
  if (nFrame <= 3) {
    Star(canvas, n / 2.0 + 1, n / 2.0 + 3, 26, {0, 0, 0}, 0.3);
    Star(canvas, n / 2.0, n / 2.0 + 1, 26, {176, 112, 16});
    Star(canvas, n / 2.0, n / 2.0 + 1, 21, {255, 208, 64});
  } else if (nFrame == 4) {
    // The gnome: a red pointed hat over a round face and a white beard.
    canvas.FillTriangle(29, 3, 14, 28, 44, 28, {200, 48, 40});
    canvas.FillCircle(29, 32, 10, {246, 204, 160});
    canvas.FillTriangle(17, 36, 41, 36, 29, 55, {250, 250, 250});
    canvas.FillCircle(25, 31, 1.8, kInk);
    canvas.FillCircle(33, 31, 1.8, kInk);
  } else {
    // The world goal: a globe with a flag.
    canvas.FillCircle(27, 33, 20, {40, 110, 190});
    canvas.FillShape(0, 0, n, n, {96, 176, 80}, 1.0, Box(14, 24, 28, 36, 6));
    canvas.FillShape(0, 0, n, n, {96, 176, 80}, 1.0, Box(30, 34, 42, 46, 5));
    canvas.Line(44, 4, 44, 24, 2.5, kInk);
    canvas.FillTriangle(45, 4, 57, 9, 45, 14, {226, 60, 50});
  }
  return canvas.Png(true);
}

// The play-level pane, 460 x 320: the header band (the level is written in), the five icon slots at the
// icons' places, the body line at 135-160 and the energy cost left of its digits at (290, 212).
CCanvas PlayLevelPane() {
  CCanvas canvas = Card(460, 320, "");
  const struct { double x, y; } kSlots[] = {{84, 104}, {141, 99}, {201, 98}, {277, 99}, {368, 98}};
  for (const auto& slot : kSlots)
    canvas.FillCircle(slot.x, slot.y, 27, {0, 0, 0}, 0.22);
  BoldFace().Draw(canvas, "ENERGY", 190, 212, 20, kParchment);
  Bolt(canvas, 258, 212, 16, {232, 150, 20});
  return canvas;
}

// The gate pane, 450 x 380: the text at 80-135, the stars needed left of the digits at (317, 201).
CCanvas GatePane() {
  CCanvas canvas = Card(450, 380, "PASSPORT GATE");
  BoldFace().Draw(canvas, "STARS NEEDED", 165, 201, 20, kParchment);
  Star(canvas, 282, 201, 16, {255, 200, 60});
  return canvas;
}

}  // namespace

std::vector<GeneratedFile> MakeUserDialogImages() {
  std::vector<GeneratedFile> files;
  // The e-mail capture: 486 x 340, the field at (243, 231), Submit and No thanks along the bottom.
  CCanvas email = Card(486, 340, "STAY IN TOUCH");
  Line(email, "Leave your e-mail address to hear first", 243, 132, 19);
  Line(email, "about new towns, updates and offers.", 243, 162, 19);
  AddCard(files, "DIALOGS/EMAILCAPTURE/IMAGES/PANES", email);
  // The player name: 488 x 290, the field at (244, 167), OK and Cancel along the bottom.
  CCanvas name = Card(488, 290, "NEW PLAYER");
  Line(name, "Type the new player's name:", 244, 122, 20);
  AddCard(files, "GAME/IMAGES/DIALOGS/PANES/USERNAME", name);
  // The player list: 506 x 590, five plates from y 202 every 60, the buttons at y 528.
  CCanvas list = Card(506, 590, "WHO IS PLAYING?");
  Line(list, "Click your name, or add a new player.", 253, 130, 18);
  for (int i = 0; i < 5; ++i)
    list.FillShape(0, 0, 506, 590, {0, 0, 0}, 0.18, Box(63, 202 + 60 * i - 25, 443, 202 + 60 * i + 25, 12));
  AddCard(files, "DIALOGS/USERLIST/IMAGES/PANE", list);
  AddPill(files, "DIALOGS/USERLIST/IMAGES/BUTTONS/NEW", "NEW", Tone::Calm, 140, 52);
  AddPill(files, "DIALOGS/USERLIST/IMAGES/BUTTONS/DELETE", "DELETE", Tone::Stop, 140, 52);
  AddPill(files, "DIALOGS/USERLIST/IMAGES/BUTTONS/OK", "OK", Tone::Go, 140, 52);
  for (int nFrame = 1; nFrame <= 4; ++nFrame) {
    files.push_back({FrameFile("DIALOGS/USERLIST/IMAGES/BUTTONS/CLEANNORMAL", nFrame), NamePlate(false, nFrame)});
    files.push_back({FrameFile("DIALOGS/USERLIST/IMAGES/BUTTONS/CLEANSELECTED", nFrame), NamePlate(true, nFrame)});
    for (int i = 0; i < 5; ++i)
      files.push_back(
          {FrameFile("DIALOGS/USERLIST/IMAGES/BUTTONS/USER" + std::to_string(i), nFrame), NamePlate(false, nFrame)});
  }
  // The play-level dialog.
  AddCard(files, "DIALOGS/PLAYLEVEL/IMAGES/PANES", PlayLevelPane());
  AddPill(files, "DIALOGS/PLAYLEVEL/IMAGES/BUTTONS/PLAY", "PLAY", Tone::Go, 200, 60);
  for (int nFrame = 1; nFrame <= 5; ++nFrame)
    files.push_back({FrameFile("DIALOGS/PLAYLEVEL/IMAGES/ICONS", nFrame), EarnedIcon(nFrame)});
  AddDigits(files, "DIALOGS/PLAYLEVEL/IMAGES/NUMBERS", 36);
  // The progress gate.
  AddCard(files, "DIALOGS/PROGRESSGATE/IMAGES/PANES", GatePane());
  AddPill(files, "DIALOGS/PROGRESSGATE/IMAGES/BUTTONS/BUY99", "OPEN FOR $0.99", Tone::Gold, 240, 56);
  AddPill(files, "DIALOGS/PROGRESSGATE/IMAGES/BUTTONS/BUYNOW", "OPEN IT NOW", Tone::Gold, 240, 56);
  AddPill(files, "DIALOGS/PROGRESSGATE/IMAGES/BUTTONS/ASKFRIENDS", "ASK FRIENDS", Tone::Calm, 240, 56);
  AddDigits(files, "DIALOGS/PROGRESSGATE/IMAGES/NUMBERS", 36);
  return files;
}

}  // namespace kivcontent
