// The title screen's pictures and sounds: the game's name lettered in gold and the town's sign under it, the
// strips the version and welcome lines are written into, the maker's line, the edition's seal, the main
// buttons in their four looks (normal, pressed, inert, hovered), the maker's badge, the more-games sign, and
// the logo's drop and pop sounds.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "content/ContentCanvas.h"
#include "content/ContentText.h"
#include "content/GameContent.h"

namespace kivcontent {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kSoundRate = 22050;

// ---- text

CTextFace& SerifFace() {
  static CTextFace face("DejaVuSerif-Bold.ttf");
  return face;
}

// Blends the text centred on (cx, cy) by its cap height; the colour may change from top to bottom.
void GradientText(CCanvas& canvas, CTextFace& face, const std::string& sText, double cx, double cy, double fSize,
                  const Rgb& top, const Rgb& bottom, double fAlpha = 1.0) {
  const double fBaseline = cy + fSize * 0.36;
  const double fCapTop = fBaseline - fSize * 0.73;
  face.Trace(CTextFace::Widen(sText), cx, cy, fSize, [&](int x, int y, unsigned uCover) {
    const Rgb colour = Mix(top, bottom, (y - fCapTop) / std::max(1.0, fBaseline - fCapTop));
    canvas.Blend(x, y, colour, fAlpha * uCover / 255.0);
  });
}

// Text ringed by a dark outline of the width, so it stands out on sky and street alike.
void OutlinedText(CCanvas& canvas, CTextFace& face, const std::string& sText, double cx, double cy, double fSize,
                  const Rgb& top, const Rgb& bottom, const Rgb& rim, double fRim) {
  for (int i = 0; i < 16; ++i) {
    const double a = i * kPi / 8;
    GradientText(canvas, face, sText, cx + fRim * std::cos(a), cy + fRim * std::sin(a), fSize, rim, rim);
  }
  GradientText(canvas, face, sText, cx, cy, fSize, top, bottom);
}

auto RoundedRect(double x0, double y0, double x1, double y1, double r) {
  return [=](double x, double y) {
    const double cx = std::clamp(x, x0 + r, x1 - r);
    const double cy = std::clamp(y, y0 + r, y1 - r);
    return std::hypot(x - cx, y - cy) - r;
  };
}

void FillRoundedGradient(CCanvas& canvas, double x0, double y0, double x1, double y1, double r, const Rgb& top,
                         const Rgb& bottom, double fAlpha = 1.0) {
  auto dist = RoundedRect(x0, y0, x1, y1, r);
  for (int y = std::max(0, int(y0) - 1); y < std::min(canvas.Height(), int(y1) + 1); ++y) {
    const Rgb c = Mix(top, bottom, (y - y0) / std::max(1.0, y1 - y0));
    for (int x = std::max(0, int(x0) - 1); x < std::min(canvas.Width(), int(x1) + 1); ++x)
      canvas.Blend(x, y, c, fAlpha * Coverage(dist(x + 0.5, y + 0.5)));
  }
}

// ---- the logo and the sign

std::vector<uint8_t> MakeNameLogo() {
  CCanvas canvas(640, 170);
  // A soft dark glow behind the letters lifts them off the evening sky.
  for (int r = 0; r < 6; ++r)
    canvas.FillShape(0, 0, 640, 170, {10, 8, 30}, 0.06,
                     RoundedRect(40 + r * 6, 30 + r * 4, 600 - r * 6, 150 - r * 4, 50));
  const std::string sName = "Vellacor";
  const double fSize = SerifFace().FitSize(sName, 128, 580);
  OutlinedText(canvas, SerifFace(), sName, 322, 92, fSize, {30, 14, 4}, {30, 14, 4}, {30, 14, 4}, 3);
  OutlinedText(canvas, SerifFace(), sName, 320, 88, fSize, FromHex(0xFFF1B0u), FromHex(0xE0962Cu), FromHex(0x4A2608u),
               5);
  // A small roof line over the double "l": the town in the name.
  canvas.FillTriangle(236, 22, 268, 4, 300, 22, FromHex(0xB8432Eu));
  canvas.FillRect(244, 22, 292, 26, FromHex(0x7A2A1Cu));
  return canvas.Png(true);
}

std::vector<uint8_t> MakeTownSign() {
  CCanvas canvas(380, 64);
  FillRoundedGradient(canvas, 2, 4, 378, 60, 14, FromHex(0x6B4424u), FromHex(0x3E2410u));
  FillRoundedGradient(canvas, 8, 9, 372, 55, 10, FromHex(0x2F6E58u), FromHex(0x1C4A3Bu));
  for (double x : {20.0, 360.0})
    canvas.FillCircle(x, 32, 3.5, FromHex(0xE8C070u));
  const std::string sText = "A TOWN OF YOUR OWN";
  const double fSize = BoldFace().FitSize(sText, 26, 300);
  GradientText(canvas, BoldFace(), sText, 191, 34, fSize, {0, 0, 0}, {0, 0, 0}, 0.5);
  GradientText(canvas, BoldFace(), sText, 190, 32, fSize, FromHex(0xFFF6DCu), FromHex(0xF2D9A0u));
  return canvas.Png(true);
}

// The maker's line at the bottom right.
std::vector<uint8_t> MakeCopyright() {
  CCanvas canvas(210, 20);
  // The writer draws one byte a glyph, so the sign is spelled out.
  GradientText(canvas, BoldFace(), "(c) 2026 Morvane", 106, 11, 12, {0, 0, 0}, {0, 0, 0}, 0.6);
  GradientText(canvas, BoldFace(), "(c) 2026 Morvane", 105, 10, 12, FromHex(0xF0ECE0u), FromHex(0xD8D0C0u));
  return canvas.Png(true);
}

// The second logo at the bottom left: the edition's seal, a gold medallion with a house in it, on a green
// plate that names the edition.
std::vector<uint8_t> MakeEditionSeal() {
  constexpr int w = 200, h = 56;
  CCanvas canvas(w, h);
  canvas.FillShape(0, 0, w, h, {0, 0, 0}, 0.3, RoundedRect(24, 9, w - 1, h - 1, 12));
  FillRoundedGradient(canvas, 22, 7, w - 3, h - 5, 12, FromHex(0xE8C070u), FromHex(0x8A5A22u));
  FillRoundedGradient(canvas, 26, 11, w - 7, h - 9, 9, FromHex(0x2F6E58u), FromHex(0x1C4A3Bu));
  // The medallion overlaps the plate's left end.
  const double cx = 27, cy = h / 2.0 - 1;
  canvas.FillCircle(cx + 1, cy + 2, 25, {0, 0, 0}, 0.3);
  for (int i = 0; i < 16; ++i) {
    const double a = i * kPi / 8;
    canvas.FillCircle(cx + 22 * std::cos(a), cy + 22 * std::sin(a), 4, FromHex(0xC8902Cu));
  }
  canvas.FillCircle(cx, cy, 22, FromHex(0xA8701Cu));
  canvas.FillCircle(cx, cy, 19, FromHex(0xFFD86Au));
  canvas.FillCircle(cx, cy, 15, FromHex(0xF0B840u));
  // The house: a red roof over a cream front with a door.
  canvas.FillTriangle(cx - 11, cy - 1, cx, cy - 11, cx + 11, cy - 1, FromHex(0xB8432Eu));
  canvas.FillRect(int(cx) - 8, int(cy) - 1, int(cx) + 8, int(cy) + 10, FromHex(0xFFF3D8u));
  canvas.FillRect(int(cx) - 2, int(cy) + 3, int(cx) + 3, int(cy) + 10, FromHex(0x6B4424u));
  const double tx = (52 + w - 8) / 2.0;
  GradientText(canvas, BoldFace(), "DELUXE", tx + 1, cy - 6, BoldFace().FitSize("DELUXE", 18, 120), {0, 0, 0},
               {0, 0, 0}, 0.5);
  GradientText(canvas, BoldFace(), "DELUXE", tx, cy - 7, BoldFace().FitSize("DELUXE", 18, 120), FromHex(0xFFF1B0u),
               FromHex(0xE0A040u));
  GradientText(canvas, BoldFace(), "EDITION", tx, cy + 11, 11, FromHex(0xF2E8D0u), FromHex(0xF2E8D0u));
  return canvas.Png(true);
}

// ---- buttons: frame 1 normal, 2 pressed, 3 inert, 4 hovered

struct Look {
  double fLight;  // added to the face
  double fDrop;   // pressed: the face sinks
  bool bGrey;
};

Look LookOf(int nFrame) {
  switch (nFrame) {
    case 2:
      return {-0.12, 2, false};
    case 3:
      return {0, 0, true};
    case 4:
      return {0.18, 0, false};
    default:
      return {0, 0, false};
  }
}

Rgb Shade(const Rgb& c, const Look& look) {
  Rgb r = c;
  if (look.bGrey) {
    const double g = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
    r = Mix({g, g, g}, {128, 128, 128}, 0.4);
  }
  return look.fLight >= 0 ? Mix(r, {255, 255, 255}, look.fLight) : Mix(r, {0, 0, 0}, -look.fLight);
}

std::vector<uint8_t> MakeWordButton(const char* pszWord, uint32_t uTop, uint32_t uBottom, int nFrame) {
  constexpr int w = 250, h = 84;
  CCanvas canvas(w, h);
  const Look look = LookOf(nFrame);
  const double d = look.fDrop;
  canvas.FillShape(0, 0, w, h, {0, 0, 0}, 0.35, RoundedRect(6, 10, w - 3, h - 2, 30));
  FillRoundedGradient(canvas, 3, 3 + d, w - 7, h - 9 + d, 30, Shade(FromHex(0xF3D9A0u), look),
                      Shade(FromHex(0x8A5A22u), look));
  FillRoundedGradient(canvas, 9, 9 + d, w - 13, h - 15 + d, 24, Shade(FromHex(uTop), look),
                      Shade(FromHex(uBottom), look));
  // A gloss over the upper half.
  FillRoundedGradient(canvas, 16, 12 + d, w - 20, h / 2.0 - 2 + d, 18, {255, 255, 255}, {255, 255, 255}, 0.16);
  const double fSize = BoldFace().FitSize(pszWord, 36, w - 60);
  const Rgb text = look.bGrey ? Rgb{215, 215, 215} : Rgb{255, 255, 255};
  GradientText(canvas, BoldFace(), pszWord, w / 2.0 + 1.5, h / 2.0 - 2 + d + 2, fSize, {0, 0, 0}, {0, 0, 0}, 0.5);
  GradientText(canvas, BoldFace(), pszWord, w / 2.0, h / 2.0 - 3 + d, fSize, text, text);
  return canvas.Png(true);
}

enum class Glyph { kGear, kCross, kMedal };

std::vector<uint8_t> MakeRoundButton(Glyph glyph, int nSize, uint32_t uTop, uint32_t uBottom, int nFrame) {
  CCanvas canvas(nSize, nSize);
  const Look look = LookOf(nFrame);
  const double c = nSize / 2.0, d = look.fDrop;
  const double r = nSize / 2.0 - 3;
  canvas.FillCircle(c + 1, c + 2.5, r, {0, 0, 0}, 0.35);
  canvas.FillCircle(c, c + d, r, Shade(FromHex(0xF3D9A0u), look));
  for (int y = 0; y < nSize; ++y) {
    const Rgb row = Mix(Shade(FromHex(uTop), look), Shade(FromHex(uBottom), look), double(y) / nSize);
    for (int x = 0; x < nSize; ++x)
      canvas.Blend(x, y, row, Coverage(std::hypot(x + 0.5 - c, y + 0.5 - c - d) - (r - 3.5)));
  }
  const Rgb ink = look.bGrey ? Rgb{220, 220, 220} : Rgb{255, 255, 255};
  const double s = nSize / 52.0;
  switch (glyph) {
    case Glyph::kGear:
      for (int i = 0; i < 8; ++i) {
        const double a = i * kPi / 4;
        canvas.FillCircle(c + 12 * s * std::cos(a), c + d + 12 * s * std::sin(a), 4.2 * s, ink);
      }
      canvas.FillCircle(c, c + d, 11 * s, ink);
      canvas.FillCircle(c, c + d, 4.5 * s, Shade(FromHex(uBottom), look));
      break;
    case Glyph::kCross:
      canvas.Line(c - 9 * s, c + d - 9 * s, c + 9 * s, c + d + 9 * s, 5 * s, ink);
      canvas.Line(c + 9 * s, c + d - 9 * s, c - 9 * s, c + d + 9 * s, 5 * s, ink);
      break;
    case Glyph::kMedal: {
      const Rgb gold = look.bGrey ? Rgb{200, 200, 200} : FromHex(0xFFD23Cu);
      canvas.FillTriangle(c - 9 * s, c + d - 16 * s, c - 1 * s, c + d - 16 * s, c - 5 * s, c + d + 2 * s,
                          Shade(FromHex(0xD8443Au), look));
      canvas.FillTriangle(c + 1 * s, c + d - 16 * s, c + 9 * s, c + d - 16 * s, c + 5 * s, c + d + 2 * s,
                          Shade(FromHex(0x3A6AD8u), look));
      canvas.FillCircle(c, c + d + 6 * s, 10 * s, Shade(FromHex(0x9A6A10u), look));
      canvas.FillCircle(c, c + d + 6 * s, 8 * s, gold);
      canvas.FillCircle(c, c + d + 6 * s, 3 * s, Shade(FromHex(0xFFF3C0u), look));
      break;
    }
  }
  return canvas.Png(true);
}

// A button of the side column at the title's right: a small pill with its words, sized so that the column's
// buttons, 40 pixels apart, keep clear of each other.
std::vector<uint8_t> MakeSideButton(const char* pszWords, uint32_t uTop, uint32_t uBottom, int nFrame) {
  constexpr int w = 124, h = 36;
  CCanvas canvas(w, h);
  const Look look = LookOf(nFrame);
  const double d = look.fDrop;
  canvas.FillShape(0, 0, w, h, {0, 0, 0}, 0.35, RoundedRect(3, 4, w - 1, h - 1, 14));
  FillRoundedGradient(canvas, 1, 1 + d, w - 4, h - 5 + d, 14, Shade(FromHex(0xF3D9A0u), look),
                      Shade(FromHex(0x8A5A22u), look));
  FillRoundedGradient(canvas, 4, 4 + d, w - 7, h - 8 + d, 11, Shade(FromHex(uTop), look),
                      Shade(FromHex(uBottom), look));
  const double fSize = BoldFace().FitSize(pszWords, 14, w - 22);
  const Rgb ink = look.bGrey ? Rgb{215, 215, 215} : Rgb{255, 255, 255};
  GradientText(canvas, BoldFace(), pszWords, w / 2.0 + 1, h / 2.0 - 1 + d, fSize, {0, 0, 0}, {0, 0, 0}, 0.5);
  GradientText(canvas, BoldFace(), pszWords, w / 2.0 - 0.5, h / 2.0 - 2.5 + d, fSize, ink, ink);
  return canvas.Png(true);
}

// The maker's badge: a small star over its name on a dark plate.
std::vector<uint8_t> MakeMakerBadge(int nFrame) {
  constexpr int w = 150, h = 58;
  CCanvas canvas(w, h);
  const Look look = LookOf(nFrame);
  const double d = look.fDrop;
  canvas.FillShape(0, 0, w, h, {0, 0, 0}, 0.3, RoundedRect(4, 6, w - 2, h - 1, 14));
  FillRoundedGradient(canvas, 2, 2 + d, w - 5, h - 6 + d, 14, Shade(FromHex(0xCFC6B4u), look),
                      Shade(FromHex(0x7E7464u), look));
  FillRoundedGradient(canvas, 6, 6 + d, w - 9, h - 10 + d, 10, Shade(FromHex(0x2A2340u), look),
                      Shade(FromHex(0x171228u), look));
  const Rgb star = look.bGrey ? Rgb{200, 200, 200} : FromHex(0xFFC94Au);
  const double cx = 26, cy = h / 2.0 - 2 + d;
  for (int i = 0; i < 5; ++i) {
    const double a = -kPi / 2 + i * 2 * kPi / 5;
    const double b1 = a - kPi / 5, b2 = a + kPi / 5;
    canvas.FillTriangle(cx + 12 * std::cos(a), cy + 12 * std::sin(a), cx + 5 * std::cos(b1), cy + 5 * std::sin(b1),
                        cx + 5 * std::cos(b2), cy + 5 * std::sin(b2), star);
  }
  canvas.FillCircle(cx, cy, 5, star);
  const Rgb ink = look.bGrey ? Rgb{210, 210, 210} : Rgb{245, 240, 230};
  GradientText(canvas, BoldFace(), "MORVANE", 86, cy - 5, BoldFace().FitSize("MORVANE", 18, 96), ink, ink);
  GradientText(canvas, BoldFace(), "GAMES", 86, cy + 12, 11, star, star);
  return canvas.Png(true);
}

// The little sign that peeks out behind the maker's badge on the tablet and phone layouts: a board on a post
// saying "MORE GAMES"; the second frame, shown after each nod, has its lettering lit.
std::vector<uint8_t> MakeMoreGamesSign(int nFrame) {
  constexpr int w = 112, h = 76;
  CCanvas canvas(w, h);
  canvas.FillRect(52, 40, 60, h, FromHex(0x5A3A1Eu));
  FillRoundedGradient(canvas, 2, 4, w - 2, 46, 8, FromHex(0x9A6A3Au), FromHex(0x6B4424u));
  FillRoundedGradient(canvas, 6, 8, w - 6, 42, 5, FromHex(0xE8D2A6u), FromHex(0xCDB07Au));
  const Rgb ink = nFrame == 2 ? FromHex(0xC0392Bu) : FromHex(0x3E2410u);
  GradientText(canvas, BoldFace(), "MORE", w / 2.0, 18, 13, ink, ink);
  GradientText(canvas, BoldFace(), "GAMES", w / 2.0, 33, 13, ink, ink);
  return canvas.Png(true);
}

// ---- sounds

std::vector<uint8_t> Wav(const std::vector<double>& samples) {
  std::vector<uint8_t> out;
  auto put16 = [&](uint32_t n) {
    out.push_back(uint8_t(n & 0xFF));
    out.push_back(uint8_t((n >> 8) & 0xFF));
  };
  auto put32 = [&](uint32_t n) {
    put16(n & 0xFFFF);
    put16(n >> 16);
  };
  auto tag = [&](const char* psz) { out.insert(out.end(), psz, psz + 4); };
  const uint32_t nBytes = static_cast<uint32_t>(samples.size() * 2);
  tag("RIFF");
  put32(36 + nBytes);
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(1);
  put16(1);
  put32(kSoundRate);
  put32(kSoundRate * 2);
  put16(2);
  put16(16);
  tag("data");
  put32(nBytes);
  for (double s : samples)
    put16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32000))));
  return out;
}

