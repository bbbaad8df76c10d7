// The start-up screens' pictures and sounds: the loading background and its phase labels (pre archive), and the
// studio logo of Quillmoss Games with its bouncing ball, spinning star, web address, drum roll and cymbal
// (common archive).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "content/ContentCanvas.h"
#include "content/ContentText.h"
#include "content/GameContent.h"
#include "content/GameSounds.h"

namespace kivcontent {
namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr double kPi = std::numbers::pi;

// ---- text

CTextFace& SerifFace() {
  static CTextFace face("DejaVuSerif-Bold.ttf");
  return face;
}

// Text with a soft dark shadow under it, readable on any ground.
void ShadowText(CCanvas& canvas, CTextFace& face, const std::string& sText, double cx, double cy, double fSize,
                const Rgb& colour, double fShadow = 2) {
  face.Draw(canvas, sText, cx + fShadow * 0.5, cy + fShadow, fSize, {0, 0, 0}, 0.6);
  face.Draw(canvas, sText, cx, cy, fSize, colour);
}

std::string Frame(const char* pszFolder, const char* pszStem, int nFrame) {
  char szName[128];
  std::snprintf(szName, sizeof(szName), "%s/%s%03d.PNG", pszFolder, pszStem, nFrame);
  return szName;
}

// ---- the loading screen: a town at dusk, the name and the bar's trough

// The bar the game fills: its trough frames (327,632)-(696,635) with a little room around it.
constexpr int kTroughLeft = 321, kTroughTop = 627, kTroughRight = 703, kTroughBottom = 641;

void DrawDuskTown(CCanvas& canvas, uint32_t uSeed) {
  const Rgb top = FromHex(0x1B2450u), mid = FromHex(0x6A4A8Cu), low = FromHex(0xF0A868u);
  for (int y = 0; y < kScreenHeight; ++y) {
    const double t = double(y) / 520.0;
    const Rgb c = t < 0.6 ? Mix(top, mid, t / 0.6) : Mix(mid, low, (t - 0.6) / 0.4);
    canvas.FillRect(0, y, kScreenWidth, y + 1, c);
  }
  CRandom random(uSeed);
  for (int i = 0; i < 70; ++i) {
    // Drawn last argument first, as the shipped pictures were made: one order whatever the compiler.
    const double fAlpha = 0.5 + random.Next(50) / 100.0;
    const double r = 0.8 + random.Next(10) / 10.0;
    const int y = random.Next(260);
    const int x = random.Next(kScreenWidth);
    canvas.FillCircle(x, y, r, FromHex(0xFFF6D8u), fAlpha);
  }
  canvas.FillCircle(830, 120, 34, FromHex(0xFFF2C8u));
  canvas.FillCircle(846, 108, 30, Mix(top, mid, 0.25));
  // Rows of houses, far (pale) to near (dark), each with a roof and a few lit windows.
  struct Row {
    int nBase, nMinH, nMaxH;
    uint32_t uColour;
  };
  const Row rows[] = {{520, 40, 80, 0x4A3A6Cu}, {600, 60, 110, 0x2E2748u}, {768, 90, 150, 0x1A1630u}};
  for (const Row& row : rows) {
    // The row stands on a ground of its own colour, so no sky shows between the houses in front.
    canvas.FillRect(0, row.nBase, kScreenWidth, kScreenHeight, FromHex(row.uColour));
    int x = -random.Next(40);
    while (x < kScreenWidth) {
      const int w = 70 + random.Next(60);
      const int h = row.nMinH + random.Next(row.nMaxH - row.nMinH);
      const int top_y = row.nBase - h;
      const Rgb wall = FromHex(row.uColour);
      canvas.FillRect(x, top_y, x + w - 6, row.nBase, wall);
      canvas.FillTriangle(x - 6, top_y + 1, x + w, top_y + 1, x + (w - 6) / 2.0, top_y - 30 - random.Next(16), wall);
      for (int wy = top_y + 14; wy < row.nBase - 24; wy += 26)
        for (int wx = x + 10; wx < x + w - 24; wx += 22)
          if (random.Next(3) == 0)
            canvas.FillRect(wx, wy, wx + 10, wy + 12, FromHex(0xFFD37Au), 0.85);
      x += w + random.Next(14);
    }
  }
}

std::vector<uint8_t> MakeLoadingBackground() {
  CCanvas canvas(kScreenWidth, kScreenHeight);
  DrawDuskTown(canvas, 1962);
  // The name, large, over the sky.
  ShadowText(canvas, SerifFace(), "Vellacor", 512, 250, 130, FromHex(0xFFF0D0u), 4);
  ShadowText(canvas, BoldFace(), "BUILD A TOWN, ONE HOUSE AT A TIME", 512, 350, 22, FromHex(0xF6E2FFu));
  // A dark panel under the labels and the bar, so both read over the houses.
  canvas.FillShape(262, 540, 762, 700, FromHex(0x0E0C1Cu), 0.72, [](double x, double y) {
    const double dx = std::max({272.0 - x, x - 752.0, 0.0}), dy = std::max({550.0 - y, y - 690.0, 0.0});
    return std::hypot(dx, dy) - 10;
  });
  // The trough: a light rim and a dark inside the bar fills from left to right.
  canvas.FillRect(kTroughLeft - 2, kTroughTop - 2, kTroughRight + 2, kTroughBottom + 2, FromHex(0xD8CCE8u));
  canvas.FillRect(kTroughLeft, kTroughTop, kTroughRight, kTroughBottom, FromHex(0x23203Au));
  return canvas.Png(false);
}

// The labels by frame: 0 the note under the bar while an update is fetched, 1 starting, 2 checking for an
// update, 3 downloading it, 4 loading the game.
const char* const kLoadingLabels[] = {"Press Esc to skip the update", "Starting...", "Checking for updates...",
                                      "Downloading update...", "Loading..."};
constexpr int kLabelWidth = 460, kLabelHeight = 70, kNoteHeight = 40;

std::vector<uint8_t> MakeLoadingLabel(int nFrame) {
  const bool bNote = nFrame == 0;
  CCanvas canvas(kLabelWidth, bNote ? kNoteHeight : kLabelHeight);
  if (bNote)
    ShadowText(canvas, BoldFace(), kLoadingLabels[nFrame], kLabelWidth / 2.0, kNoteHeight / 2.0, 18, FromHex(0xD8D0E8u),
               1.5);
  else
    ShadowText(canvas, BoldFace(), kLoadingLabels[nFrame], kLabelWidth / 2.0, kLabelHeight / 2.0 + 4, 34,
               FromHex(0xFFFFFFu), 2.5);
  return canvas.Png(true);
}

// ---- the studio logo

const Rgb kLogoInk = FromHex(0x2F5E3Au);    // moss green
const Rgb kLogoPaper = FromHex(0xFBF3E2u);  // warm paper
const Rgb kBallRed = FromHex(0xE0483Cu);
const Rgb kStarGold = FromHex(0xF7C531u);

std::vector<uint8_t> MakeLogoBackground() {
  CCanvas canvas(kScreenWidth, kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y)
    canvas.FillRect(0, y, kScreenWidth, y + 1, Mix(kLogoPaper, FromHex(0xEBDDBFu), double(y) / kScreenHeight));
  // A quill standing in a mossy hill: the studio's mark, under its name. The ball bounces to its right and
  // the star turns over its left.
  canvas.FillShape(0, 420, kScreenWidth, 521, FromHex(0x7FA35Au), 1.0, [](double x, double y) {
    const double fTop = 520 - 68 * std::exp(-std::pow((x - 512) / 170.0, 2));
    return std::max(fTop - y, y - 520.0);
  });
  canvas.FillShape(420, 330, 560, 470, FromHex(0xE4EED8u), 1.0, [](double x, double y) {
    // The feather: an ellipse along the quill, leaning right.
    const double ux = (x - 497) * 0.5 + (y - 402) * -0.866, uy = (x - 497) * 0.866 + (y - 402) * 0.5;
    return std::hypot(ux / 62.0, uy / 17.0) * 17.0 - 17.0;
  });
  canvas.Line(450, 484, 532, 342, 4, kLogoInk);
  ShadowText(canvas, SerifFace(), "Quillmoss", 512, 580, 96, kLogoInk, 3);
  ShadowText(canvas, BoldFace(), "G  A  M  E  S", 512, 650, 30, FromHex(0x8A5A2Bu), 1.5);
  return canvas.Png(false);
}

// The ball: frame 5 at rest, 1-4 the poses of its bounce (squashed on the ground, stretched in the air).
std::vector<uint8_t> MakeBall(int nFrame) {
  constexpr int kSize = 140;
  CCanvas canvas(kSize, kSize);
  struct Pose {
    double fLift, fSquash;
  };
  const Pose poses[] = {{0, 1.0}, {0, 1.3}, {22, 0.92}, {44, 0.85}, {12, 1.0}, {0, 1.0}};
  const Pose& pose = poses[std::clamp(nFrame, 0, 5)];
  const double r = 34, rx = r * pose.fSquash, ry = r / pose.fSquash;
  const double cx = kSize / 2.0, cy = kSize - 12 - ry - pose.fLift;
  // Its shadow on the ground shrinks as it rises.
  const double fShadow = 1.0 - pose.fLift / 70.0;
  canvas.FillShape(0, kSize - 20, kSize, kSize, {0, 0, 0}, 0.25 * fShadow, [&](double x, double y) {
    return std::hypot((x - cx) / (rx * fShadow), (y - (kSize - 11)) / 5.0) * 5.0 - 5.0;
  });
  canvas.FillShape(0, 0, kSize, kSize, kBallRed, 1.0,
                   [&](double x, double y) { return std::hypot((x - cx) / rx, (y - cy) / ry) * r - r; });
  // A band and a shine, so the turn shows.
  canvas.FillShape(0, 0, kSize, kSize, FromHex(0xFFF3E0u), 1.0, [&](double x, double y) {
    const double d = std::hypot((x - cx) / rx, (y - cy) / ry) * r - r;
    const double band = std::abs((y - cy) + 0.35 * (x - cx) * (nFrame % 2 == 0 ? 1 : -1)) - 5;
    return std::max(d, band);
  });
  canvas.FillCircle(cx - rx * 0.4, cy - ry * 0.45, r * 0.18, FromHex(0xFFFFFFu), 0.7);
  return canvas.Png(true);
}

// The star at four turns of a fifth of its points, so stepping frames 2, 1, 3, 0 spins it.
std::vector<uint8_t> MakeStar(int nFrame) {
  constexpr int kSize = 150;
  CCanvas canvas(kSize, kSize);
  const double c = kSize / 2.0, fTurn = nFrame * (2 * kPi / 5) / 4;
  auto points = [&](double fOuter, double fInner, const Rgb& colour) {
    for (int i = 0; i < 5; ++i) {
      const double a0 = fTurn + i * 2 * kPi / 5 - kPi / 2;
      const double a1 = a0 + kPi / 5, am = a0 - kPi / 5;
      canvas.FillTriangle(c, c, c + fOuter * std::cos(a0), c + fOuter * std::sin(a0), c + fInner * std::cos(a1),
                          c + fInner * std::sin(a1), colour);
      canvas.FillTriangle(c, c, c + fOuter * std::cos(a0), c + fOuter * std::sin(a0), c + fInner * std::cos(am),
                          c + fInner * std::sin(am), colour);
    }
  };
  points(68, 30, FromHex(0xB7861Au));
  points(60, 25, kStarGold);
  canvas.FillCircle(c - 10, c - 12, 8, FromHex(0xFFF7CCu), 0.8);
  return canvas.Png(true);
}

// The web address types itself out, a few letters a frame. The screen centres its picture on the hill's foot,
// where the hill and the name leave no room: the address stands at the picture's foot, so that it lands on the
// clear paper under "GAMES".
constexpr const char* kStudioUrl = "www.quillmoss.example";
constexpr int kUrlFrames = 8;
constexpr int kUrlWidth = 420, kUrlHeight = 420;
constexpr double kUrlCentreY = 516, kUrlTextY = 704;

std::vector<uint8_t> MakeUrl(int nFrame) {
  CCanvas canvas(kUrlWidth, kUrlHeight);
  const std::string sText = kStudioUrl;
  const size_t nShown = std::min(sText.size(), (sText.size() * nFrame + kUrlFrames - 1) / kUrlFrames);
  std::string sPart = sText.substr(0, nShown);
  sPart.resize(sText.size(), ' ');
  // Laid out as the whole address, so that the letters stay where they are as more appear.
  const double fLeft = kUrlWidth / 2.0 - BoldFace().Width(sText, 24) / 2;
  const double fY = kUrlTextY - (kUrlCentreY - kUrlHeight / 2.0);
  BoldFace().Draw(canvas, sPart, fLeft + BoldFace().Width(sPart, 24) / 2, fY, 24, FromHex(0x8A5A2Bu));
  return canvas.Png(true);
}

// ---- the logo's sounds

constexpr long kRate = 22050;

class CNoise {
public:
  explicit CNoise(uint32_t uSeed) : m_uState(uSeed) {}
  double Next() {
    m_uState = m_uState * 214013u + 2531011u;
    return static_cast<double>((m_uState >> 16) & 0x7FFF) / 16383.5 - 1.0;
  }

private:
  uint32_t m_uState;
};

// A drum hit at t: a falling low thump under a short burst of noise.
void AddDrum(std::vector<float>& out, double t, double fLevel, double fPitch, uint32_t uSeed) {
  CNoise noise(uSeed);
  const size_t n0 = static_cast<size_t>(t * kRate);
  double fPhase = 0, fLow = 0;
  for (size_t i = 0; i < static_cast<size_t>(0.35 * kRate) && n0 + i < out.size(); ++i) {
    const double s = double(i) / kRate;
    fPhase += (fPitch * (1 + 1.5 * std::exp(-s * 30))) / kRate;
    fLow += 0.25 * (noise.Next() - fLow);
    const double v = std::sin(2 * kPi * fPhase) * std::exp(-s * 9) + 0.5 * fLow * std::exp(-s * 35);
    out[n0 + i] += static_cast<float>(fLevel * v * std::min(1.0, s * 2000));
  }
}

std::vector<uint8_t> MakeDrumRoll() {
  std::vector<float> samples(static_cast<size_t>(1.4 * kRate), 0.0f);
  // A roll that gathers speed and loudness, then one big hit as the ball lands.
  double t = 0;
  for (int i = 0; t < 0.95; ++i) {
    AddDrum(samples, t, 0.25 + 0.35 * t, 180 + (i % 2) * 20, 100 + i);
    t += 0.09 - 0.05 * t;
  }
  AddDrum(samples, 1.0, 0.9, 70, 7);
  for (float& s : samples)
    s = std::clamp(s, -0.98f, 0.98f);
  return EncodeOggVorbis(samples, kRate);
}

std::vector<uint8_t> MakeCymbal() {
  std::vector<float> samples(static_cast<size_t>(2.2 * kRate), 0.0f);
  CNoise noise(4242);
  double fPrev = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    const double s = double(i) / kRate;
    const double w = noise.Next();
    const double fHigh = w - fPrev;  // the hiss of a cymbal: noise with its lows taken out
    fPrev = w;
    const double fShimmer = 0.3 * std::sin(2 * kPi * 5200 * s) * std::sin(2 * kPi * 7.3 * s);
    samples[i] = static_cast<float>(0.55 * (fHigh + fShimmer * 0.3) * std::exp(-s * 2.2) * std::min(1.0, s * 3000));
  }
  return EncodeOggVorbis(samples, kRate);
}

}  // namespace

