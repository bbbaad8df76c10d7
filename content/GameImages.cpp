// The game's start-up pictures and short sounds: a town skyline at dusk behind the title, a blueprint behind
// the loading screen, coloured bursts for the bar, the bar's bank icon, particle stars, the replay button, and
// the short sounds whose replay the game limits.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "content/ContentCanvas.h"
#include "content/GameContent.h"
#include "platform/image/ImageFixtures.h"

namespace kivcontent {
namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr double kPi = std::numbers::pi;

// ---- the title's skyline

// One building of the row: its left edge, width, wall height and roof.
struct Building {
  int x, nWidth, nHeight;
  enum class Roof { Gable, Flat, Steeple } eRoof;
};

void DrawBuilding(CCanvas& canvas, const Building& b, int nBase, CRandom& random) {
  const Rgb wall = FromHex(b.eRoof == Building::Roof::Flat ? 0x2F2A4Au : 0x28243Fu);
  const Rgb roof = FromHex(0x1E1A30u);
  const Rgb lit = FromHex(0xFFD98Au);
  const int nTop = nBase - b.nHeight;
  canvas.FillRect(b.x, nTop, b.x + b.nWidth, nBase, wall);
  switch (b.eRoof) {
    case Building::Roof::Gable:
      canvas.FillTriangle(b.x - 6, nTop + 1, b.x + b.nWidth + 6, nTop + 1, b.x + b.nWidth / 2.0, nTop - b.nWidth * 0.45,
                          roof);
      break;
    case Building::Roof::Flat:
      canvas.FillRect(b.x - 3, nTop - 6, b.x + b.nWidth + 3, nTop, roof);
      break;
    case Building::Roof::Steeple:
      canvas.FillTriangle(b.x - 4, nTop + 1, b.x + b.nWidth + 4, nTop + 1, b.x + b.nWidth / 2.0, nTop - 120, roof);
      canvas.Line(b.x + b.nWidth / 2.0, nTop - 120, b.x + b.nWidth / 2.0, nTop - 140, 3, roof);
      canvas.Line(b.x + b.nWidth / 2.0 - 7, nTop - 132, b.x + b.nWidth / 2.0 + 7, nTop - 132, 3, roof);
      break;
  }
  // Windows on a grid, about half of them lit.
  for (int wy = nTop + 14; wy + 16 < nBase - 8; wy += 30) {
    for (int wx = b.x + 10; wx + 12 <= b.x + b.nWidth - 8; wx += 22) {
      if (random.Next(100) < 55) {
        canvas.FillRect(wx - 2, wy - 2, wx + 14, wy + 18, lit, 0.18);  // glow
        canvas.FillRect(wx, wy, wx + 12, wy + 16, lit);
      } else {
        canvas.FillRect(wx, wy, wx + 12, wy + 16, FromHex(0x1A1730u));
      }
    }
  }
}

std::vector<uint8_t> MakeTitleBackground() {
  CCanvas canvas(kScreenWidth, kScreenHeight);
  CRandom random(0x7E11Au);
  constexpr int kHorizon = 560;
  // Dusk: deep blue above, violet, then warm at the horizon.
  const Rgb top = FromHex(0x14204Au), middle = FromHex(0x4A3F7Eu), low = FromHex(0xE88A5Au);
  for (int y = 0; y < kHorizon; ++y) {
    const double t = double(y) / kHorizon;
    const Rgb c = t < 0.6 ? Mix(top, middle, t / 0.6) : Mix(middle, low, (t - 0.6) / 0.4);
    canvas.FillRect(0, y, kScreenWidth, y + 1, c);
  }
  for (int i = 0; i < 90; ++i) {
    const int x = random.Next(kScreenWidth);
    const int y = random.Next(260);
    canvas.FillCircle(x, y, 0.6 + random.Next(10) / 10.0, FromHex(0xFFF6E0u), 0.35 + (260 - y) / 520.0);
  }
  // The setting sun and its glow.
  for (int r = 150; r > 60; r -= 6)
    canvas.FillCircle(780, 505, r, FromHex(0xFFB86Au), 0.05);
  canvas.FillCircle(780, 505, 58, FromHex(0xFFD98Au));
  // Two ranges of hills, the nearer darker.
  auto hills = [&](int nBase, double fAmp, double fFreq, double fPhase, uint32_t uColour) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const double h =
          nBase - fAmp * (0.6 * std::sin(x * fFreq + fPhase) + 0.4 * std::sin(x * fFreq * 2.3 + fPhase * 1.7));
      canvas.FillShape(x, int(h) - 2, x + 1, kScreenHeight, FromHex(uColour), 1.0,
                       [h](double, double y) { return h - y; });
    }
  };
  hills(515, 26, 0.006, 1.0, 0x5A4D80u);
  hills(545, 22, 0.011, 2.4, 0x3C3764u);
  // The street's row of houses, shops, trees and the church.
  constexpr int kBase = 612;
  canvas.FillRect(0, 560, kScreenWidth, kBase, FromHex(0x2A2C44u));
  const Building aRow[] = {
      {-10, 90, 110, Building::Roof::Flat},  {92, 70, 70, Building::Roof::Gable},
      {176, 110, 150, Building::Roof::Flat}, {300, 64, 64, Building::Roof::Gable},
      {372, 80, 90, Building::Roof::Gable},  {470, 56, 130, Building::Roof::Steeple},
      {540, 120, 120, Building::Roof::Flat}, {676, 72, 76, Building::Roof::Gable},
      {760, 96, 176, Building::Roof::Flat},  {870, 68, 66, Building::Roof::Gable},
      {950, 90, 100, Building::Roof::Gable},
  };
  for (const Building& b : aRow)
    DrawBuilding(canvas, b, kBase, random);
  for (int x : {84, 290, 458, 664, 860, 942}) {
    canvas.FillRect(x - 3, kBase - 30, x + 3, kBase, FromHex(0x231C18u));
    canvas.FillCircle(x, kBase - 44, 20, FromHex(0x1F3A2Cu));
    canvas.FillCircle(x - 9, kBase - 36, 13, FromHex(0x24452Fu));
  }
  // The street with its lamps and a dashed middle line.
  canvas.FillRect(0, kBase, kScreenWidth, kScreenHeight, FromHex(0x26302Au));
  canvas.FillRect(0, kBase + 28, kScreenWidth, kBase + 108, FromHex(0x34343Fu));
  for (int x = 10; x < kScreenWidth; x += 80)
    canvas.FillRect(x, kBase + 66, x + 40, kBase + 70, FromHex(0xC9B98Au));
  for (int x = 40; x < kScreenWidth; x += 160) {
    canvas.Line(x, kBase + 28, x, kBase - 40, 4, FromHex(0x1A1A22u));
    for (int r = 16; r > 6; r -= 3)
      canvas.FillCircle(x, kBase - 44, r, FromHex(0xFFC870u), 0.12);
    canvas.FillCircle(x, kBase - 44, 6, FromHex(0xFFE9B0u));
  }
  return canvas.Png(false);
}

