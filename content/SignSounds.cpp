// The level signs' sounds: the sign's start and the chapter's chime, the passed and failed fanfares, the earned
// stars' three rising pings and the rating widget's five hover notes, synthesised as bells and tones.
#include <string>

#include "content/ChimeSynth.h"
#include "content/GameContent.h"

namespace kivcontent {
namespace {

constexpr double C5 = 523.25, D5 = 587.33, E5 = 659.26, F5 = 698.46, G5 = 783.99, A5 = 880.0, C6 = 1046.5, E6 = 1318.5,
                 G6 = 1568.0;

}  // namespace

std::vector<GeneratedFile> MakeSignSounds() {
  std::vector<GeneratedFile> files = {
      {"GAME/SOUNDS/SIGNFALLSTART.OGG", RenderPartials(0.6, {Tone(0, 0.3, 300, 900, 0.4, 3), Bell(0.25, G5, 0.4, 6)})},
      {"GAME/SOUNDS/SIGNCHAPTERSTART.OGG", RenderPartials(1.6, {Bell(0, C5, 0.4, 2.5), Bell(0.2, E5, 0.4, 2.5),
                                                                Bell(0.4, G5, 0.4, 2.5), Bell(0.6, C6, 0.5, 2)})},
      {"GAME/SOUNDS/LEVELPASS.OGG",
       RenderPartials(1.8, {Bell(0, C5), Bell(0.12, E5), Bell(0.24, G5), Tone(0.36, 1.2, C6, C6, 0.35, 1.5),
                            Tone(0.36, 1.2, E6, E6, 0.25, 1.5), Tone(0.36, 1.2, G6, G6, 0.2, 1.5)})},
      {"GAME/SOUNDS/LEVELFAIL2.OGG",
       RenderPartials(1.6, {Tone(0, 0.4, G5 / 2, G5 / 2, 0.45, 1), Tone(0.4, 0.4, F5 / 2, F5 / 2, 0.45, 1),
                            Tone(0.8, 0.8, D5 / 2, C5 / 2, 0.45, 1.5)})},
  };
  // Each earned star a step higher than the last.
  const double aStar[] = {E6, G6, C6 * 2};
  for (int n = 1; n <= 3; ++n)
    files.push_back({"GAME/SOUNDS/SIGNS/EARNEDSTAR" + std::to_string(n) + ".OGG",
                     RenderPartials(0.9, {Bell(0, aStar[n - 1], 0.5, 4), Bell(0.08, aStar[n - 1] * 1.5, 0.3, 5)})});
  // The rating's hover notes: 0 (off the widget) a soft low tick, 1-4 up the scale.
  const double aRating[] = {A5 / 2, C5, E5, G5, C6};
  for (int n = 0; n <= 4; ++n)
    files.push_back({"GAME/SOUNDS/STARRATING" + std::to_string(n) + ".OGG",
                     RenderPartials(0.3, {Bell(0, aRating[n], n == 0 ? 0.25 : 0.45, 12)})});
  return files;
}

}  // namespace kivcontent
