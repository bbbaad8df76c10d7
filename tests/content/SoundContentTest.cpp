// Every sound the game ships, read from the packed archives and decoded as the game decodes it: none clipped or
// off centre, the ones played once short, the ones played looped without a click where the end meets the start,
// and no two alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/KivDirectSoundMgr.h"
#include "Src/runtime/KivOggVorbisDecoder.h"

namespace {

struct ShippedSound {
  std::string sPath;  // "dir/name.ogg", as the archive names it (lower case)
  uint32_t nRate = 0;
  std::vector<std::vector<float>> channels;  // -1..1
  double Seconds() const { return channels.empty() ? 0 : static_cast<double>(channels[0].size()) / nRate; }
};

// The sounds the game starts with the loop flag: the ambient player's and the music player's tracks, the plots'
// job sounds, the workers and materials tabs' order sounds, and the goals' fanfare held under the passed sign.
bool PlaysLooped(const std::string& sPath) {
  static const char* const kLoops[] = {
      "game/sounds/house/repair.ogg",
      "game/sounds/house/upgrade.ogg",
      "game/sounds/house/construct.ogg",
      "game/sounds/house/demolish.ogg",
      "game/sounds/house/inspect.ogg",
      "game/sounds/house/paint.ogg",
      "game/sounds/house/landscape.ogg",
      "game/sounds/house/assign.ogg",
      "game/sounds/house/restore.ogg",
      "game/sounds/house/reforest.ogg",
      "game/sounds/house/harvest.ogg",
      "game/sounds/house/stage.ogg",
      "game/sounds/house/appraise.ogg",
      "game/sounds/bar/trainingworkers.ogg",
      "game/sounds/bar/deliveringmaterials.ogg",
      "game/sounds/bar/draftingblueprint.ogg",
      "game/sounds/goalscompleted.ogg",
  };
  if (sPath.starts_with("ambients/") || sPath.starts_with("music/"))
    return true;
  return std::find(std::begin(kLoops), std::end(kLoops), sPath) != std::end(kLoops);
}

void CollectSounds(CKivRezDir* pDir, std::vector<ShippedSound>& sounds, std::vector<std::string>& failures) {
  for (CKivRezType* pType = pDir->GetFirstType(); pType != nullptr; pType = pType->GetNextType()) {
    const bool bOgg = pType->GetTypeCode() == PackTypeCode("OGG");
    if (!bOgg && pType->GetTypeCode() != PackTypeCode("WAV"))
      continue;
    for (CKivRezItem* pItem = pType->GetFirstItem(); pItem != nullptr; pItem = pItem->GetNextItem()) {
      ShippedSound sound;
      sound.sPath = pItem->GetPathName();
      plat::WaveFormat format;
      std::vector<uint8_t> pcm;
      bool bDecoded = false;
      if (pItem->GetData() != nullptr && bOgg) {
        bDecoded = DecodeOggVorbis(pItem->GetData(), pItem->GetSize(), &format, &pcm, false) == kKivOggOk;
      } else if (pItem->GetData() != nullptr) {
        plat::WaveFormat source;
        const uint8_t* pData = nullptr;
        uint32_t nDataSize = 0;
        bDecoded = ParseWav(pItem->GetData(), pItem->GetSize(), &source, &pData, &nDataSize) &&
                   ConvertToPcm16(source, pData, nDataSize, &format, &pcm);
      }
      if (!bDecoded || format.nBitsPerSample != 16 || format.nChannels < 1 || format.nChannels > 2 ||
          format.nSamplesPerSec == 0 || pcm.empty()) {
        failures.push_back(sound.sPath);
        continue;
      }
      sound.nRate = format.nSamplesPerSec;
      const size_t nFrames = pcm.size() / 2 / format.nChannels;
      sound.channels.assign(format.nChannels, std::vector<float>(nFrames));
      for (size_t i = 0; i < nFrames; ++i)
        for (size_t c = 0; c < format.nChannels; ++c) {
          const size_t nAt = (i * format.nChannels + c) * 2;
          sound.channels[c][i] = static_cast<float>(static_cast<int16_t>(pcm[nAt] | (pcm[nAt + 1] << 8))) / 32768.0f;
        }
      sounds.push_back(std::move(sound));
    }
  }
  for (CKivRezDir* pSub = pDir->GetFirstDir(); pSub != nullptr; pSub = pSub->GetNextDir())
    CollectSounds(pSub, sounds, failures);
}

struct Shipped {
  std::vector<ShippedSound> sounds;
  std::vector<std::string> failures;  // archives that do not open, sounds that do not decode
};

// Decoded once for every test of the file.
const Shipped& ShippedSounds() {
  static const Shipped shipped = [] {
    Shipped s;
    for (const char* pszArchive : {VELLACOR_COMMON_REZ, VELLACOR_PRE_REZ}) {
      CKivRezMgr rez;
      if (!rez.Open(pszArchive)) {
        s.failures.push_back(pszArchive);
        continue;
      }
      CollectSounds(rez.GetRootDir(), s.sounds, s.failures);
      rez.CloseAll();
    }
    std::sort(s.sounds.begin(), s.sounds.end(),
              [](const ShippedSound& a, const ShippedSound& b) { return a.sPath < b.sPath; });
    return s;
  }();
  return shipped;
}

double Peak(const std::vector<float>& x) {
  double d = 0;
  for (float f : x)
    d = std::max(d, static_cast<double>(std::fabs(f)));
  return d;
}

double Mean(const std::vector<float>& x) {
  double d = 0;
  for (float f : x)
    d += f;
  return x.empty() ? 0 : d / static_cast<double>(x.size());
}

// The 99th percentile of the steps between neighbouring samples: how far the sound itself moves in one sample.
double TypicalStep(const std::vector<float>& x) {
  std::vector<float> steps;
  for (size_t i = 1; i < x.size(); ++i)
    steps.push_back(std::fabs(x[i] - x[i - 1]));
  if (steps.empty())
    return 0;
  const size_t nAt = steps.size() * 99 / 100;
  std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(nAt), steps.end());
  return steps[nAt];
}