// ---- the bar's bursts and the replay button

// A burst of rays round a clear middle: it flashes over a number (the appeal, a tab's header), which stays
// readable through the middle.
std::vector<uint8_t> MakeSplash(uint32_t uColour, uint32_t uRim) {
  constexpr int kSize = 128;
  constexpr int kPoints = 12;
  constexpr double kHole = 32;
  CCanvas canvas(kSize, kSize);
  const double c = kSize / 2.0;
  auto rays = [&](double fOuter, double fWidth, const Rgb& colour) {
    for (int i = 0; i < kPoints; ++i) {
      const double a0 = 2 * kPi * i / kPoints;
      const double ux = std::cos(a0), uy = std::sin(a0);
      const double a1 = a0 + kPi / 2;
      const double bx = kHole * ux, by = kHole * uy;
      canvas.FillTriangle(bx + c + fWidth * std::cos(a1), by + c + fWidth * std::sin(a1),
                          bx + c - fWidth * std::cos(a1), by + c - fWidth * std::sin(a1), c + fOuter * ux,
                          c + fOuter * uy, colour);
    }
  };
  rays(62, 8, FromHex(uRim));
  rays(56, 5.5, FromHex(uColour));
  // A thin bright ring where the rays start.
  canvas.FillShape(0, 0, kSize, kSize, Mix(FromHex(uColour), FromHex(0xFFFFFFu), 0.6), 0.9,
                   [&](double x, double y) { return std::abs(std::hypot(x - c, y - c) - (kHole + 1)) - 1.5; });
  return canvas.Png(true);
}

// The bar's bank icon: a columned hall under a pediment, with a gold coin on its front.
std::vector<uint8_t> MakeBankIcon() {
  constexpr int kSize = 64;
  CCanvas canvas(kSize, kSize);
  const Rgb stone = FromHex(0xE8E2D0u), shade = FromHex(0x8C8470u), gold = FromHex(0xF2C230u);
  canvas.FillTriangle(4, 22, 60, 22, 32, 4, shade);
  canvas.FillTriangle(8, 20, 56, 20, 32, 7, stone);
  canvas.FillRect(6, 22, 58, 27, shade);
  for (int x : {11, 22, 36, 47})
    canvas.FillRect(x, 27, x + 6, 51, stone);
  canvas.FillRect(4, 51, 60, 55, shade);
  canvas.FillRect(2, 55, 62, 60, stone);
  canvas.FillCircle(32, 15, 5, gold);
  canvas.FillRect(31, 12, 33, 18, shade);
  return canvas.Png(true);
}