// The logo's drop: a falling whistle that lands on a warm chord.
std::vector<uint8_t> MakeLogoIntro() {
  std::vector<double> samples(size_t(kSoundRate * 1.1));
  double fPhase = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    const double t = double(i) / kSoundRate;
    if (t < 0.55) {
      fPhase += 2 * kPi * (1400 - 1500 * t) / kSoundRate;
      samples[i] += 0.18 * std::sin(fPhase) * std::min(1.0, t * 60) * (1 - t / 0.55);
    } else {
      const double u = t - 0.55;
      for (double f : {261.63, 329.63, 392.0, 523.25})
        samples[i] += 0.12 * std::min(1.0, u * 300) * std::exp(-u * 4) * std::sin(2 * kPi * f * u);
    }
  }
  const size_t nFade = kSoundRate / 200;
  for (size_t i = 0; i < nFade; ++i)
    samples[samples.size() - 1 - i] *= double(i) / nFade;
  return Wav(samples);
}

// The sign's pop: a short bright pluck.
std::vector<uint8_t> MakeLogoPulse() {
  std::vector<double> samples(size_t(kSoundRate * 0.45));
  for (size_t i = 0; i < samples.size(); ++i) {
    const double t = double(i) / kSoundRate;
    const double a = std::min(1.0, t * 400);
    samples[i] = a * (0.35 * std::exp(-t * 9) * std::sin(2 * kPi * 784 * t) +
                      0.2 * std::exp(-t * 14) * std::sin(2 * kPi * 1568 * t) +
                      0.15 * std::exp(-t * 30) * std::sin(2 * kPi * 392 * t));
  }
  const size_t nFade = kSoundRate / 200;
  for (size_t i = 0; i < nFade; ++i)
    samples[samples.size() - 1 - i] *= double(i) / nFade;
  return Wav(samples);
}

