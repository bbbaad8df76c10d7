// The level signs' sounds: the sign's start and the chapter's chime, the passed and failed fanfares, the earned
// stars' three rising pings and the rating widget's five hover notes, synthesised as bells and tones.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "content/GameContent.h"
#include "content/GameSounds.h"

namespace kivcontent {
namespace {

constexpr long kRate = 22050;
constexpr double kPi = std::numbers::pi;

// One partial: a start time, a frequency gliding from f0 to f1, a level and a decay per second; a bell adds its
// two inharmonic overtones.
struct Partial {
  double t, f0, f1, level, decay, dur;
  bool bBell;
};

Partial Bell(double t, double f, double level = 0.5, double decay = 5) {
  return {t, f, f, level, decay, std::min(1.5, 5.0 / decay), true};
}
Partial Tone(double t, double dur, double f0, double f1, double level = 0.4, double decay = 2) {
  return {t, f0, f1, level, decay, dur, false};
}

std::vector<uint8_t> Render(double dSeconds, const std::vector<Partial>& partials) {
  std::vector<float> out(static_cast<size_t>(dSeconds * kRate), 0.0f);
  for (const Partial& p : partials) {
    const size_t nStart = static_cast<size_t>(p.t * kRate);
    const size_t nLength = static_cast<size_t>(p.dur * kRate);
    double fPhase = 0;
    for (size_t i = 0; i < nLength && nStart + i < out.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double fDone = static_cast<double>(i) / static_cast<double>(nLength);
      fPhase += (p.f0 + (p.f1 - p.f0) * fDone) / kRate;
      const double fEnvelope = std::min(1.0, t * 400) * std::exp(-p.decay * t) * std::min(1.0, (1.0 - fDone) * 40);
      double fWave = std::sin(2 * kPi * fPhase);
      if (p.bBell)
        fWave = 0.65 * fWave + 0.25 * std::sin(2 * kPi * 2.76 * fPhase) + 0.1 * std::sin(2 * kPi * 5.4 * fPhase);
      out[nStart + i] += static_cast<float>(p.level * fEnvelope * fWave);
    }
  }
  float fPeak = 1e-6f;
  for (float f : out)
    fPeak = std::max(fPeak, std::fabs(f));
  const float fGain = std::min(1.0f, 0.85f / fPeak);
  for (float& f : out)
    f *= fGain;
  const size_t nFade = std::min<size_t>(out.size(), kRate / 200);
  for (size_t i = 0; i < nFade; ++i)
    out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(nFade);
  return EncodeOggVorbis(out, kRate);
}

constexpr double C5 = 523.25, D5 = 587.33, E5 = 659.26, F5 = 698.46, G5 = 783.99, A5 = 880.0, C6 = 1046.5, E6 = 1318.5,
                 G6 = 1568.0;

}  // namespace

std::vector<GeneratedFile> MakeSignSounds() {
  std::vector<GeneratedFile> files = {
      {"GAME/SOUNDS/SIGNFALLSTART.OGG", Render(0.6, {Tone(0, 0.3, 300, 900, 0.4, 3), Bell(0.25, G5, 0.4, 6)})},
      {"GAME/SOUNDS/SIGNCHAPTERSTART.OGG",
       Render(1.6, {Bell(0, C5, 0.4, 2.5), Bell(0.2, E5, 0.4, 2.5), Bell(0.4, G5, 0.4, 2.5), Bell(0.6, C6, 0.5, 2)})},
      {"GAME/SOUNDS/LEVELPASS.OGG",
       Render(1.8, {Bell(0, C5), Bell(0.12, E5), Bell(0.24, G5), Tone(0.36, 1.2, C6, C6, 0.35, 1.5),
                    Tone(0.36, 1.2, E6, E6, 0.25, 1.5), Tone(0.36, 1.2, G6, G6, 0.2, 1.5)})},
      {"GAME/SOUNDS/LEVELFAIL2.OGG",
       Render(1.6, {Tone(0, 0.4, G5 / 2, G5 / 2, 0.45, 1), Tone(0.4, 0.4, F5 / 2, F5 / 2, 0.45, 1),
                    Tone(0.8, 0.8, D5 / 2, C5 / 2, 0.45, 1.5)})},
  };
  // Each earned star a step higher than the last.
  const double aStar[] = {E6, G6, C6 * 2};
  for (int n = 1; n <= 3; ++n)
    files.push_back({"GAME/SOUNDS/SIGNS/EARNEDSTAR" + std::to_string(n) + ".OGG",
                     Render(0.9, {Bell(0, aStar[n - 1], 0.5, 4), Bell(0.08, aStar[n - 1] * 1.5, 0.3, 5)})});
  // The rating's hover notes: 0 (off the widget) a soft low tick, 1-4 up the scale.
  const double aRating[] = {A5 / 2, C5, E5, G5, C6};
  for (int n = 0; n <= 4; ++n)
    files.push_back({"GAME/SOUNDS/STARRATING" + std::to_string(n) + ".OGG",
                     Render(0.3, {Bell(0, aRating[n], n == 0 ? 0.25 : 0.45, 12)})});
  return files;
}

}  // namespace kivcontent
