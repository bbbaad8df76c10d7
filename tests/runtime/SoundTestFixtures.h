// Small sound fixtures shared by the sound manager's and the game's sound tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Src/runtime/KivSoundDecoder.h"
#include "platform/audio/WaveFormat.h"

namespace kivtest {

// A mono 16-bit 8 kHz WAV of nSamples samples.
inline std::string MonoWav16(uint32_t nSamples) {
  const uint32_t nData = nSamples * 2;
  std::string s;
  auto u32 = [&](uint32_t n) {
    for (int i = 0; i < 4; ++i)
      s += char((n >> (8 * i)) & 0xFF);
  };
  auto u16 = [&](uint16_t n) {
    s += char(n & 0xFF);
    s += char(n >> 8);
  };
  s += "RIFF";
  u32(36 + nData);
  s += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(8000);
  u32(16000);
  u16(2);
  u16(16);
  s += "data";
  u32(nData);
  s += std::string(nData, '\x10');
  return s;
}

// Turns any OGG item into one second of silence and counts its calls.
class SilentOggDecoder : public CSoundDecoderBase {
public:
  SilentOggDecoder() : CSoundDecoderBase("OGG", ".OGG") {}
  bool Decode(const uint8_t*, uint32_t, plat::WaveFormat* pFormat, std::vector<uint8_t>* pPcm) override {
    ++m_nCalls;
    *pFormat = plat::MakePcmFormat(8000, 1, 16);
    pPcm->assign(16000, 0);
    return true;
  }
  int m_nCalls = 0;
};

}  // namespace kivtest
