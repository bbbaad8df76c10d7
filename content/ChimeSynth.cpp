// Short cue sounds synthesised from partials.
#include "content/ChimeSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/GameSounds.h"

namespace kivcontent {
namespace {

constexpr long kRate = 22050;
constexpr double kPi = std::numbers::pi;

}  // namespace

Partial Bell(double t, double f, double level, double decay) {
  // There is no glide. The length is 5 / decay seconds, capped at 1.5: decay 5 gives 1 s, decay 2
  // gives 1.5 s.
  return {t, f, f, level, decay, std::min(1.5, 5.0 / decay), true};
}
Partial Tone(double t, double dur, double f0, double f1, double level, double decay) {
  return {t, f0, f1, level, decay, dur, false};
}

std::vector<uint8_t> RenderPartials(double dSeconds, const std::vector<Partial>& partials) {
  std::vector<float> out(static_cast<size_t>(dSeconds * kRate), 0.0f);
  for (const Partial& p : partials) {
    const size_t nStart = static_cast<size_t>(p.t * kRate);
    const size_t nLength = static_cast<size_t>(p.dur * kRate);
    double fPhase = 0;
    // Samples that would fall past dSeconds are dropped, so late or long partials are cut off.
    for (size_t i = 0; i < nLength && nStart + i < out.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double fDone = static_cast<double>(i) / static_cast<double>(nLength);
      // Phase accumulates the instantaneous frequency, so a glide from f0 to f1 has no jumps.
      fPhase += (p.f0 + (p.f1 - p.f0) * fDone) / kRate;
      // The attack is 2.5 ms (t * 400 reaches 1), then exponential decay, then a release over the
      // last 1/40 of the partial's length.
      const double fEnvelope = std::min(1.0, t * 400) * std::exp(-p.decay * t) * std::min(1.0, (1.0 - fDone) * 40);
      double fWave = std::sin(2 * kPi * fPhase);
      if (p.bBell)
        fWave = 0.65 * fWave + 0.25 * std::sin(2 * kPi * 2.76 * fPhase) + 0.1 * std::sin(2 * kPi * 5.4 * fPhase);
      out[nStart + i] += static_cast<float>(p.level * fEnvelope * fWave);
    }
  }
  // The tiny floor keeps a silent mix from dividing by zero. The gain below only turns loud mixes
  // down, never quiet ones up.
  float fPeak = 1e-6f;
  for (float f : out)
    fPeak = std::max(fPeak, std::fabs(f));
  const float fGain = std::min(1.0f, 0.85f / fPeak);
  for (float& f : out)
    f *= fGain;
  // kRate / 200 is 110 samples. The final sample is multiplied by 0.
  const size_t nFade = std::min<size_t>(out.size(), kRate / 200);
  for (size_t i = 0; i < nFade; ++i)
    out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(nFade);
  return EncodeOggVorbis(out, kRate);
}

}  // namespace kivcontent
