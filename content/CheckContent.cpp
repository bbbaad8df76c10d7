// Pictures, a short tone and a frame-stepping animation program for the engine check screen.
#include "content/CheckContent.h"

#include <filesystem>
#include <fstream>

#include "platform/image/ImageFixtures.h"

namespace kivcontent {

namespace {

// The alpha byte is zero, so pixels outside the diamond stay see-through in the RGBA picture.
constexpr uint32_t kTransparent = 0x00000000u;
constexpr int kToneRate = 11025;
// At 8-bit mono this is also the data chunk's size in bytes.
constexpr int kToneSamples = 1102;  // a tenth of a second
// A full period is 24 samples, so the tone is about 11025 / 24 ≈ 459 Hz.
constexpr int kToneHalfPeriod = 12;
// The animation's one command: next frame, then stay on the command and repeat it after its time.
constexpr int16_t kAniNextFrame = 1;
constexpr int16_t kAniStayOnCommand = 6;
constexpr int16_t kAniStepMs = 250;
// The header is all zeros except for the command count at byte 12 and the text length at byte 16.
constexpr uint32_t kAniHeaderSize = 32;
constexpr uint32_t kAniOffCommandCount = 12;
constexpr uint32_t kAniOffTextLength = 16;

// Writes the low byte first, so 0x1234 becomes the bytes 0x34, 0x12.
void PutLE16(std::string& s, uint16_t n) {
  s += static_cast<char>(n & 0xFF);
  s += static_cast<char>(n >> 8);
}

void PutLE32(std::string& s, uint32_t n) {
  for (int i = 0; i < 4; ++i)
    s += static_cast<char>((n >> (8 * i)) & 0xFF);
}

// Overwrites four bytes already in s, so nOffset + 4 must not exceed s.size().
void PatchLE32(std::string& s, size_t nOffset, uint32_t n) {
  for (int i = 0; i < 4; ++i)
    s[nOffset + static_cast<size_t>(i)] = static_cast<char>((n >> (8 * i)) & 0xFF);
}

// An empty encoder result comes back as an empty string, which MakeCheckContent treats as failure.
std::string Png(const plat::FixturePicture& picture, plat::PngFixtureKind eKind) {
  const std::vector<uint8_t> bytes = plat::EncodePngFixture(picture, eKind);
  return std::string(bytes.begin(), bytes.end());
}

// Four bands of colour with a darker frame line, so that scaling and placement show in a picture.
std::string MakeBackground() {
  plat::FixturePicture picture{kBackgroundWidth, kBackgroundHeight, {}};
  picture.pixels.resize(static_cast<size_t>(kBackgroundWidth) * kBackgroundHeight);
  const uint32_t aBands[4] = {0xFF2E5E8Eu, 0xFF3F7FA8u, 0xFF5FA05Fu, 0xFF8A6B3Eu};
  for (int y = 0; y < kBackgroundHeight; ++y) {
    for (int x = 0; x < kBackgroundWidth; ++x) {
      // A 4-pixel dark frame is drawn on all sides, on top of the bands.
      const bool bEdge = x < 4 || y < 4 || x >= kBackgroundWidth - 4 || y >= kBackgroundHeight - 4;
      picture.pixels[static_cast<size_t>(y) * kBackgroundWidth + x] =
          bEdge ? 0xFF101010u : aBands[y * 4 / kBackgroundHeight];
    }
  }
  return Png(picture, plat::PngFixtureKind::Rgb);
}

// A diamond on a transparent square, in the frame's colour.
std::string MakeStar(uint32_t nColor) {
  plat::FixturePicture picture{kStarSize, kStarSize, {}};
  picture.pixels.assign(static_cast<size_t>(kStarSize) * kStarSize, kTransparent);
  const int c = kStarSize / 2;
  for (int y = 0; y < kStarSize; ++y) {
    for (int x = 0; x < kStarSize; ++x) {
      // This is the Manhattan distance from a centre that lies between the two middle pixels. With
      // size 8 (c = 4), pixel (0,3) has d = 3 + 0 = 3 and is filled, while corner (0,0) has d = 6
      // and stays clear.
      const int d = (x >= c ? x - c : c - 1 - x) + (y >= c ? y - c : c - 1 - y);
      if (d < c)
        picture.pixels[static_cast<size_t>(y) * kStarSize + x] = nColor;
    }
  }
  return Png(picture, plat::PngFixtureKind::Rgba);
}

std::string MakeButton() {
  plat::FixturePicture picture{kButtonWidth, kButtonHeight, {}};
  picture.pixels.resize(static_cast<size_t>(kButtonWidth) * kButtonHeight);
  for (int y = 0; y < kButtonHeight; ++y) {
    for (int x = 0; x < kButtonWidth; ++x) {
      // The border is 3 pixels of near-white and the inside is red; every pixel is opaque even
      // though the picture is encoded as RGBA.
      const bool bBorder = x < 3 || y < 3 || x >= kButtonWidth - 3 || y >= kButtonHeight - 3;
      picture.pixels[static_cast<size_t>(y) * kButtonWidth + x] = bBorder ? 0xFFF0F0F0u : 0xFFC03030u;
    }
  }
  return Png(picture, plat::PngFixtureKind::Rgba);
}

// 8-bit mono PCM: a quiet square wave.
std::string MakeTone() {
  std::string s = "RIFF";
  // The RIFF size counts everything after this field: "WAVE" (4) plus the fmt chunk (8 + 16) plus
  // the data header (8), which is 36, plus the sample bytes.
  PutLE32(s, 36 + kToneSamples);
  s += "WAVEfmt ";
  PutLE32(s, 16);
  PutLE16(s, 1);  // PCM
  PutLE16(s, 1);  // mono
  PutLE32(s, kToneRate);
  // With one byte per block, bytes per second equals the sample rate.
  PutLE32(s, kToneRate);  // bytes per second
  PutLE16(s, 1);          // block align
  PutLE16(s, 8);          // bits per sample
  s += "data";
  PutLE32(s, kToneSamples);
  for (int i = 0; i < kToneSamples; ++i)
    s += static_cast<char>((i / kToneHalfPeriod) % 2 == 0 ? 0x90 : 0x70);
  return s;
}

std::string MakeSpinAni() {
  const std::string sText = "check screen: step the frames";
  std::string s(kAniHeaderSize, '\0');
  PatchLE32(s, kAniOffCommandCount, 1);
  PatchLE32(s, kAniOffTextLength, static_cast<uint32_t>(sText.size()));
  s += sText;
  // flags, frame op, end condition, position op, frame argument, time, value, x, y, spare
  const int16_t aFields[10] = {0, kAniNextFrame, kAniStayOnCommand, 0, 0, kAniStepMs, 1, 0, 0, 0};
  for (int16_t n : aFields)
    PutLE16(s, static_cast<uint16_t>(n));
  return s;
}

}  // namespace

std::vector<ContentFile> MakeCheckContent() {
  std::vector<ContentFile> files = {
      {kBackgroundPath, MakeBackground()},
      {"IMAGES/STAR/STAR0001.PNG", MakeStar(0xFFFFD700u)},
      {"IMAGES/STAR/STAR0002.PNG", MakeStar(0xFFFF6A00u)},
      {"IMAGES/BUTTON/BUTTON0001.PNG", MakeButton()},
      {"SOUNDS/HELLO.WAV", MakeTone()},
      {"ANIS/SPIN.ANI", MakeSpinAni()},
  };
  // One empty file discards the whole list, so callers get either every file or none.
  for (const ContentFile& file : files) {
    if (file.bytes.empty())
      return {};
  }
  return files;
}

bool WriteCheckContentFolder(const std::string& sFolder, std::string& sError) {
  const std::vector<ContentFile> files = MakeCheckContent();
  if (files.empty()) {
    sError = "a picture could not be encoded";
    return false;
  }
  for (const ContentFile& file : files) {
    const std::filesystem::path path = std::filesystem::path(sFolder) / file.sPath;
    std::error_code ec;
    // The error is not acted on here; if the folder is missing, the stream fails to open and the
    // check below reports it.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
    // This catches both a failed open and a failed write. Files written before the failure stay on
    // disk.
    if (!out) {
      sError = "cannot write " + path.string();
      return false;
    }
  }
  return true;
}

}  // namespace kivcontent
