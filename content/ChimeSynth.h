// Short cue sounds synthesised from partials: bells (with two inharmonic overtones) and gliding tones, mixed,
// levelled and encoded as Ogg Vorbis. Shared by the modules whose cues are chimes.
#pragma once

#include <cstdint>
#include <vector>

namespace kivcontent {

// One partial: a start time, a frequency gliding from f0 to f1, a level and a decay per second; a bell adds its
// two inharmonic overtones.
struct Partial {
  double t, f0, f1, level, decay, dur;
  bool bBell;
};

Partial Bell(double t, double f, double level = 0.5, double decay = 5);
Partial Tone(double t, double dur, double f0, double f1, double level = 0.4, double decay = 2);

// The partials mixed into dSeconds at 22,050 Hz, levelled to a peak of 0.85, the last 5 ms faded, encoded.
std::vector<uint8_t> RenderPartials(double dSeconds, const std::vector<Partial>& partials);

}  // namespace kivcontent