// A five-pointed particle star in a colour, with a rim and a light centre.
std::vector<uint8_t> MakeBigStar(uint32_t uColour, uint32_t uRim) {
  constexpr int kSize = 48;
  CCanvas canvas(kSize, kSize);
  const double c = kSize / 2.0;
  auto star = [&](double fOuter, double fInner, const Rgb& colour) {
    for (int i = 0; i < 5; ++i) {
      const double a0 = 2 * kPi * i / 5 - kPi / 2;
      for (double fSide : {-1.0, 1.0}) {
        const double a1 = a0 + fSide * kPi / 5;
        canvas.FillTriangle(c, c, c + fOuter * std::cos(a0), c + fOuter * std::sin(a0), c + fInner * std::cos(a1),
                            c + fInner * std::sin(a1), colour);
      }
    }
  };
  star(23, 10, FromHex(uRim));
  star(19, 8, FromHex(uColour));
  canvas.FillCircle(c, c, 5, Mix(FromHex(uColour), FromHex(0xFFFFFFu), 0.7));
  return canvas.Png(true);
}

// Frames: 1 normal, 2 pressed, 3 inert, 4 hovered.
std::vector<uint8_t> MakeReplayButton(int nFrame) {
  constexpr int kSize = 48;
  CCanvas canvas(kSize, kSize);
  const uint32_t aFace[] = {0x2D8FD0u, 0x1F6A9Cu, 0x8A8F96u, 0x52B0EEu};
  const double fShift = nFrame == 2 ? 1.0 : 0.0;
  const double c = kSize / 2.0 + fShift;
  canvas.FillCircle(c, c, 22, FromHex(0x10243Au));
  canvas.FillCircle(c, c, 20, FromHex(aFace[nFrame - 1]));
  // A circular arrow: an arc of round-ended segments and a head at its end.
  const Rgb white = FromHex(nFrame == 3 ? 0xD8DADCu : 0xFFFFFFu);
  const double r = 10;
  double px = c + r * std::cos(kPi * 0.25), py = c + r * std::sin(kPi * 0.25);
  for (int i = 1; i <= 24; ++i) {
    const double a = kPi * 0.25 + i * (kPi * 1.5) / 24;
    const double x = c + r * std::cos(a), y = c + r * std::sin(a);
    canvas.Line(px, py, x, y, 3.5, white);
    px = x;
    py = y;
  }
  // The head points along the arc's direction at its end (angle 7/4 pi).
  const double a = kPi * 1.75;
  const double tx = -std::sin(a), ty = std::cos(a);
  const double nx = std::cos(a), ny = std::sin(a);
  canvas.FillTriangle(px + nx * 6, py + ny * 6, px - nx * 6, py - ny * 6, px + tx * 7, py + ty * 7, white);
  return canvas.Png(true);
}

// ---- short sounds

constexpr int kSoundRate = 22050;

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
  put16(1);  // PCM
  put16(1);  // mono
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

// Partials (frequency, level) that start at a time and die away; the sum of every note.
struct Note {
  double fStart;  // seconds
  double fFrequency;
  double fLevel;
  double fDecay;  // per second
};

std::vector<uint8_t> Notes(double fSeconds, const std::vector<Note>& notes) {
  std::vector<double> samples(static_cast<size_t>(fSeconds * kSoundRate));
  for (const Note& note : notes) {
    for (size_t i = static_cast<size_t>(note.fStart * kSoundRate); i < samples.size(); ++i) {
      const double t = double(i) / kSoundRate - note.fStart;
      const double fAttack = std::min(1.0, t * 400);  // 2.5 ms, so no click
      samples[i] += note.fLevel * fAttack * std::exp(-note.fDecay * t) * std::sin(2 * kPi * note.fFrequency * t);
    }
  }
  // The last milliseconds fade out, so a sound never ends on a step.
  const size_t nFade = std::min<size_t>(samples.size(), kSoundRate / 200);
  for (size_t i = 0; i < nFade; ++i)
    samples[samples.size() - 1 - i] *= double(i) / nFade;
  return Wav(samples);
}