// Two frames of a clear strip: frame 0 stays clean, frame 1 is what the game writes its line into.
void AddLineStrip(std::vector<GeneratedFile>& files, const char* pszName, int w, int h) {
  CCanvas canvas(w, h);
  const std::vector<uint8_t> png = canvas.Png(true);
  for (int nFrame = 0; nFrame <= 1; ++nFrame) {
    char szPath[96];
    std::snprintf(szPath, sizeof(szPath), "TITLE/IMAGES/%s/%s%03d.PNG", pszName, pszName, nFrame);
    files.push_back({szPath, png});
  }
}

}  // namespace

std::vector<GeneratedFile> MakeTitleImages() {
  std::vector<GeneratedFile> files;
  files.push_back({"TITLE/IMAGES/LOGO/LOGO001.PNG", MakeNameLogo()});
  files.push_back({"TITLE/IMAGES/LOGO/LOGO002.PNG", MakeTownSign()});
  files.push_back({"TITLE/IMAGES/COPYRIGHT/COPYRIGHT001.PNG", MakeCopyright()});
  files.push_back({"TITLE/IMAGES/LOGO2/SEAL001.PNG", MakeEditionSeal()});
  AddLineStrip(files, "VERSION", 460, 40);
  AddLineStrip(files, "USER", 560, 48);
  for (int nFrame = 1; nFrame <= 4; ++nFrame) {
    auto add = [&](const char* pszName, std::vector<uint8_t> png) {
      char szPath[96];
      std::snprintf(szPath, sizeof(szPath), "TITLE/IMAGES/BUTTONS/%s/%s%03d.PNG", pszName, pszName, nFrame);
      files.push_back({szPath, std::move(png)});
    };
    add("PLAY", MakeWordButton("PLAY", 0x5CC45Au, 0x22782Eu, nFrame));
    add("RESUME", MakeWordButton("RESUME", 0xF0A23Cu, 0xB0561Cu, nFrame));
    add("OPTIONS", MakeRoundButton(Glyph::kGear, 52, 0x4F8FD0u, 0x24527Eu, nFrame));
    add("EXIT", MakeRoundButton(Glyph::kCross, 52, 0xE0684Cu, 0x9E2A1Bu, nFrame));
    add("AWARDS", MakeRoundButton(Glyph::kMedal, 72, 0x8A5CC8u, 0x4A2A7Eu, nFrame));
    add("MORVANE", MakeMakerBadge(nFrame));
    add("TELLFRIEND", MakeSideButton("TELL A FRIEND", 0x3FA7B8u, 0x1E6270u, nFrame));
  }
  for (int nFrame = 1; nFrame <= 2; ++nFrame) {
    char szPath[96];
    std::snprintf(szPath, sizeof(szPath), "TITLE/IMAGES/MOREGAMES/SIGN/SIGN%03d.PNG", nFrame);
    files.push_back({szPath, MakeMoreGamesSign(nFrame)});
  }
  files.push_back({"TITLE/SOUNDS/LOGOINTRO.WAV", MakeLogoIntro()});
  files.push_back({"TITLE/SOUNDS/LOGOPULSE.WAV", MakeLogoPulse()});
  return files;
}

}  // namespace kivcontent
