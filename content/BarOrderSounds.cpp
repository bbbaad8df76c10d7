// The loops the workers, materials and blueprint orders play while an order runs: 2 s each, built only from parts that
// repeat a whole number of times in the loop, so its end meets its start without a seam.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "content/GameContent.h"
#include "content/GameSounds.h"

namespace kivcontent {
namespace {

constexpr long kRate = 22050;
constexpr double kLoopSeconds = 2.0;
constexpr double kPi = 3.14159265358979;

// A pitched blip every dPeriod seconds at dOffset, its frequency kept to whole cycles of the loop.
struct Blip {
  double dOffset;
  double dPeriod;
  double dLength;
  double dHz;
  double dLevel;
  bool bNoise;
};

std::vector<float> RenderLoop(const std::vector<Blip>& blips, double dHumHz, double dHumLevel, uint32_t uSeed) {
  const size_t n = static_cast<size_t>(kLoopSeconds * kRate);
  std::vector<float> out(n, 0.0f);
  // The hum: a whole number of cycles in the loop.
  const double dHum = std::round(dHumHz * kLoopSeconds) / kLoopSeconds;
  for (size_t i = 0; i < n; ++i) {
    const double t = double(i) / kRate;
    out[i] = float(dHumLevel * (std::sin(2 * kPi * dHum * t) * 0.7 + std::sin(2 * kPi * dHum * 2 * t) * 0.3) *
                   (0.75 + 0.25 * std::sin(2 * kPi * t / kLoopSeconds * 2)));
  }
  uint32_t uState = uSeed;
  for (const Blip& b : blips) {
    const double dHz = std::round(b.dHz * kLoopSeconds) / kLoopSeconds;
    for (double dStart = b.dOffset; dStart < kLoopSeconds; dStart += b.dPeriod) {
      const size_t nStart = static_cast<size_t>(dStart * kRate);
      const size_t nLength = static_cast<size_t>(b.dLength * kRate);
      for (size_t k = 0; k < nLength; ++k) {
        // Wraps past the end into the start.
        const size_t i = (nStart + k) % n;
        const double t = double(k) / kRate;
        const double dEnv = std::sin(kPi * std::min(1.0, t / 0.004)) * std::exp(-t * 6.0 / b.dLength);
        double v;
        if (b.bNoise) {
          uState = uState * 214013u + 2531011u;
          v = (double((uState >> 16) & 0x7FFF) / 16383.5 - 1.0);
        } else {
          v = std::sin(2 * kPi * dHz * (double(i) / kRate));
        }
        out[i] += float(v * b.dLevel * dEnv);
      }
    }
  }
  for (float& f : out)
    f = std::clamp(f, -0.95f, 0.95f);
  return out;
}

}  // namespace

std::vector<GeneratedFile> MakeBarOrderSounds() {
  // Training: a whistle's two notes over a steady clap, the crew drilling in time.
  const std::vector<Blip> training = {
      {0.0, 0.5, 0.08, 0, 0.35, true},    {0.25, 0.5, 0.06, 0, 0.2, true},     {0.0, 1.0, 0.18, 880, 0.22, false},
      {0.5, 1.0, 0.18, 660, 0.22, false}, {0.75, 1.0, 0.12, 990, 0.15, false},
  };
  // Delivery: a lorry's engine hum with the rattle of a load and a thump every second.
  const std::vector<Blip> delivery = {
      {0.0, 1.0, 0.25, 70, 0.5, false},
      {0.1, 0.2, 0.05, 0, 0.12, true},
      {0.5, 1.0, 0.1, 0, 0.25, true},
  };
  // Drafting: a pencil's quick strokes on paper, a ruler's tap and a soft hum of thought.
  const std::vector<Blip> drafting = {
      {0.0, 0.25, 0.12, 0, 0.14, true},   {0.125, 0.5, 0.09, 0, 0.1, true}, {0.0, 1.0, 0.05, 1320, 0.12, false},
      {1.0, 2.0, 0.05, 1760, 0.1, false}, {0.5, 1.0, 0.04, 0, 0.2, true},
  };
  return {
      {"GAME/SOUNDS/BAR/TRAININGWORKERS.OGG", EncodeOggVorbis(RenderLoop(training, 110, 0.08, 4401), kRate)},
      {"GAME/SOUNDS/BAR/DELIVERINGMATERIALS.OGG", EncodeOggVorbis(RenderLoop(delivery, 55, 0.3, 4402), kRate)},
      {"GAME/SOUNDS/BAR/DRAFTINGBLUEPRINT.OGG", EncodeOggVorbis(RenderLoop(drafting, 220, 0.04, 4403), kRate)},
  };
}

}  // namespace kivcontent
