// Ogg Vorbis decoding against libvorbisfile's own read loop, and the cost of mixing 32 voices.
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Src/runtime/KivOggVorbisDecoder.h"
#include "platform/audio/AudioMixer.h"
#include "tests/runtime/KivOggVorbisTestFixture.h"

namespace {

constexpr long kRate = 44100;
constexpr long kSeconds = 60;
constexpr long kFrames = kRate * kSeconds;
// 16-bit stereo: 2,646,000 frames times 2 channels times 2 bytes gives 10,584,000 bytes.
constexpr long kPcmBytes = kFrames * 2 * 2;

// Generated and encoded once, on the first call, so the encoding stays out of the timed loops and
// both decode benchmarks read the same bytes.
const std::vector<uint8_t>& SixtySecondStereo() {
  static const std::vector<uint8_t> s_file =
      kivtest::MakeOggVorbis(2, kRate, kFrames, {"ORIGSIZE=" + std::to_string(kPcmBytes)}, [](long n, int c) {
        // A chord with a slow tremolo: enough spectral content to keep the codec busy.
        const double t = static_cast<double>(n) / kRate;
        return static_cast<float>(0.3 * std::sin(2 * M_PI * (220 + 110 * c) * t) +
                                  0.2 * std::sin(2 * M_PI * 660 * t) * std::sin(2 * M_PI * 0.5 * t));
      });
  return s_file;
}

// kIsRate divides by the run's time, so this is seconds of audio decoded per second: ten
// iterations of 60 s in 2 s report 300.
void ReportRealTime(benchmark::State& state) {
  state.counters["realtime_x"] = benchmark::Counter(
      static_cast<double>(kSeconds) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DecodeOggVorbis60sStereo(benchmark::State& state) {
  const std::vector<uint8_t>& file = SixtySecondStereo();
  for (auto _ : state) {
    plat::WaveFormat format;
    std::vector<uint8_t> pcm;
    if (DecodeOggVorbis(file.data(), static_cast<uint32_t>(file.size()), &format, &pcm, false) != kKivOggOk)
      state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(pcm.data());
  }
  ReportRealTime(state);
}
BENCHMARK(BM_DecodeOggVorbis60sStereo)->Unit(benchmark::kMillisecond);

// The yardstick: the same file through libvorbisfile's ov_read into a buffer of the same size.
struct MemoryFile {
  const std::vector<uint8_t>* pBytes;
  size_t nPos;
};

// Copies at most nSize times nCount bytes from nPos and returns whole items; at the end of the
// data it returns 0, which vorbisfile takes as end of file, and a zero item size returns 0 rather
// than dividing.
size_t ReadMemory(void* pOut, size_t nSize, size_t nCount, void* pSource) {
  auto* pFile = static_cast<MemoryFile*>(pSource);
  const size_t nWant = nSize * nCount;
  const size_t nLeft = pFile->pBytes->size() - pFile->nPos;
  const size_t n = nWant < nLeft ? nWant : nLeft;
  std::memcpy(pOut, pFile->pBytes->data() + pFile->nPos, n);
  pFile->nPos += n;
  return nSize == 0 ? 0 : n / nSize;
}

void BM_VorbisfileReadLoop60sStereo(benchmark::State& state) {
  const std::vector<uint8_t>& file = SixtySecondStereo();
  // With no seek callback vorbisfile treats the source as unseekable and decodes it straight
  // through.
  const ov_callbacks callbacks = {&ReadMemory, nullptr, nullptr, nullptr};
  for (auto _ : state) {
    MemoryFile source{&file, 0};
    OggVorbis_File vf;
    if (ov_open_callbacks(&source, &vf, nullptr, 0, callbacks) != 0) {
      state.SkipWithError("open failed");
      break;
    }
    // Sized to the exact PCM length; the loop ends at end of stream, on an error (a negative
    // result) or once the buffer is full.
    std::vector<uint8_t> pcm(kPcmBytes);
    size_t nDone = 0;
    int nSection = 0;
    for (;;) {
      // Little-endian (0), 2-byte words, signed (1), in chunks of at most 4096 bytes.
      const long nRead = ov_read(&vf, reinterpret_cast<char*>(pcm.data() + nDone),
                                 static_cast<int>(std::min<size_t>(4096, pcm.size() - nDone)), 0, 2, 1, &nSection);
      if (nRead <= 0)
        break;
      nDone += static_cast<size_t>(nRead);
      if (nDone == pcm.size())
        break;
    }
    ov_clear(&vf);
    benchmark::DoNotOptimize(pcm.data());
  }
  ReportRealTime(state);
}
BENCHMARK(BM_VorbisfileReadLoop60sStereo)->Unit(benchmark::kMillisecond);

// One second of output at 44.1 kHz with 32 voices of mixed formats, rates, volumes and pans.
// The share of one core is the time per iteration over one second.
void BM_Mix32Voices1s(benchmark::State& state) {
  auto pMixer = plat::AudioMixer::Create(44100, 2);
  std::vector<std::unique_ptr<plat::SoundBuffer>> voices;
  const uint32_t kFlags = plat::kBufferCtrlVolume | plat::kBufferCtrlPan | plat::kBufferCtrlFrequency;
  for (int n = 0; n < 32; ++n) {
    // n % 3 == 0 picks 44100 Hz, odd n is stereo, n % 4 == 3 is 8-bit: voice 3 is 44100 Hz stereo
    // 8-bit.
    const plat::WaveFormat format =
        plat::MakePcmFormat(n % 3 == 0 ? 44100 : 22050, static_cast<uint16_t>(1 + n % 2), n % 4 == 3 ? 8 : 16);
    // Half of nAvgBytesPerSec: 22050 Hz mono 16-bit gives 44100 bytes a second, so 22050 bytes.
    auto pVoice = pMixer->CreateBuffer(format, format.nAvgBytesPerSec / 2, kFlags);  // half a second, looped
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    pVoice->Lock(0, 0, &p1, &n1, &p2, &n2, plat::kLockEntireBuffer);
    // i * 37 + n gives every voice its own varying bytes in the first locked region.
    for (uint32_t i = 0; i < n1; ++i)
      static_cast<uint8_t*>(p1)[i] = static_cast<uint8_t>(i * 37 + n);
    pVoice->Unlock(p1, n1, p2, n2);
    // Volume steps from 0 down to -900, and pan runs from -5000 at voice 0 to 4300 at voice 31.
    pVoice->SetVolume(-100 * (n % 10));
    pVoice->SetPan(-5000 + 300 * n);
    pVoice->Play(plat::kPlayLooping);
    voices.push_back(std::move(pVoice));
  }
  constexpr uint32_t kCallbackFrames = 1024;
  std::vector<float> out(kCallbackFrames * 2);
  for (auto _ : state) {
    // 44 calls of 1024 frames, 45,056 frames in all.
    for (uint32_t nDone = 0; nDone < 44100; nDone += kCallbackFrames)
      pMixer->Mix(out.data(), kCallbackFrames);
    benchmark::DoNotOptimize(out.data());
  }
  // kIsRate with kInvert reports time divided by iterations over 100: 5 ms an iteration reads 0.5,
  // the percent of one core.
  state.counters["core_percent"] = benchmark::Counter(static_cast<double>(state.iterations()) / 100.0,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Mix32Voices1s)->Unit(benchmark::kMillisecond);

}  // namespace
