// Whole-file Ogg Vorbis decoding into the exact PCM size that the file's ORIGSIZE comment gives.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/runtime/KivSoundDecoder.h"
#include "platform/audio/WaveFormat.h"

struct vorbis_comment;

// Set by the game's settings on computers with little memory: sounds are decoded to 8 bits.
extern bool g_bConvertSoundsTo8Bit;

// Results of DecodeOggVorbis.
inline constexpr int kKivOggOk = 0;
inline constexpr int kKivOggNotVorbis = 1;
inline constexpr int kKivOggNoSize = 4;

// The largest ORIGSIZE taken; anything above is a damaged or hostile file, refused before allocating.
inline constexpr int64_t kKivOggMaxOrigSize = 256ll * 1024 * 1024;

// Decodes the first logical stream into exactly ORIGSIZE bytes of 16-bit PCM (half as many 8-bit
// samples with b8Bit), padded with silence or cut. 0 on success; 1 when the data is not an Ogg Vorbis
// stream; 4 when ORIGSIZE is missing, not a size, or memory runs out. Outputs are set only on success.
int DecodeOggVorbis(const uint8_t* pData, uint32_t nSize, plat::WaveFormat* pFormat, std::vector<uint8_t>* pPcm,
                    bool b8Bit);

// A decoded float sample as 16 bits: truncated, held to -32768..32767 (NaN gives 0).
int16_t Kiv_FloatToPcm16(float fSample);
// A 16-bit sample as this decoder's 8 bits: divided by 256 towards zero, plus 127, never below 0.
uint8_t Kiv_Pcm16ToPcm8(int16_t nSample);

// The text after "ORIGSIZE=" (name compared ignoring case) of the first such comment, or null.
const char* QueryOrigSize(const vorbis_comment* pComments);

class CKivOggVorbisDecoderWap32 : public CSoundDecoderBase {
public:
  CKivOggVorbisDecoderWap32();
  // Decodes with the program's 8-bit switch.
  bool Decode(const uint8_t* pData, uint32_t nSize, plat::WaveFormat* pFormat, std::vector<uint8_t>* pPcm) override;
};
