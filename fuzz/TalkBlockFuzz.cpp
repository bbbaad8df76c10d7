// The talk block of a saved game restores from any bytes over loaded talks without reading past them: a
// refused block leaves the talks as they were; an accepted one stays within the tables' limits and saves back
// to a block of the length it took.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/world/Talks.h"

namespace {

constexpr char kTalks[] =
    "[A]\ntext1=a\ntext2=b\ntext3=c\nRandomize=true\n[B]\ntext1=one\nLoop=true\n[C]\ntext1=x\ntext2=y\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  ClearTalks();
  if (!AddTalkGroupFromText("General", kTalks, sizeof(kTalks) - 1))
    std::abort();
  std::vector<uint8_t> before(GetTalkBlockSize());
  SaveTalks(before.data(), before.size());
  std::vector<uint8_t> bytes(pData, pData + nSize);  // exactly the input, so a read past it is caught
  const uint8_t* pEnd = RestoreTalks(bytes.data(), bytes.size());
  if (pEnd == nullptr) {
    std::vector<uint8_t> after(GetTalkBlockSize());
    SaveTalks(after.data(), after.size());
    if (after != before)
      std::abort();
    return 0;
  }
  if (pEnd < bytes.data() || pEnd > bytes.data() + bytes.size() || g_TalkMgr.m_nGroupCount < 0 ||
      g_TalkMgr.m_nGroupCount > kMaxTalkGroups)
    std::abort();
  const size_t nTaken = static_cast<size_t>(pEnd - bytes.data());
  if (GetTalkBlockSize() != nTaken)
    std::abort();
  std::vector<uint8_t> saved(nTaken);
  if (SaveTalks(saved.data(), saved.size()) != saved.data() + saved.size())
    std::abort();
  for (int32_t g = 0; g < g_TalkMgr.m_nGroupCount; ++g) {
    CTalkGroup& group = g_TalkMgr.m_Groups[g];
    if (memchr(group.m_szName, 0, kTalkNameSize) == nullptr)
      std::abort();
    for (int32_t t = 0; t < group.m_nTopicCount; ++t) {
      CTalkTopic* pTopic = &group.m_Topics[t];
      for (int32_t i = 0; i <= kMaxTalkItems; ++i)
        GetNextTalkItem(pTopic);
    }
  }
  return 0;
}
