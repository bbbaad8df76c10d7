// The frames of an image set read straight from the open archive, as the start-up makes the set, and the check
// that every named set has its frames at their sizes, showing something where it should: shared by the tests
// of the content the build packs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/Image.h"
#include "game/base/GameUtils.h"
#include "platform/image/ImageFixtures.h"

namespace kivtest {

struct ContentPicture {
  int nWidth = 0;
  int nHeight = 0;
  std::vector<uint8_t> rgba;

  const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * nWidth + x) * 4]; }
  uint8_t Alpha(int x, int y) const { return At(x, y)[3]; }
  int CountVisible() const {
    int n = 0;
    for (size_t i = 3; i < rgba.size(); i += 4)
      n += rgba[i] > 0 ? 1 : 0;
    return n;
  }
  // The lowest row with a visible pixel; -1 when clear.
  int LowestVisibleRow() const {
    for (int y = nHeight - 1; y >= 0; --y)
      for (int x = 0; x < nWidth; ++x)
        if (Alpha(x, y) > 0)
          return y;
    return -1;
  }
};

// The set "GAME_X" is the folder GAME_IMAGES_X of the archive g_RezMgr has open (any "P_X" is P_IMAGES_X), each
// frame numbered by its item name's first digits; items that do not decode are left out.
inline std::map<int, ContentPicture> ReadContentFrames(const std::string& sSet) {
  std::map<int, ContentPicture> frames;
  const size_t nCut = sSet.find('_');
  if (nCut == std::string::npos || nCut == 0 || g_RezMgr.GetRootDir() == nullptr)
    return frames;
  const std::string sDir = sSet.substr(0, nCut + 1) + "IMAGES_" + sSet.substr(nCut + 1);
  CKivRezDir* pDir = g_RezMgr.GetRootDir()->FindDir(sDir.c_str());
  CKivRezType* pPngs = pDir != nullptr ? pDir->FindType(PackTypeCode("PNG")) : nullptr;
  if (pPngs == nullptr)
    return frames;
  for (CKivRezItem* pItem = pPngs->GetFirstItem(); pItem != nullptr; pItem = pItem->GetNextItem()) {
    const uint8_t* pData = pItem->GetData();
    ContentPicture picture;
    if (pData == nullptr || pItem->GetSize() < 24 || !plat::BareDecodePng(pData, pItem->GetSize(), picture.rgba))
      continue;
    auto be32 = [&](size_t n) {
      return int(pData[n]) << 24 | int(pData[n + 1]) << 16 | int(pData[n + 2]) << 8 | int(pData[n + 3]);
    };
    picture.nWidth = be32(16);
    picture.nHeight = be32(20);
    if (picture.rgba.size() != size_t(picture.nWidth) * picture.nHeight * 4)
      continue;
    frames[Kiv_FrameNumberFromName(pItem->GetName().c_str())] = std::move(picture);
  }
  return frames;
}

// A named set's frames nFirst to nLast; those from nFirstVisible on show something, those below are clear on
// purpose (nFirstVisible past nLast: none visible). A size of 0 is any size.
struct ContentSetRow {
  std::string sSet;
  int nFirst = 0, nLast = 0;
  int nFirstVisible = 0;
  int nWidth = 0, nHeight = 0;
};

inline void ExpectContentSetRows(const std::vector<ContentSetRow>& rows) {
  for (const ContentSetRow& row : rows) {
    const std::map<int, ContentPicture> frames = ReadContentFrames(row.sSet);
    for (int nFrame = row.nFirst; nFrame <= row.nLast; ++nFrame) {
      const auto it = frames.find(nFrame);
      ASSERT_NE(it, frames.end()) << row.sSet << " frame " << nFrame;
      EXPECT_EQ(it->second.CountVisible() > 0, nFrame >= row.nFirstVisible) << row.sSet << " frame " << nFrame;
      if (row.nWidth != 0) {
        EXPECT_EQ(it->second.nWidth, row.nWidth) << row.sSet << " frame " << nFrame;
        EXPECT_EQ(it->second.nHeight, row.nHeight) << row.sSet << " frame " << nFrame;
      }
    }
  }
}

}  // namespace kivtest
