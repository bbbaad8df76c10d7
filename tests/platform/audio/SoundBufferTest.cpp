// Sound buffers: creation limits, controls, locking and data shared with duplicates.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/audio/AudioMixer.h"

namespace {

constexpr uint32_t kAllControls = plat::kBufferCtrlVolume | plat::kBufferCtrlPan | plat::kBufferCtrlFrequency;

TEST(SoundBufferTest, CreationRefusesUnplayableFormatsAndSizes) {
  auto pMixer = plat::AudioMixer::Create();
  const plat::WaveFormat good = plat::MakePcmFormat(22050, 2, 16);
  plat::WaveFormat adpcm = good;
  adpcm.nFormatTag = 2;
  plat::WaveFormat bits24 = good;
  bits24.nBitsPerSample = 24;
  // Two channels of 2 bytes need a block alignment of 4, so 2 disagrees with the other fields.
  plat::WaveFormat badAlign = good;
  badAlign.nBlockAlign = 2;
  // The byte rate should be 22050 x 4 = 88200; 1 disagrees.
  plat::WaveFormat badRate = good;
  badRate.nAvgBytesPerSec = 1;
  // bOk says whether CreateBuffer must return a buffer. The table covers the format, the size
  // bounds and the primary flag, each varied alone.
  const struct {
    const char* pszName;
    plat::WaveFormat format;
    uint32_t nBytes;
    uint32_t nFlags;
    bool bOk;
  } kCases[] = {
      {"good", good, 400, kAllControls, true},
      {"compressed", adpcm, 400, kAllControls, false},
      {"24-bit", bits24, 400, kAllControls, false},
      {"three channels", plat::MakePcmFormat(22050, 3, 16), 400, kAllControls, false},
      {"rate too low", plat::MakePcmFormat(50, 1, 16), 400, kAllControls, false},
      {"rate too high", plat::MakePcmFormat(200000, 1, 8), 400, kAllControls, false},
      {"inconsistent block alignment", badAlign, 400, kAllControls, false},
      {"inconsistent byte rate", badRate, 400, kAllControls, false},
      {"empty", good, 0, kAllControls, false},
      {"below the minimum", plat::MakePcmFormat(22050, 1, 8), 3, kAllControls, false},
      {"above the maximum", good, plat::kMaxBufferBytes + 1, kAllControls, false},
      {"primary", good, 400, kAllControls | plat::kBufferPrimary, false},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(pMixer->CreateBuffer(c.format, c.nBytes, c.nFlags) != nullptr, c.bOk) << c.pszName;
}

TEST(SoundBufferTest, ControlsNeedTheirFlagAndStayInRange) {
  auto pMixer = plat::AudioMixer::Create();
  const plat::WaveFormat format = plat::MakePcmFormat(22050, 1, 16);
  // Created with no control flags, so every volume, pan and frequency setter and getter on it must
  // fail.
  auto pBare = pMixer->CreateBuffer(format, 100, 0);
  auto pFull = pMixer->CreateBuffer(format, 100, kAllControls);
  int32_t nValue = 0;
  uint32_t nHz = 0;
  EXPECT_FALSE(pBare->SetVolume(-100));
  EXPECT_FALSE(pBare->SetPan(100));
  EXPECT_FALSE(pBare->SetFrequency(11025));
  EXPECT_FALSE(pBare->GetVolume(&nValue));

  // Values just past each range are refused: volume above 0 or below -10000, pan beyond 10000, and
  // frequency 99 or 100001.
  EXPECT_FALSE(pFull->SetVolume(1));
  EXPECT_FALSE(pFull->SetVolume(-10001));
  EXPECT_FALSE(pFull->SetPan(10001));
  EXPECT_FALSE(pFull->SetFrequency(99));
  EXPECT_FALSE(pFull->SetFrequency(100001));
  ASSERT_TRUE(pFull->SetVolume(-2500));
  ASSERT_TRUE(pFull->GetVolume(&nValue));
  EXPECT_EQ(nValue, -2500);
  ASSERT_TRUE(pFull->SetPan(-10000));
  ASSERT_TRUE(pFull->GetPan(&nValue));
  EXPECT_EQ(nValue, -10000);
  ASSERT_TRUE(pFull->SetFrequency(11025));
  ASSERT_TRUE(pFull->GetFrequency(&nHz));
  EXPECT_EQ(nHz, 11025u);
  // Zero is accepted as a frequency and reads back as the format's own 22050.
  ASSERT_TRUE(pFull->SetFrequency(0));  // back to the buffer's own rate
  ASSERT_TRUE(pFull->GetFrequency(&nHz));
  EXPECT_EQ(nHz, 22050u);

  // A position equal to the 100-byte size is out of range.
  EXPECT_FALSE(pFull->SetPosition(100));
  // With 2-byte frames, 51 becomes 50.
  ASSERT_TRUE(pFull->SetPosition(51));  // rounds down to a whole frame
  uint32_t nPosition = 0;
  pFull->GetPosition(&nPosition, nullptr);
  EXPECT_EQ(nPosition, 50u);
}

TEST(SoundBufferTest, LockHandsOutWrappingRegionsAndRejectsMisuse) {
  auto pMixer = plat::AudioMixer::Create();
  // Ten bytes of 8-bit mono with no controls; locking needs no control flag.
  auto pBuffer = pMixer->CreateBuffer(plat::MakePcmFormat(22050, 1, 8), 10, 0);
  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  EXPECT_FALSE(pBuffer->Lock(10, 1, &p1, &n1, &p2, &n2, 0));         // offset past the end
  EXPECT_FALSE(pBuffer->Lock(0, 11, &p1, &n1, &p2, &n2, 0));         // more than the buffer
  EXPECT_FALSE(pBuffer->Lock(8, 4, &p1, &n1, nullptr, nullptr, 0));  // wraps without a second region

  // Four bytes from offset 8 wrap: bytes 8 and 9 come first, then bytes 0 and 1.
  ASSERT_TRUE(pBuffer->Lock(8, 4, &p1, &n1, &p2, &n2, 0));
  ASSERT_EQ(n1, 2u);
  ASSERT_EQ(n2, 2u);
  EXPECT_EQ(static_cast<uint8_t*>(p1)[0], 0x80);             // 8-bit silence
  EXPECT_FALSE(pBuffer->Lock(0, 1, &p1, &n1, &p2, &n2, 0));  // one lock at a time
  // Marks the end region with 1 and the wrapped start with 2, so the duplicate's view below shows
  // where each region lay.
  std::memset(p1, 1, n1);
  std::memset(p2, 2, n2);
  ASSERT_TRUE(pBuffer->Unlock(p1, n1, p2, n2));
  EXPECT_FALSE(pBuffer->Unlock(p1, n1, p2, n2));  // not locked any more

  // A duplicate sees the same bytes; a foreign pointer at Unlock writes nothing.
  auto pCopy = pMixer->DuplicateBuffer(*pBuffer);
  // With kLockEntireBuffer the offset and size passed are ignored, and all 10 bytes come back as
  // one region.
  ASSERT_TRUE(pCopy->Lock(0, 0, &p1, &n1, &p2, &n2, plat::kLockEntireBuffer));
  ASSERT_EQ(n1, 10u);
  EXPECT_EQ(n2, 0u);
  const uint8_t* pBytes = static_cast<uint8_t*>(p1);
  EXPECT_EQ(pBytes[0], 2);
  EXPECT_EQ(pBytes[1], 2);
  EXPECT_EQ(pBytes[2], 0x80);
  EXPECT_EQ(pBytes[8], 1);
  uint8_t other[10] = {};
  // The duplicate's Unlock is given an array that did not come from its Lock, and it fails.
  EXPECT_FALSE(pCopy->Unlock(other, 10, nullptr, 0));
  // The source can still be locked, and its byte 0 still holds 2, so the rejected Unlock did not
  // copy the zeros from other.
  ASSERT_TRUE(pBuffer->Lock(0, 1, &p1, &n1, &p2, &n2, 0));
  EXPECT_EQ(static_cast<uint8_t*>(p1)[0], 2);
  pBuffer->Unlock(p1, n1, p2, n2);
}

TEST(SoundBufferTest, DuplicateHasItsOwnCursorAndOutlivesItsSource) {
  auto pMixer = plat::AudioMixer::Create(44100, 1);
  auto pSource = pMixer->CreateBuffer(plat::MakePcmFormat(44100, 1, 16), 8, kAllControls);
  // Volume is set before duplicating so the copy can be seen to inherit it.
  ASSERT_TRUE(pSource->SetVolume(-1000));
  auto pCopy = pMixer->DuplicateBuffer(*pSource);
  ASSERT_NE(pCopy, nullptr);
  int32_t nVolume = 0;
  ASSERT_TRUE(pCopy->GetVolume(&nVolume));
  EXPECT_EQ(nVolume, -1000);
  EXPECT_EQ(pMixer->GetBufferCount(), 2u);

  pSource->Play(0);
  float out[2];
  // Two 16-bit mono frames move the source's cursor 4 bytes. The copy was not played and must stay
  // at 0; it starts at 9 so a missing write would show.
  pMixer->Mix(out, 2);
  uint32_t nSourcePosition = 0, nCopyPosition = 9;
  pSource->GetPosition(&nSourcePosition, nullptr);
  pCopy->GetPosition(&nCopyPosition, nullptr);
  EXPECT_EQ(nSourcePosition, 4u);
  EXPECT_EQ(nCopyPosition, 0u);

  // Destroying the source drops the mixer's count to one, while the copy keeps its 8 bytes and can
  // still be played.
  pSource.reset();
  EXPECT_EQ(pMixer->GetBufferCount(), 1u);
  EXPECT_EQ(pCopy->GetSize(), 8u);
  pCopy->Play(0);
  pMixer->Mix(out, 2);  // still reads the shared samples
}

}  // namespace
