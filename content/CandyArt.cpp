// The scenery animations' pictures and sounds: twinkling stars, a drifting cloud, a flapping bird, the title's
// sparkle and balloon, and three bursts of birdsong.
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "content/ContentCanvas.h"
#include "content/GameContent.h"
#include "content/GameSounds.h"

namespace kivcontent {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr long kRate = 22050;

// A four-pointed sparkle: a soft glow, two crossed spikes and a bright core; fSize is the spikes' half length.
void DrawSparkle(CCanvas& canvas, double cx, double cy, double fSize, const Rgb& glow, const Rgb& core) {
  // The glow disc sits under the spikes and core, so everything drawn after it covers it; its 0.35
  // is passed as the opacity argument.
  canvas.FillCircle(cx, cy, fSize * 0.55, glow, 0.35);
  // Each spike's base half-width is 16% of fSize, but never under one pixel, so the smallest
  // twinkle frames keep visible spikes.
  const double w = std::max(1.0, fSize * 0.16);
  // Each spike is a triangle with its tip fSize out along (dx, dy) and its base across the centre
  // at right angles, by swapping dx and dy.
  for (const auto& [dx, dy] : {std::pair{1.0, 0.0}, {-1.0, 0.0}, {0.0, 1.0}, {0.0, -1.0}})
    canvas.FillTriangle(cx + dx * fSize, cy + dy * fSize, cx + dy * w, cy + dx * w, cx - dy * w, cy - dx * w, glow);
  canvas.FillCircle(cx, cy, std::max(1.0, fSize * 0.2), core);
}

// A five-pointed star, turned by fTurn radians.
void DrawStar(CCanvas& canvas, double cx, double cy, double fOuter, double fTurn, const Rgb& fill, const Rgb& rim) {
  double ax[10], ay[10];
  // Ten points alternate outer and inner radius (0.45 of outer), 36 degrees apart, starting
  // straight up when fTurn is zero.
  for (int i = 0; i < 10; ++i) {
    const double r = i % 2 == 0 ? fOuter : fOuter * 0.45;
    const double a = fTurn - kPi / 2 + i * kPi / 5;
    ax[i] = cx + r * std::cos(a);
    ay[i] = cy + r * std::sin(a);
  }
  // The rim is filled as a full-size fan of ten triangles from the centre, then the fill colour is
  // drawn over it scaled to 0.78, leaving a rim band around the edge.
  for (int pass = 0; pass < 2; ++pass) {
    const double fScale = pass == 0 ? 1.0 : 0.78;
    const Rgb& c = pass == 0 ? rim : fill;
    for (int i = 0; i < 10; ++i) {
      const int j = (i + 1) % 10;
      canvas.FillTriangle(cx, cy, cx + (ax[i] - cx) * fScale, cy + (ay[i] - cy) * fScale, cx + (ax[j] - cx) * fScale,
                          cy + (ay[j] - cy) * fScale, c);
    }
  }
}

void Add(std::vector<GeneratedFile>& files, const char* pszSet, int nFrame, const CCanvas& canvas) {
  char szPath[96];
  // The frame number is zero-padded to three digits: set "STAR01", frame 2 gives
  // GAME/IMAGES/CANDY/STAR01/FRAME002.PNG.
  std::snprintf(szPath, sizeof(szPath), "GAME/IMAGES/CANDY/%s/FRAME%03d.PNG", pszSet, nFrame);
  files.push_back({szPath, canvas.Png(true)});
}

// The star sets twinkle through four sizes: small, growing, full, fading.
constexpr double kTwinkle[4] = {0.45, 0.75, 1.0, 0.7};

void AddStars(std::vector<GeneratedFile>& files) {
  // Each of the four frames writes one image into each of three sets, so every set gets frames 0
  // to 3.
  for (int f = 0; f < 4; ++f) {
    CCanvas sparkle(24, 24);
    DrawSparkle(sparkle, 12, 12, 11 * kTwinkle[f], FromHex(0xFFF6C8u), FromHex(0xFFFFFFu));
    Add(files, "STAR01", f, sparkle);

    CCanvas star(24, 24);
    // The star's radius stays between 8.19 (0.6 + 0.4 × 0.45 = 0.78 of 10.5) and 10.5, and it
    // turns by pi/20 per frame.
    DrawStar(star, 12, 12, 10.5 * (0.6 + 0.4 * kTwinkle[f]), f * kPi / 20, FromHex(0xFFD94Au), FromHex(0xB8860Bu));
    star.FillCircle(10, 9, 2.2 * kTwinkle[f], FromHex(0xFFFFFFu), 0.8);
    Add(files, "STAR02", f, star);

    CCanvas title(32, 32);
    DrawSparkle(title, 16, 16, 15 * kTwinkle[f], FromHex(0xFFC8EEu), FromHex(0xFFFFFFu));
    Add(files, "TITLE/SPARKLE", f, title);
  }
}

// A white cumulus with a grey-blue belly, soft at the edges.
void AddCloud(std::vector<GeneratedFile>& files) {
  CCanvas cloud(160, 80);
  const Rgb belly = FromHex(0xC9D6E6u);
  const Rgb white = FromHex(0xFFFFFFu);
  struct Puff {
    double x, y, r;
  };
  const Puff kPuffs[] = {{34, 52, 20}, {62, 38, 27}, {96, 34, 30}, {126, 50, 22},
                         {80, 56, 22}, {50, 58, 16}, {112, 60, 16}};
  // Three passes over the same puffs: a belly shifted down 3, a slightly smaller body shifted up 1
  // that leaves the belly showing underneath, then an up-left highlight; the order sets which
  // layer shows.
  for (const Puff& p : kPuffs)
    cloud.FillCircle(p.x, p.y + 3, p.r, belly);
  for (const Puff& p : kPuffs)
    cloud.FillCircle(p.x, p.y - 1, p.r - 2.5, Mix(white, belly, 0.15));
  for (const Puff& p : kPuffs)
    cloud.FillCircle(p.x - p.r * 0.25, p.y - p.r * 0.3, p.r * 0.45, white, 0.7);
  Add(files, "CLOUD01", 0, cloud);
}

// A swallow seen from the side of its flight: body, tail and two wings beating through four frames.
void AddBird(std::vector<GeneratedFile>& files) {
  // Vertical offsets of the wing tips from the body's centre line; frame 3 repeats frame 1's
  // offset, so looping 0, 1, 2, 3 beats up, level, down, level.
  const double kWingTip[4] = {-8.0, -2.0, 5.0, -2.0};
  const Rgb body = FromHex(0x2B2F3Au);
  for (int f = 0; f < 4; ++f) {
    CCanvas bird(36, 24);
    const double cx = 18, cy = 13;
    bird.FillShape(0, 0, 36, 24, body, 1.0,
                   [&](double x, double y) { return std::hypot((x - cx) / 7.0, (y - cy) / 2.6) * 2.6 - 2.6; });
    bird.FillTriangle(cx - 6, cy, cx - 13, cy - 3, cx - 12, cy + 3, body);
    bird.FillCircle(cx + 6.5, cy - 1, 2.6, body);
    bird.FillTriangle(cx + 8.5, cy - 1.8, cx + 11.5, cy - 0.5, cx + 8.5, cy + 0.4, FromHex(0xE0A020u));
    const double tip = cy + kWingTip[f];
    // Each wing is a thick inner segment to the tip, then a thinner outer segment beyond it.
    bird.Line(cx - 1, cy - 1, cx - 9, tip, 2.4, body);
    bird.Line(cx + 1, cy - 1, cx + 7, tip - 1, 2.4, body);
    bird.Line(cx - 9, tip, cx - 14, tip + 2, 1.6, body);
    bird.Line(cx + 7, tip - 1, cx + 12, tip + 1, 1.6, body);
    Add(files, "BIRD01", f, bird);
  }
}

// A red balloon with a shine, its knot and a wavy string.
void AddBalloon(std::vector<GeneratedFile>& files) {
  CCanvas balloon(44, 80);
  const double cx = 22, cy = 22;
  balloon.FillShape(0, 0, 44, 50, FromHex(0x8E1520u), 1.0,
                    [&](double x, double y) { return std::hypot((x - cx) / 18.0, (y - cy) / 21.0) * 19 - 19; });
  // The lighter ellipse is 1.5 smaller on each axis than the dark one, so the dark one shows as an
  // outline.
  balloon.FillShape(0, 0, 44, 50, FromHex(0xE0323Cu), 1.0,
                    [&](double x, double y) { return std::hypot((x - cx) / 16.5, (y - cy) / 19.5) * 17.5 - 17.5; });
  balloon.FillCircle(cx - 6, cy - 8, 4.5, FromHex(0xFFB0B4u), 0.8);
  // The knot starts at cy + 19, inside the dark ellipse's bottom at cy + 21.
  balloon.FillTriangle(cx, cy + 19, cx - 3, cy + 25, cx + 3, cy + 25, FromHex(0x8E1520u));
  for (int i = 0; i < 12; ++i) {
    // Twelve 2.6-pixel segments run from y = 47 to 78.2, inside the 80-pixel canvas, swaying up to
    // 2 pixels sideways.
    const double y0 = cy + 25 + i * 2.6, y1 = y0 + 2.6;
    balloon.Line(cx + 2 * std::sin(i * 0.9), y0, cx + 2 * std::sin((i + 1) * 0.9), y1, 1.1, FromHex(0x5A5A5Au));
  }
  Add(files, "TITLE/BALLOON", 0, balloon);
}

// One chirp: a sine sweeping from f0 to f1 under a rounded envelope.
void Chirp(std::vector<float>& out, double t0, double dSeconds, double f0, double f1, double fAmp) {
  double fPhase = 0;
  const size_t nStart = static_cast<size_t>(t0 * kRate);
  const size_t nCount = static_cast<size_t>(dSeconds * kRate);
  // Samples past the buffer's end are dropped, so a note running past the song's length is cut
  // short.
  for (size_t i = 0; i < nCount && nStart + i < out.size(); ++i) {
    // t is the fraction of the note elapsed, from 0 to 1, not seconds.
    const double t = static_cast<double>(i) / nCount;
    // The phase adds up the current frequency each sample, so the pitch moves evenly from f0 to f1
    // with no jumps in the wave.
    fPhase += 2 * kPi * (f0 + (f1 - f0) * t) / kRate;
    const double fEnvelope = std::sin(kPi * t);
    // Notes are added into the buffer, not written over it.
    out[nStart + i] += static_cast<float>(fAmp * fEnvelope * fEnvelope * std::sin(fPhase));
  }
}

struct ChirpNote {
  double t0, dSeconds, f0, f1;
};

std::vector<uint8_t> Song(double dSeconds, const std::vector<ChirpNote>& notes) {
  std::vector<float> samples(static_cast<size_t>(dSeconds * kRate), 0.0f);
  for (const ChirpNote& n : notes)
    Chirp(samples, n.t0, n.dSeconds, n.f0, n.f1, 0.35);
  return EncodeOggVorbis(samples, kRate);
}

void AddBirdsong(std::vector<GeneratedFile>& files) {
  // Three quick rising tweets; a warbling trill; a falling call answered twice.
  std::vector<ChirpNote> trill;
  for (int i = 0; i < 9; ++i)
    trill.push_back({0.1 + i * 0.07, 0.05, i % 2 == 0 ? 3400.0 : 4100.0, i % 2 == 0 ? 4100.0 : 3400.0});
  files.push_back({"GAME/SOUNDS/CANDY/BIRDS1.OGG",
                   Song(1.0, {{0.05, 0.09, 2800, 4200}, {0.22, 0.09, 2900, 4400}, {0.4, 0.11, 3000, 4600}})});
  files.push_back({"GAME/SOUNDS/CANDY/BIRDS2.OGG", Song(1.0, trill)});
  files.push_back({"GAME/SOUNDS/CANDY/BIRDS3.OGG",
                   Song(1.3, {{0.05, 0.25, 4200, 2600}, {0.5, 0.08, 3200, 3900}, {0.66, 0.08, 3200, 3900}})});
}

}  // namespace

std::vector<GeneratedFile> MakeCandyArt() {
  std::vector<GeneratedFile> files;
  AddStars(files);
  AddCloud(files);
  AddBird(files);
  AddBalloon(files);
  AddBirdsong(files);
  return files;
}

}  // namespace kivcontent
