// The game's cue sounds, the looping job sounds and the music, synthesised from a few voices (tones that
// glide and die away, filtered noise) listed per sound in the tables below, and encoded as Ogg Vorbis.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "content/GameContent.h"
#include "content/GameSounds.h"
#include "content/OggVorbisEncoder.h"

namespace kivcontent {
namespace {

constexpr long kRate = 22050;
constexpr double kPi = std::numbers::pi;

// The program's generator formula, seeded per sound, so every build makes the same bytes.
class CNoise {
public:
  explicit CNoise(uint32_t uSeed) : m_uState(uSeed) {}
  double Next() {  // -1..1
    m_uState = m_uState * 214013u + 2531011u;
    return static_cast<double>((m_uState >> 16) & 0x7FFF) / 16383.5 - 1.0;
  }

private:
  uint32_t m_uState;
};

enum class EWave { kSine, kSquare, kBell, kNoise, kWhoosh };

// One voice of a sound: a tone gliding from f0 to f1 (Hz), or noise low-passed at a cutoff gliding from f0 to
// f1. It starts at t, lasts dur and dies away at the decay rate per second; a whoosh swells and falls instead.
struct Voice {
  EWave eWave;
  double t, dur, f0, f1, level, decay;
};

// Adds a voice to samples. With bWrap the voice runs on past the end into the start, so a loop stays seamless.
void AddVoice(std::vector<float>& out, const Voice& v, uint32_t uSeed, bool bWrap) {
  const size_t n = out.size();
  const size_t nStart = static_cast<size_t>(v.t * kRate);
  const size_t nLength = static_cast<size_t>(v.dur * kRate);
  CNoise noise(uSeed);
  double fPhase = 0, fLow = 0, fLow2 = 0;
  for (size_t i = 0; i < nLength; ++i) {
    size_t nAt = nStart + i;
    if (nAt >= n) {
      if (!bWrap)
        break;
      nAt %= n;
    }
    const double t = static_cast<double>(i) / kRate;
    const double fDone = static_cast<double>(i) / static_cast<double>(nLength);
    const double f = v.f0 + (v.f1 - v.f0) * fDone;
    double fEnvelope = std::min(1.0, t * 300) * std::exp(-v.decay * t);
    fEnvelope *= std::min(1.0, (1.0 - fDone) * 50);  // never end on a step
    double fWave = 0;
    fPhase += f / kRate;
    switch (v.eWave) {
      case EWave::kSine:
        fWave = std::sin(2 * kPi * fPhase);
        break;
      case EWave::kSquare:
        fWave = 0.6 * (std::sin(2 * kPi * fPhase) + std::sin(6 * kPi * fPhase) / 3 + std::sin(10 * kPi * fPhase) / 5);
        break;
      case EWave::kBell:
        fWave = 0.6 * std::sin(2 * kPi * fPhase) + 0.3 * std::sin(2 * kPi * 2.76 * fPhase) +
                0.1 * std::sin(2 * kPi * 5.4 * fPhase);
        break;
      case EWave::kNoise:
      case EWave::kWhoosh: {
        const double a = std::clamp(2 * kPi * f / kRate, 0.001, 1.0);
        fLow += a * (noise.Next() - fLow);
        fLow2 += a * (fLow - fLow2);
        fWave = std::clamp(fLow2 * std::sqrt(1.0 / a) * 1.5, -1.5, 1.5);
        if (v.eWave == EWave::kWhoosh)
          fEnvelope = std::sin(kPi * fDone) * std::sin(kPi * fDone);
        break;
      }
    }
    out[nAt] += static_cast<float>(v.level * fEnvelope * fWave);
  }
}

std::vector<float> Render(double dSeconds, const std::vector<Voice>& voices, uint32_t uSeed, bool bLoop) {
  std::vector<float> out(static_cast<size_t>(dSeconds * kRate), 0.0f);
  for (const Voice& v : voices)
    AddVoice(out, v, uSeed++, bLoop);
  float fPeak = 1e-6f;
  for (float f : out)
    fPeak = std::max(fPeak, std::fabs(f));
  const float fGain = std::min(1.0f, 0.85f / fPeak);
  for (float& f : out)
    f *= fGain;
  // A one-shot sound ends faded, whichever voice the end cuts.
  const size_t nFade = bLoop ? 0 : std::min<size_t>(out.size(), kRate / 200);
  for (size_t i = 0; i < nFade; ++i)
    out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(nFade);
  return out;
}

// Building blocks of the table: a bell note, a plain tone, a buzz, a noise burst, a whoosh.
Voice Bell(double t, double f, double level = 0.5, double decay = 7) {
  return {EWave::kBell, t, std::min(1.2, 4.0 / decay + 0.1), f, f, level, decay};
}
Voice Tone(double t, double dur, double f0, double f1, double level = 0.5, double decay = 3) {
  return {EWave::kSine, t, dur, f0, f1, level, decay};
}
Voice Buzz(double t, double dur, double f0, double f1, double level = 0.5) {
  return {EWave::kSquare, t, dur, f0, f1, level, 2};
}
Voice Burst(double t, double dur, double fCut0, double fCut1, double level = 0.8, double decay = 6) {
  return {EWave::kNoise, t, dur, fCut0, fCut1, level, decay};
}
Voice Whoosh(double t, double dur, double fCut0, double fCut1, double level = 0.7) {
  return {EWave::kWhoosh, t, dur, fCut0, fCut1, level, 0};
}

// Notes of the scale used by the chimes (C major, from C5).
constexpr double C5 = 523.25, D5 = 587.33, E5 = 659.26, F5 = 698.46, G5 = 783.99, A5 = 880.0, B5 = 987.77, C6 = 1046.5,
                 E6 = 1318.5, G6 = 1568.0, C7 = 2093.0;

// Three bells rising from a root: the family of "appear" cues, each on its own root.
std::vector<Voice> Rising(double fRoot, double fStep = 0.07) {
  return {Bell(0, fRoot), Bell(fStep, fRoot * 1.26), Bell(2 * fStep, fRoot * 1.5)};
}
std::vector<Voice> Falling(double fRoot, double fStep = 0.08) {
  return {Bell(0, fRoot * 1.5), Bell(fStep, fRoot * 1.26), Bell(2 * fStep, fRoot)};
}
// Coins: bright bells close together.
std::vector<Voice> Coins(double fRoot, int nCount) {
  std::vector<Voice> v;
  for (int i = 0; i < nCount; ++i)
    v.push_back(Bell(0.06 * i, fRoot * (i % 2 == 0 ? 1.0 : 1.335), 0.4, 14));
  return v;
}
std::vector<Voice> Explosion(double fCut, double dSeconds) {
  return {Burst(0, dSeconds, fCut, fCut / 6, 1.0, 4), Tone(0, dSeconds * 0.6, 90, 40, 0.6, 6)};
}
std::vector<Voice> Join(std::vector<Voice> a, const std::vector<Voice>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct CueSpec {
  const char* pszPath;  // under GAME/SOUNDS
  double dSeconds;
  std::vector<Voice> voices;
};

const std::vector<CueSpec>& CueTable() {
  static const std::vector<CueSpec> kTable = {
      // The effects of the bar, signs, dialogs and screens.
      // A soft, short tick for every engine button.
      {"BUTTONCLICK.OGG", 0.08, {Tone(0, 0.06, 1500, 1100, 0.4, 45), Burst(0, 0.02, 4000, 4000, 0.15, 120)}},
      {"BUTTONGROW.OGG", 0.2, {Tone(0, 0.18, 500, 900, 0.5, 8)}},
      {"BADCLICK.OGG", 0.3, {Buzz(0, 0.25, 110, 100, 0.6)}},
      {"CHEAT.OGG", 0.5, {Bell(0, C6), Bell(0.05, E6), Bell(0.1, G6), Bell(0.15, C7)}},
      {"LEVELFAIL.OGG",
       1.4,
       {Tone(0, 0.35, G5 / 2, G5 / 2, 0.5, 1), Tone(0.35, 0.35, F5 / 2, F5 / 2, 0.5, 1),
        Tone(0.7, 0.7, E5 / 2, D5 / 2 * 0.9, 0.5, 1.5)}},
      {"GOALSCOMPLETED.OGG",
       2.0,
       {Tone(0, 2.0, C5, C5, 0.3, 0), Tone(0, 2.0, E5, E5, 0.25, 0), Tone(0, 2.0, G5, G5, 0.25, 0), Bell(0, C6, 0.3, 2),
        Bell(1.0, E6, 0.3, 2)}},
      {"GOALREVEALED.OGG", 0.6, Rising(G5, 0.09)},
      {"BUBBLEAPPEAR.OGG", 0.25, {Tone(0, 0.2, 300, 1200, 0.5, 10)}},
      {"BUBBLELEAVE.OGG", 0.25, {Tone(0, 0.2, 1200, 300, 0.5, 10)}},
      {"BUBBLEDISMISS.OGG", 0.2, {Tone(0, 0.12, 900, 900, 0.5, 25), Burst(0, 0.08, 3000, 3000, 0.3, 40)}},
      {"PERSONAPPEAR.OGG", 0.4, {Tone(0, 0.15, E5, E5, 0.4, 6), Tone(0.12, 0.25, A5, A5, 0.4, 6)}},
      {"PERSONLEAVE.OGG", 0.4, {Tone(0, 0.15, A5, A5, 0.4, 6), Tone(0.12, 0.25, E5, E5, 0.4, 6)}},
      {"BADBARBUTTONCLICK.OGG", 0.25, {Buzz(0, 0.1, 140, 140, 0.5), Buzz(0.12, 0.1, 120, 120, 0.5)}},
      {"SIGNFALL.OGG", 0.7, {Whoosh(0, 0.45, 600, 2400, 0.6), Burst(0.45, 0.25, 400, 150, 0.9, 12)}},
      {"SIGNCONFETTIAPPEAR.OGG",
       1.5,
       {Burst(0, 0.2, 6000, 2000, 0.6, 10), Bell(0.1, C6, 0.3, 4), Bell(0.25, G6, 0.25, 4), Bell(0.4, E6, 0.25, 4),
        Bell(0.6, C7, 0.2, 4), Bell(0.8, G6, 0.2, 4), Bell(1.0, E6, 0.2, 4)}},
      {"SIGNRATINGSAPPEAR.OGG", 1.2, Join(Rising(C5, 0.12), {Bell(0.36, C6, 0.5, 3)})},
      {"STARBURSTLAUNCH.OGG", 0.6, {Whoosh(0, 0.4, 800, 5000, 0.6), Bell(0.35, C7, 0.4, 9)}},
      {"SIGNGOAPPEAR.OGG", 0.5, {Tone(0, 0.4, 200, 800, 0.5, 4)}},
      {"SIGNGOOUT.OGG", 0.5, {Whoosh(0, 0.45, 3000, 500, 0.6)}},
      {"JOBDRIVESTART.OGG", 0.8, {Buzz(0, 0.8, 60, 95, 0.5), Burst(0, 0.8, 400, 700, 0.3, 1)}},
      {"JOBFIREDRIVESTART.OGG", 1.2, {Tone(0, 0.6, 700, 1000, 0.4, 0), Tone(0.6, 0.6, 1000, 700, 0.4, 0)}},
      {"JOBPOLICEDRIVESTART.OGG",
       1.0,
       {Tone(0, 0.25, 950, 950, 0.4, 0), Tone(0.25, 0.25, 700, 700, 0.4, 0), Tone(0.5, 0.25, 950, 950, 0.4, 0),
        Tone(0.75, 0.25, 700, 700, 0.4, 0)}},
      {"JOBMEDICDRIVESTART.OGG", 1.0, {Tone(0, 0.5, 880, 880, 0.4, 0), Tone(0.5, 0.5, 660, 660, 0.4, 0)}},
      {"JOBWORKERARRIVE.OGG",
       0.5,
       {Burst(0, 0.2, 300, 120, 0.7, 12), Tone(0.15, 0.3, C5, C5, 0.3, 6), Tone(0.25, 0.25, G5, G5, 0.3, 6)}},
      {"MONEYADD.OGG", 0.6, Coins(2637, 5)},
      {"STARRATED.OGG", 0.8, {Bell(0, G5, 0.4, 4), Bell(0, C6, 0.4, 4), Bell(0.15, E6, 0.4, 3)}},
      {"DIALOGS/OPEN.OGG", 0.3, {Whoosh(0, 0.25, 500, 2500, 0.5)}},
      {"DIALOGS/CLOSE.OGG", 0.3, {Whoosh(0, 0.25, 2500, 500, 0.5)}},
      {"TOPBAR/BLUERIBBONMISSED.OGG", 0.8, Falling(E5, 0.15)},
      {"TOPBAR/NEWBESTTIME.OGG", 0.9, Join(Rising(E5, 0.1), {Bell(0.3, E6, 0.4, 3)})},
      {"TOPBAR/STARLOST.OGG", 0.7, {Tone(0, 0.6, 900, 300, 0.5, 3)}},
      {"DRAGON/DRAGONROAR.OGG", 1.4, {Buzz(0, 1.3, 90, 60, 0.6), Burst(0, 1.3, 700, 300, 0.6, 1)}},
      {"DRAGON/DRAGONLEAVE.OGG", 1.2, {Whoosh(0, 1.1, 400, 1500, 0.7), Whoosh(0.3, 0.8, 300, 900, 0.5)}},
      {"DRAGON/FIREBALLLAUNCH.OGG", 1.2, {Whoosh(0, 1.1, 1200, 400, 0.8), Burst(0, 0.3, 900, 300, 0.6, 6)}},
      {"AWARDS/RECEIVE.OGG", 1.0, Join(Rising(C6, 0.08), {Bell(0.24, C7, 0.4, 3)})},
      {"AWARDS/LEAVE.OGG", 0.5, {Whoosh(0, 0.45, 1800, 600, 0.5)}},
      {"MISC/PRINTED.OGG",
       0.8,
       {Buzz(0, 0.15, 240, 240, 0.3), Buzz(0.2, 0.15, 240, 240, 0.3), Buzz(0.4, 0.15, 240, 240, 0.3),
        Bell(0.6, C6, 0.4, 8)}},
      {"ALERTS/INTRO.OGG", 0.5, {Tone(0, 0.2, A5, A5, 0.5, 4), Tone(0.2, 0.3, A5, A5, 0.5, 4)}},
      {"ALERTS/OUTRO.OGG", 0.4, {Tone(0, 0.35, A5, E5, 0.4, 6)}},
      {"TONK.OGG", 0.3, {Tone(0, 0.25, 180, 150, 0.7, 18), Burst(0, 0.03, 2000, 2000, 0.3, 60)}},
      {"SPINNER/TICK.OGG", 0.05, {Burst(0, 0.04, 5000, 5000, 0.6, 120), Tone(0, 0.04, 2500, 2500, 0.3, 100)}},
      {"SPINNER/CHECKMARK.OGG", 0.4, {Bell(0, E6, 0.5, 9), Bell(0.08, G6, 0.5, 9)}},
      {"SPINNER/WIN.OGG", 1.3, Join(Join(Rising(C5, 0.1), Rising(C6, 0.1)), {Bell(0.6, C7, 0.4, 3)})},
      // The houses and plots.
      {"HOUSE/SOLD.OGG", 0.9, Join(Coins(3136, 3), {Bell(0.2, C6, 0.5, 4), Bell(0.3, G6, 0.4, 4)})},
      {"HOUSE/SORRY.OGG", 0.8, {Tone(0, 0.3, E5, E5, 0.5, 2), Tone(0.3, 0.45, C5, 480, 0.5, 2)}},
      {"HOUSE/BUYOFFERAPPEAR.OGG", 0.5, Rising(E5)},
      {"HOUSE/DAMAGEAPPEAR.OGG", 0.5, {Burst(0, 0.12, 900, 400, 0.7, 15), Tone(0.05, 0.4, 330, 250, 0.4, 5)}},
      {"HOUSE/FORSALEAPPEAR.OGG", 0.5, Rising(D5)},
      {"HOUSE/FORSALEUNLIST.OGG", 0.5, Falling(D5)},
      {"HOUSE/DEMOLISHEXPLO.OGG", 1.4, Explosion(1800, 1.4)},
      {"HOUSE/JOBSTART.OGG", 0.4, {Bell(0, G5, 0.5, 9), Bell(0.1, D5 * 2, 0.5, 9)}},
      // Two tones, high then low.
      {"HOUSE/DOORBELL.OGG", 1.2, {Bell(0, E6 / 2 * 1.26, 0.6, 3), Bell(0.4, C6 / 2 * 1.26, 0.6, 2.5)}},
      {"HOUSE/POWERCHARGE.OGG", 1.0, {Buzz(0, 0.9, 100, 400, 0.4), Tone(0.6, 0.35, 1200, 1600, 0.3, 6)}},
      {"HOUSE/REVERSE.OGG", 0.8, {Tone(0, 0.7, 1200, 200, 0.5, 2)}},
      {"HOUSE/ELEVATOR.OGG", 1.0, {Bell(0.7, A5 * 2, 0.5, 4), Burst(0, 0.7, 250, 250, 0.2, 0)}},
      {"HOUSE/PLOTSELECTED.OGG", 0.15, {Tone(0, 0.1, 1400, 1400, 0.5, 30)}},
      {"HOUSE/TAXESAPPEAR.OGG", 0.5, Rising(F5)},
      {"HOUSE/MAILAPPEAR.OGG", 0.5, Rising(A5)},
      {"HOUSE/ROYALTYCHECKAPPEAR.OGG", 0.6, Join(Rising(G5), Coins(2637, 2))},
      {"HOUSE/FIREWORKLAUNCH.OGG", 0.8, {Whoosh(0, 0.75, 800, 6000, 0.6)}},
      {"HOUSE/FIREWORKEXPLODE1.OGG", 1.0, Explosion(5000, 1.0)},
      {"HOUSE/FIREWORKEXPLODE2.OGG", 1.0, Join(Explosion(3500, 0.9), {Burst(0.3, 0.5, 7000, 5000, 0.3, 3)})},
      {"HOUSE/FIREWORKEXPLODE3.OGG", 1.0, Join(Explosion(7000, 0.8), {Bell(0.1, C7, 0.2, 5)})},
      {"HOUSE/UPGRADESTARLAUNCH.OGG", 0.6, {Tone(0, 0.5, 600, 2400, 0.4, 2), Bell(0.4, C7, 0.3, 8)}},
      {"HOUSE/PAINTGLOWLAUNCH.OGG", 0.7, {Tone(0, 0.6, 800, 1600, 0.3, 2), Tone(0, 0.6, 1000, 2000, 0.3, 2)}},
      {"HOUSE/LANDSCAPEFLOWERLAUNCH.OGG", 0.6, {Tone(0, 0.15, 700, 1400, 0.4, 6), Bell(0.15, E6, 0.4, 8)}},
      {"HOUSE/DAMAGECOMPOUND.OGG", 0.6, {Burst(0, 0.4, 700, 200, 0.7, 7), Buzz(0.05, 0.4, 80, 70, 0.4)}},
      {"HOUSE/ADDEARNINGSSTART.OGG", 0.3, {Tone(0, 0.25, C6, C6 * 1.5, 0.5, 8)}},
      {"HOUSE/ADDEARNINGSFLY.OGG", 0.7, {Whoosh(0, 0.65, 1200, 3000, 0.5)}},
      {"HOUSE/ADDEARNINGSLAND.OGG", 0.5, Coins(2960, 4)},
      {"HOUSE/BUYPERMIT.OGG", 0.6, {Burst(0, 0.06, 1500, 1500, 0.8, 40), Coins(2637, 2)[0], Coins(2637, 2)[1]}},
      {"HOUSE/DONATE.OGG", 0.6, Rising(B5 / 2)},
      {"HOUSE/UNDONATE.OGG", 0.6, Falling(B5 / 2)},
      {"HOUSE/LIGHTNING.OGG", 0.9, {Burst(0, 0.9, 8000, 1500, 0.9, 5), Buzz(0, 0.2, 60, 60, 0.4)}},
      {"HOUSE/HELPWANTEDAPPEAR.OGG", 0.5, Rising(A5 / 2)},
      {"HOUSE/PARKDIRTYAPPEAR.OGG", 0.5, {Tone(0, 0.2, 400, 300, 0.5, 5), Tone(0.2, 0.25, 300, 220, 0.5, 5)}},
      {"HOUSE/ROWDYAPPEAR.OGG", 0.5, {Buzz(0, 0.15, 220, 260, 0.4), Buzz(0.17, 0.15, 260, 220, 0.4)}},
      {"HOUSE/SMOKEAPPEAR.OGG", 0.6, {Whoosh(0, 0.55, 300, 800, 0.5)}},
      {"HOUSE/MEDICAPPEAR.OGG", 0.5, Rising(E5 * 1.12)},
      {"HOUSE/BLACKOUTEND.OGG", 0.7, {Buzz(0, 0.6, 50, 120, 0.4), Bell(0.5, C6, 0.3, 8)}},
      {"HOUSE/BREAKDOWNAPPEAR.OGG", 0.7, {Buzz(0, 0.6, 120, 50, 0.5), Burst(0, 0.1, 3000, 800, 0.5, 20)}},
      {"HOUSE/BREAKDOWNFIXED.OGG", 0.6, Join(Rising(B5), {Buzz(0, 0.2, 60, 120, 0.2)})},
      {"HOUSE/HARVESTLAUNCH.OGG", 0.6, {Burst(0, 0.3, 4000, 4000, 0.4, 8), Tone(0.1, 0.4, 500, 900, 0.3, 4)}},
      {"HOUSE/FLIPUPGRADE.OGG", 0.12, {Tone(0, 0.1, 1800, 2200, 0.5, 30)}},
      {"HOUSE/READY/MODEL204.OGG", 1.4, {Buzz(0, 1.0, 60, 240, 0.4), Bell(0.8, C6, 0.4, 4), Bell(0.9, G6, 0.3, 4)}},
  };
  return kTable;
}

// Hits placed every period and running over the loop's end into its start.
std::vector<Voice> Every(double dPeriod, double dSeconds, const std::vector<Voice>& hit) {
  std::vector<Voice> v;
  for (double t = 0; t < dSeconds - 1e-9; t += dPeriod)
    for (Voice voice : hit) {
      voice.t += t;
      v.push_back(voice);
    }
  return v;
}

struct LoopSpec {
  const char* pszPath;
  double dSeconds;
  std::vector<Voice> voices;
};

// The job loops: 1.5 s, every voice wraps, so the end meets the start.
const std::vector<LoopSpec>& JobLoopTable() {
  constexpr double L = 1.5;
  static const std::vector<LoopSpec> kTable = {
      // Hammering.
      {"HOUSE/CONSTRUCT.OGG", L,
       Every(0.375, L, {Burst(0, 0.12, 2500, 800, 0.9, 30), Tone(0, 0.12, 420, 380, 0.5, 30)})},
      // Scraping: gritty noise strokes.
      {"HOUSE/REPAIR.OGG", L, Every(0.5, L, {Whoosh(0, 0.45, 3500, 2500, 0.6), Burst(0.1, 0.2, 6000, 6000, 0.2, 5)})},
      // Brush strokes: soft, slow noise swells.
      {"HOUSE/PAINT.OGG", L, Every(0.75, L, {Whoosh(0, 0.7, 1500, 900, 0.6)})},
      // Rustle: light bursts at uneven places.
      {"HOUSE/LANDSCAPE.OGG",
       L,
       {Whoosh(0, 0.5, 5000, 4000, 0.4), Whoosh(0.4, 0.4, 4500, 5500, 0.35), Whoosh(0.75, 0.6, 5000, 4000, 0.4),
        Whoosh(1.2, 0.5, 4200, 5200, 0.3)}},
      // A saw going back and forth.
      {"HOUSE/UPGRADE.OGG", L, Every(0.25, L, {Whoosh(0, 0.24, 2500, 3500, 0.6), Buzz(0, 0.24, 180, 220, 0.1)})},
      // Rumble and falling debris; the rumble is swells overlapping by half, so it has no seam at the loop's end.
      {"HOUSE/DEMOLISH.OGG", L,
       Join(Every(0.375, L, {Whoosh(0, 0.75, 180, 180, 0.6)}), Every(0.5, L, {Burst(0.2, 0.2, 1200, 500, 0.5, 15)}))},
      // A clipboard tick and a hum.
      {"HOUSE/INSPECT.OGG", L, Every(0.75, L, {Tone(0, 0.1, 1600, 1600, 0.4, 40), Tone(0.25, 0.25, 500, 560, 0.2, 4)})},
      // Keys typing.
      {"HOUSE/ASSIGN.OGG", L,
       Every(0.1875, L, {Burst(0, 0.04, 4000, 4000, 0.5, 80), Tone(0, 0.03, 1900, 1900, 0.2, 90)})},
      // Polishing: a quick rub back and forth.
      {"HOUSE/RESTORE.OGG", L, Every(0.3, L, {Whoosh(0, 0.3, 2000, 2600, 0.5)})},
      // Digging: a thud and loose soil.
      {"HOUSE/REFOREST.OGG", L,
       Every(0.75, L, {Burst(0, 0.15, 500, 200, 0.8, 15), Whoosh(0.15, 0.4, 2000, 1500, 0.4)})},
      // Cutting: snips.
      {"HOUSE/HARVEST.OGG", L,
       Every(0.375, L, {Burst(0, 0.05, 7000, 7000, 0.7, 60), Burst(0.06, 0.05, 5000, 5000, 0.5, 60)})},
      // Furniture sliding and a knock.
      {"HOUSE/STAGE.OGG", L, Every(0.75, L, {Whoosh(0, 0.5, 600, 400, 0.6), Burst(0.5, 0.1, 900, 600, 0.6, 25)})},
      // A calculator's beeps.
      {"HOUSE/APPRAISE.OGG", L, Every(0.25, L, {Tone(0, 0.08, 2400, 2400, 0.35, 20)})},
  };
  return kTable;
}

// ---- music

struct MusicSpec {
  const char* pszName;  // MUSIC/<name>.OGG
  double dRoot;         // the key's root, Hz
  int nBpm;
  bool bMinor;
  uint32_t uSeed;
};

const std::vector<MusicSpec>& MusicTable() {
  static const std::vector<MusicSpec> kTable = {
      {"TITLE", 261.63, 92, false, 101},  {"PROGRESS", 293.66, 104, false, 202}, {"INTRO", 220.00, 80, true, 303},
      {"PLAY1", 349.23, 112, false, 404}, {"PLAY2", 246.94, 120, false, 505},    {"PLAY3", 196.00, 100, true, 606},
  };
  return kTable;
}

// A stereo loop of whole bars (about 24 s): a progression of four chords, bass in the middle, an arpeggio on the
// left, a picked melody on the right and a soft beat.
std::vector<std::vector<float>> SynthesiseMusic(const MusicSpec& spec) {
  const double dBeat = 60.0 / spec.nBpm;
  const int nBars = std::max(8, static_cast<int>(std::lround(24.0 / (4 * dBeat) / 4)) * 4);
  const double dSeconds = nBars * 4 * dBeat;
  const int aMajor[7] = {0, 2, 4, 5, 7, 9, 11}, aMinor[7] = {0, 2, 3, 5, 7, 8, 10};
  const int* pScale = spec.bMinor ? aMinor : aMajor;
  auto degree = [&](int d) {  // scale degree (may exceed 7) to Hz
    const int nOct = d >= 0 ? d / 7 : (d - 6) / 7;
    const int k = d - nOct * 7;
    return spec.dRoot * std::pow(2.0, nOct + pScale[k] / 12.0);
  };
  const int aProgression[4] = {0, 5, 3, 4};  // I vi IV V (i VI iv v in minor)
  std::vector<Voice> left, right, centre;
  CNoise pick(spec.uSeed);
  for (int bar = 0; bar < nBars; ++bar) {
    const int nChord = aProgression[bar % 4];
    const double t0 = bar * 4 * dBeat;
    centre.push_back(Tone(t0, 2 * dBeat, degree(nChord - 7), degree(nChord - 7), 0.5, 1.2));
    centre.push_back(Tone(t0 + 2 * dBeat, 2 * dBeat, degree(nChord - 3), degree(nChord - 3), 0.4, 1.2));
    for (int i = 0; i < 8; ++i)
      left.push_back(Bell(t0 + i * dBeat / 2, degree(nChord + (i % 4 == 3 ? 2 : 2 * (i % 4))), 0.16, 5));
    for (int b = 0; b < 4; ++b) {
      centre.push_back(Burst(t0 + b * dBeat, 0.12, b % 2 == 0 ? 200 : 2500, 120, b % 2 == 0 ? 0.35 : 0.12, 25));
      if (pick.Next() > -0.2) {
        const int nNote = nChord + 7 + 2 * static_cast<int>(std::lround((pick.Next() + 1) * 1.5));
        right.push_back(Tone(t0 + b * dBeat, dBeat, degree(nNote), degree(nNote), 0.22, 2.5));
      }
    }
  }
  std::vector<float> l = Render(dSeconds, Join(left, centre), spec.uSeed, true);
  std::vector<float> r = Render(dSeconds, Join(right, centre), spec.uSeed, true);
  return {l, r};
}

std::vector<uint8_t> EncodeStereo(const std::vector<std::vector<float>>& channels) {
  OggVorbisParams params;
  params.nChannels = 2;
  params.nRate = kRate;
  params.nFrames = static_cast<long>(channels[0].size());
  params.fQuality = 0.0f;
  params.nSerial = 4712;
  // The game's decoder sizes its buffer from the 16-bit PCM byte count this comment gives.
  params.comments = {"ORIGSIZE=" + std::to_string(channels[0].size() * 4)};
  // Clear of full scale once decoded, as every generated sound is.
  return EncodeOggVorbisUnderPeak(
      params,
      [&](long nFrame, int nChannel) { return channels[static_cast<size_t>(nChannel)][static_cast<size_t>(nFrame)]; },
      kMaxDecodedPeak);
}

}  // namespace

std::vector<GeneratedFile> MakeCueSounds() {
  std::vector<GeneratedFile> files;
  uint32_t uSeed = 9001;
  for (const CueSpec& spec : CueTable())
    files.push_back({std::string("GAME/SOUNDS/") + spec.pszPath,
                     EncodeOggVorbis(Render(spec.dSeconds, spec.voices, uSeed += 17, false), kRate)});
  for (const LoopSpec& spec : JobLoopTable())
    files.push_back({std::string("GAME/SOUNDS/") + spec.pszPath,
                     EncodeOggVorbis(Render(spec.dSeconds, spec.voices, uSeed += 17, true), kRate)});
  return files;
}

std::vector<GeneratedFile> MakeMusic() {
  std::vector<GeneratedFile> files;
  for (const MusicSpec& spec : MusicTable())
    files.push_back({std::string("MUSIC/") + spec.pszName + ".OGG", EncodeStereo(SynthesiseMusic(spec))});
  return files;
}

}  // namespace kivcontent
