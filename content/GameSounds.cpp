// Looping ambiences made from a few sound families (a chord pad, street rumble with distant horns, rain), each
// a small function whose settings sit in the table below; encoded with libvorbisenc.
#include "content/GameSounds.h"

#include "content/OggVorbisEncoder.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace kivcontent {
namespace {

constexpr long kRate = 22050;
constexpr double kPi = std::numbers::pi;

// The program's generator formula, seeded per sound, so every build makes the same bytes.
class CNoise {
public:
  explicit CNoise(uint32_t uSeed) : m_uState(uSeed) {}
  // -1..1
  float Next() {
    m_uState = m_uState * 214013u + 2531011u;
    return static_cast<float>((m_uState >> 16) & 0x7FFF) / 16383.5f - 1.0f;
  }

private:
  uint32_t m_uState;
};

// Sines whose periods divide the loop, so the end meets the start: a soft chord that swells slowly.
void AddPad(std::vector<float>& out, double dSeconds, const std::vector<double>& frequencies, float fLevel) {
  const size_t n = out.size();
  for (double dFrequency : frequencies) {
    const double dCycles = std::max(1.0, std::round(dFrequency * dSeconds));
    for (size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / static_cast<double>(n);
      const double dSwell = 0.75 + 0.25 * std::sin(2 * kPi * 2 * t);
      out[i] += fLevel * static_cast<float>(dSwell * std::sin(2 * kPi * dCycles * t)) /
                static_cast<float>(frequencies.size());
    }
  }
}

// Noise through a one-pole low-pass (rumble) or high-pass (hiss), made longer than the loop and folded so the
// tail cross-fades into the head.
void AddNoise(std::vector<float>& out, uint32_t uSeed, float fCutoff, bool bHighPass, float fLevel) {
  const size_t n = out.size();
  const size_t nFold = n / 8;
  std::vector<float> noise(n + nFold);
  CNoise gen(uSeed);
  float fLow = 0;
  for (float& f : noise) {
    const float x = gen.Next();
    fLow += fCutoff * (x - fLow);
    f = bHighPass ? x - fLow : fLow;
  }
  float fPeak = 1e-6f;
  for (float f : noise)
    fPeak = std::max(fPeak, std::fabs(f));
  for (size_t i = 0; i < n; ++i) {
    float f = noise[i];
    if (i < nFold) {
      const float w = static_cast<float>(i) / static_cast<float>(nFold);
      f = f * w + noise[n + i] * (1 - w);
    }
    out[i] += fLevel * f / fPeak;
  }
}

// Short tones that rise and fall (distant car horns) or short decaying noise bursts (drops), at places
// picked by the generator.
void AddEvents(std::vector<float>& out, uint32_t uSeed, int nCount, bool bTones, float fLevel) {
  const size_t n = out.size();
  CNoise gen(uSeed);
  for (int e = 0; e < nCount; ++e) {
    const size_t nStart = static_cast<size_t>((gen.Next() + 1) * 0.5f * static_cast<float>(n));
    const float fGain = fLevel * (0.5f + 0.25f * (gen.Next() + 1));
    const size_t nLength = bTones ? kRate * 2 / 5 : kRate / 40;
    const double dFrequency = 330 + 90 * (gen.Next() + 1);
    for (size_t i = 0; i < nLength; ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double dEnvelope = bTones ? std::sin(kPi * static_cast<double>(i) / static_cast<double>(nLength))
                                      : std::exp(-static_cast<double>(i) / (kRate / 200.0));
      const double dWave =
          bTones ? 0.6 * std::sin(2 * kPi * dFrequency * t) + 0.4 * std::sin(2 * kPi * 1.26 * dFrequency * t)
                 : gen.Next();
      out[(nStart + i) % n] += static_cast<float>(fGain * dEnvelope * dWave);
    }
  }
}

enum class EFamily { kPad, kStreet, kRain };

struct AmbientSpec {
  const char* pszPath;
  EFamily eFamily;
  double dSeconds;
  uint32_t uSeed;
  std::vector<double> frequencies;  // the pad's chord
  float fCutoff;                    // the noise filter
  int nEvents;                      // horns or drops
};

const std::vector<AmbientSpec>& AmbientTable() {
  static const std::vector<AmbientSpec> kTable = {
      {"AMBIENTS/TITLE.OGG", EFamily::kPad, 8.0, 11, {220.0, 277.2, 329.6, 440.0}, 0.0f, 0},
      {"AMBIENTS/CITY01.OGG", EFamily::kStreet, 8.0, 21, {}, 0.02f, 3},
      {"AMBIENTS/CITY02.OGG", EFamily::kStreet, 8.0, 37, {}, 0.05f, 5},
      {"AMBIENTS/RAIN.OGG", EFamily::kRain, 6.0, 53, {}, 0.3f, 90},
  };
  return kTable;
}

std::vector<float> Synthesise(const AmbientSpec& spec) {
  std::vector<float> out(static_cast<size_t>(spec.dSeconds * kRate), 0.0f);
  switch (spec.eFamily) {
    case EFamily::kPad:
      AddPad(out, spec.dSeconds, spec.frequencies, 0.5f);
      AddNoise(out, spec.uSeed, 0.01f, false, 0.05f);
      break;
    case EFamily::kStreet:
      AddNoise(out, spec.uSeed, spec.fCutoff, false, 0.35f);
      AddNoise(out, spec.uSeed + 1, 0.2f, true, 0.04f);
      AddEvents(out, spec.uSeed + 2, spec.nEvents, true, 0.12f);
      break;
    case EFamily::kRain:
      AddNoise(out, spec.uSeed, spec.fCutoff, true, 0.3f);
      AddNoise(out, spec.uSeed + 1, 0.05f, false, 0.1f);
      AddEvents(out, spec.uSeed + 2, spec.nEvents, false, 0.25f);
      break;
  }
  for (float& f : out)
    f = std::clamp(f, -0.95f, 0.95f);
  return out;
}

}  // namespace

std::vector<uint8_t> EncodeOggVorbis(const std::vector<float>& samples, long nRate) {
  OggVorbisParams params;
  params.nRate = nRate;
  params.nFrames = static_cast<long>(samples.size());
  params.fQuality = 0.2f;
  params.nSerial = 4711;
  // The game's decoder sizes its buffer from the 16-bit PCM byte count this comment gives.
  params.comments = {"ORIGSIZE=" + std::to_string(samples.size() * 2)};
  return EncodeOggVorbisUnderPeak(
      params, [&](long nFrame, int) { return samples[static_cast<size_t>(nFrame)]; }, kMaxDecodedPeak);
}

std::vector<GeneratedFile> MakeAmbientSounds() {
  std::vector<GeneratedFile> files;
  for (const AmbientSpec& spec : AmbientTable())
    files.push_back({spec.pszPath, EncodeOggVorbis(Synthesise(spec), kRate)});
  return files;
}

}  // namespace kivcontent
