// The game's shared animation programs: cycles that step a frame at a fixed time for ever, and runs that go
// once from the first frame to the last and stop there.
#include <cstdio>
#include <string>

#include "content/GameContent.h"

namespace kivcontent {
namespace {

// The program's record layout: a 32-byte header (command count at 12, description length at 16), the
// description, then 20 bytes per command.
constexpr uint32_t kAniHeaderSize = 32;
constexpr uint32_t kAniOffCommandCount = 12;
constexpr uint32_t kAniOffTextLength = 16;
// Frame operations and end conditions of a command.
constexpr int16_t kFrameNone = 0, kFrameNext = 1, kFrameFirst = 4;
constexpr int16_t kEndGoOn = 0, kEndAtLast = 3, kEndStay = 6, kEndStop = 9;

struct AniCommand {
  int16_t nFrameOp;
  int16_t nEndCond;
  int16_t nTimeMs;
};

void PutLE16(std::vector<uint8_t>& out, uint16_t n) {
  out.push_back(static_cast<uint8_t>(n & 0xFF));
  out.push_back(static_cast<uint8_t>(n >> 8));
}

void PatchLE32(std::vector<uint8_t>& out, size_t nOffset, uint32_t n) {
  for (size_t i = 0; i < 4; ++i)
    out[nOffset + i] = static_cast<uint8_t>((n >> (8 * i)) & 0xFF);
}

std::vector<uint8_t> MakeAni(const std::string& sText, const std::vector<AniCommand>& commands) {
  std::vector<uint8_t> out(kAniHeaderSize, 0);
  PatchLE32(out, kAniOffCommandCount, static_cast<uint32_t>(commands.size()));
  PatchLE32(out, kAniOffTextLength, static_cast<uint32_t>(sText.size()));
  out.insert(out.end(), sText.begin(), sText.end());
  for (const AniCommand& command : commands) {
    // flags (time in ms), frame op, end condition, position op, frame argument, time, value, x, y, spare
    const int16_t aFields[10] = {0, command.nFrameOp, command.nEndCond, 0, 0, command.nTimeMs, 1, 0, 0, 0};
    for (int16_t n : aFields)
      PutLE16(out, static_cast<uint16_t>(n));
  }
  return out;
}

// Next frame, then the same command again after the step.
std::vector<uint8_t> MakeCycle(int16_t nStepMs) {
  return MakeAni("cycle every frame", {{kFrameNext, kEndStay, nStepMs}});
}

// The first frame, then the next until the last has shown for one step, then stopped on it.
std::vector<uint8_t> MakeForward(int16_t nStepMs) {
  return MakeAni("forward once",
                 {{kFrameFirst, kEndGoOn, nStepMs}, {kFrameNext, kEndAtLast, nStepMs}, {kFrameNone, kEndStop, 0}});
}

}  // namespace

std::vector<uint8_t> MakeCycleAni(int16_t nStepMs) {
  return MakeCycle(nStepMs);
}

std::vector<GeneratedFile> MakeGameAnis() {
  std::vector<GeneratedFile> files;
  char szPath[64];
  for (int16_t nStep : {100, 200}) {
    std::snprintf(szPath, sizeof(szPath), "GAME/ANIS/CYCLE%d.ANI", nStep);
    files.push_back({szPath, MakeCycle(nStep)});
  }
  for (int16_t nStep : {35, 100, 125}) {
    std::snprintf(szPath, sizeof(szPath), "GAME/ANIS/FORWARD%d.ANI", nStep);
    files.push_back({szPath, MakeForward(nStep)});
  }
  return files;
}

}  // namespace kivcontent