std::vector<GeneratedFile> MakePreImages() {
  std::vector<GeneratedFile> files;
  files.push_back({"LOADING/SCREENS/LOADING.PNG", MakeLoadingBackground()});
  for (int nFrame = 0; nFrame <= 4; ++nFrame)
    files.push_back({Frame("LOADING/IMAGES/LABELS", "LABELS", nFrame), MakeLoadingLabel(nFrame)});
  return files;
}

std::vector<GeneratedFile> MakeLogoImagesAndSounds() {
  std::vector<GeneratedFile> files;
  files.push_back({"LOGO/SCREENS/LOGO.PNG", MakeLogoBackground()});
  for (int nFrame = 1; nFrame <= 5; ++nFrame)
    files.push_back({Frame("LOGO/IMAGES/BALL", "BALL", nFrame), MakeBall(nFrame)});
  for (int nFrame = 0; nFrame <= 3; ++nFrame)
    files.push_back({Frame("LOGO/IMAGES/STAR", "STAR", nFrame), MakeStar(nFrame)});
  for (int nFrame = 1; nFrame <= kUrlFrames; ++nFrame)
    files.push_back({Frame("LOGO/IMAGES/URL", "URL", nFrame), MakeUrl(nFrame)});
  files.push_back({"LOGO/SOUNDS/DRUMS.OGG", MakeDrumRoll()});
  files.push_back({"LOGO/SOUNDS/SYMBAL.OGG", MakeCymbal()});
  return files;
}

}  // namespace kivcontent