std::vector<uint8_t> MakeTick() {
  std::vector<double> samples(kSoundRate / 50);
  CRandom random(0x71C4u);
  for (size_t i = 0; i < samples.size(); ++i) {
    const double t = double(i) / kSoundRate;
    const double fNoise = random.Next(2001) / 1000.0 - 1.0;
    samples[i] = std::exp(-t * 400) * (0.5 * fNoise + 0.5 * std::sin(2 * kPi * 3200 * t)) * 0.7;
  }
  return Wav(samples);
}

// A soft pop: a falling sine with a breath of noise, for a slider let go.
std::vector<uint8_t> MakePop() {
  std::vector<double> samples(kSoundRate / 12);
  CRandom random(0x90Fu);
  for (size_t i = 0; i < samples.size(); ++i) {
    const double t = double(i) / kSoundRate;
    const double fNoise = random.Next(2001) / 1000.0 - 1.0;
    const double fPhase = 2 * kPi * (900 * t - 3000 * t * t);
    samples[i] = std::exp(-t * 45) * (0.85 * std::sin(fPhase) + 0.1 * fNoise * std::exp(-t * 300)) * 0.6;
  }
  return Wav(samples);
}

std::vector<GeneratedFile> MakeSplashes() {
  struct Colour {
    const char* pszName;
    uint32_t uFace, uRim;
  };
  const Colour aColours[] = {
      {"BLUE", 0x3C8DFFu, 0x1B4C9Au}, {"GREEN", 0x43C463u, 0x1E6E33u}, {"PURPLE", 0xA45CE0u, 0x5A2A86u},
      {"RED", 0xE6484Bu, 0x86202Au},  {"WHITE", 0xF4F4F4u, 0x8E949Cu}, {"YELLOW", 0xFFD23Cu, 0x9A7414u},
  };
  std::vector<GeneratedFile> files;
  for (const Colour& colour : aColours)
    files.push_back({std::string("GAME/IMAGES/BAR/SPLASH/") + colour.pszName + "/" + colour.pszName + "001.PNG",
                     MakeSplash(colour.uFace, colour.uRim)});
  return files;
}

}  // namespace

std::vector<GeneratedFile> MakeGameImagesAndSounds() {
  std::vector<GeneratedFile> files = {
      {"TITLE/SCREENS/TITLE.PNG", MakeTitleBackground()},
      // The six sounds the game keeps from repeating too fast.
      {"GAME/SOUNDS/A/SHORT/SOUND.WAV", Notes(0.06, {{0, 1320, 0.5, 60}})},
      {"GAME/SOUNDS/TICK.WAV", MakeTick()},
      {"GAME/SOUNDS/POP.WAV", MakePop()},
      {"GAME/SOUNDS/BAR/GOALCHECK.WAV", Notes(0.4, {{0, 1046.5, 0.45, 9}, {0.09, 1568, 0.45, 8}})},
      {"GAME/SOUNDS/BAR/GOALUNCHECK.WAV", Notes(0.4, {{0, 784, 0.45, 9}, {0.09, 523.25, 0.45, 8}})},
      {"GAME/SOUNDS/HOUSE/COLLECTRENT1.WAV", Notes(0.3, {{0, 2637, 0.4, 14}, {0, 3951, 0.25, 18}, {0, 5274, 0.1, 25}})},
      {"GAME/SOUNDS/HOUSE/COLLECTRENT2.WAV",
       Notes(0.35, {{0, 2960, 0.35, 16}, {0, 4435, 0.2, 20}, {0.07, 3520, 0.35, 14}, {0.07, 5274, 0.2, 20}})},
  };
  for (int nFrame = 1; nFrame <= 4; ++nFrame) {
    char szPath[64];
    std::snprintf(szPath, sizeof(szPath), "PLAY/IMAGES/BUTTONS/REPLAY/REPLAY%03d.PNG", nFrame);
    files.push_back({szPath, MakeReplayButton(nFrame)});
  }
  for (GeneratedFile& file : MakeSplashes())
    files.push_back(std::move(file));
  files.push_back({"GAME/IMAGES/BAR/ICONS/BANK/BANK001.PNG", MakeBankIcon()});
  // Gold, white and rose stars for the splashes.
  const uint32_t aStars[3][2] = {{0xFFD23Cu, 0x9A6A10u}, {0xFFFFFFu, 0x8E9CB0u}, {0xFF8FB8u, 0xA03A64u}};
  for (int i = 0; i < 3; ++i) {
    char szPath[80];
    std::snprintf(szPath, sizeof(szPath), "GAME/IMAGES/PARTICLES/STARS/BIGSTAR%02d/FRAME001.PNG", i + 1);
    files.push_back({szPath, MakeBigStar(aStars[i][0], aStars[i][1])});
  }
  return files;
}

}  // namespace kivcontent