// A sound's magnitude spectrogram (channels mixed), frame by frame: what a listener tells sounds apart by, a
// few hertz of pitch or a different noise seed aside.
constexpr size_t kFrame = 1024;
constexpr size_t kSpectrogramSeconds = 3;

void Fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1)
      j ^= bit;
    j ^= bit;
    if (i < j)
      std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1;
      for (size_t k = 0; k < len / 2; ++k, wk *= w) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

std::vector<float> Spectrogram(const ShippedSound& sound) {
  // A sound's first seconds tell it apart; the long loops need not be read to their ends.
  const size_t n = std::min<size_t>(sound.channels[0].size(), kSpectrogramSeconds * sound.nRate);
  static const std::vector<double> kWindow = [] {
    std::vector<double> w(kFrame);
    for (size_t i = 0; i < kFrame; ++i)
      w[i] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / kFrame);
    return w;
  }();
  std::vector<float> out;
  std::vector<std::complex<double>> frame(kFrame);
  for (size_t nAt = 0; nAt < n; nAt += kFrame / 2) {
    for (size_t i = 0; i < kFrame; ++i) {
      double d = 0;
      if (nAt + i < n)
        for (const std::vector<float>& channel : sound.channels)
          d += channel[nAt + i];
      frame[i] = d * kWindow[i];
    }
    Fft(frame);
    for (size_t k = 1; k < kFrame / 2; ++k)
      out.push_back(static_cast<float>(std::abs(frame[k])));
  }
  return out;
}

double Energy(const std::vector<float>& a) {
  double d = 0;
  for (float f : a)
    d += static_cast<double>(f) * f;
  return d;
}

// Cosine similarity of two spectrograms laid side by side from their starts (the shorter one padded with silence),
// given their energies.
double Likeness(const std::vector<float>& a, double dEnergyA, const std::vector<float>& b, double dEnergyB) {
  double dAb = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    dAb += static_cast<double>(a[i]) * b[i];
  return dEnergyA > 0 && dEnergyB > 0 ? dAb / std::sqrt(dEnergyA * dEnergyB) : 0;
}

TEST(SoundContentTest, EverySoundDecodes) {
  const Shipped& shipped = ShippedSounds();
  for (const std::string& sFailure : shipped.failures)
    ADD_FAILURE() << "does not open or decode: " << sFailure;
  // The cues, job and bar loops, ambiences, music, logo, signs and scenery: well over a hundred.
  EXPECT_GT(shipped.sounds.size(), 100u);
}

// Not harsh: nothing reaches full scale, where a speaker clips, and no sound sits off centre.
TEST(SoundContentTest, NoSoundClipsOrSitsOffCentre) {
  for (const ShippedSound& sound : ShippedSounds().sounds)
    for (const std::vector<float>& channel : sound.channels) {
      EXPECT_LT(Peak(channel), 0.98) << sound.sPath;
      EXPECT_LT(std::fabs(Mean(channel)), 0.02) << sound.sPath;
    }
}

// A cue plays once over whatever the player does next: a click or a chime is over in a moment, a fanfare in two
// or three seconds. Loops have their own lengths.
TEST(SoundContentTest, EverySoundPlayedOnceIsShort) {
  for (const ShippedSound& sound : ShippedSounds().sounds)
    if (!PlaysLooped(sound.sPath)) {
      EXPECT_GT(sound.Seconds(), 0.005) << sound.sPath;
      EXPECT_LE(sound.Seconds(), 3.0) << sound.sPath;
    }
}

// A loop meets its start without a click: the jump from the last sample back to the first is no bigger than the
// sound's own steps between neighbouring samples, in each channel.
TEST(SoundContentTest, EveryLoopMeetsItsStartWithoutAClick) {
  int nLoops = 0;
  for (const ShippedSound& sound : ShippedSounds().sounds) {
    if (!PlaysLooped(sound.sPath))
      continue;
    ++nLoops;
    for (size_t c = 0; c < sound.channels.size(); ++c) {
      const std::vector<float>& x = sound.channels[c];
      EXPECT_LE(std::fabs(x.back() - x.front()), 2 * TypicalStep(x) + 1.0 / 32768) << sound.sPath << " channel " << c;
    }
  }
  // The ambiences, the music tracks, the job sounds, the order sounds and the goals' fanfare.
  EXPECT_EQ(nLoops, 4 + 6 + 13 + 3 + 1);
}

// Distinct: no two sounds look alike in their spectrograms, so a player never hears one cue where another was
// meant. Chimes a semitone apart score well under 0.8; the same chime a few hertz off scores 0.99.
TEST(SoundContentTest, NoTwoSoundsAreAlike) {
  const std::vector<ShippedSound>& sounds = ShippedSounds().sounds;
  std::vector<std::vector<float>> spectrograms;
  std::vector<double> energies;
  for (const ShippedSound& sound : sounds) {
    spectrograms.push_back(Spectrogram(sound));
    energies.push_back(Energy(spectrograms.back()));
  }
  for (size_t i = 0; i < sounds.size(); ++i)
    for (size_t j = i + 1; j < sounds.size(); ++j) {
      const double d = Likeness(spectrograms[i], energies[i], spectrograms[j], energies[j]);
      EXPECT_LT(d, 0.9) << sounds[i].sPath << " and " << sounds[j].sPath;
    }
}

}  // namespace
