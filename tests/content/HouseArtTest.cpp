// Tests of the houses' drawing: what a player must tell apart at a glance on the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/GameContent.h"
#include "content/HouseDrawing.h"
#include "platform/image/ImageFixtures.h"
#include "tests/support/TempDir.h"

namespace {

using kivcontent::CCanvas;
using kivcontent::Rgb;
using namespace kivcontent::houseart;

double Luminance(const Rgb& c) {
  return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

// A park drawn in the snow: the paths are swept, so the walk onto the yard is plainly darker than the snow
// it crosses (a pale path on a white yard cannot be seen on the snow map).
TEST(HouseArtTest, SnowParkPathsStandOutFromTheSnow) {
  for (int nId : {23, 25, 26, 41, 42, 43, 44}) {
    SCOPED_TRACE(nId);
    ModelInfo model;
    model.nId = nId;
    model.eFamily = Family::Park;
    model.nRectWidth = 140;
    CCanvas canvas(200, 200);
    CPainter p(canvas);
    Dress dress;
    dress.bSnow = true;
    DrawPlot(p, model, dress);
    // The walk leaves the yard's lower edge at the middle.
    const Rgb& path = canvas.ColourAt(100, 100 + 14);
    ASSERT_GT(canvas.AlphaAt(100, 114), 0.99);
    EXPECT_LT(Luminance(path), 0.8 * Luminance(kSnowWhite));
  }
}

struct Decoded {
  int nWidth = 0, nHeight = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * nWidth + x) * 4]; }
};

Decoded Decode(const kivcontent::GeneratedFile& file) {
  Decoded image;
  const std::vector<uint8_t>& png = file.data;
  EXPECT_GT(png.size(), 24u);
  if (png.size() <= 24 || !plat::BareDecodePng(png.data(), png.size(), image.rgba))
    return image;
  image.nWidth = (png[16] << 24) | (png[17] << 16) | (png[18] << 8) | png[19];
  image.nHeight = image.nWidth > 0 ? int(image.rgba.size() / 4 / size_t(image.nWidth)) : 0;
  return image;
}

// The widest run of roof in any row of the player's bar picture (the player's roofs are blue), as a share of
// the picture's width.
double RoofSpan(const Decoded& image) {
  int nWidest = 0;
  for (int y = 0; y < image.nHeight; ++y)
    for (int x = 0, nRun = 0; x < image.nWidth; ++x) {
      const uint8_t* px = image.At(x, y);
      const bool bRoof = px[3] > 200 && px[0] < 120 && px[2] > px[0] + 90;
      nRun = bRoof ? nRun + 1 : 0;
      nWidest = std::max(nWidest, nRun);
    }
  return image.nWidth > 0 ? double(nWidest) / image.nWidth : 0;
}

// The bar's picture shows the house itself standing on a lawn, with no walk running off the picture, at a size
// that grows with its bedrooms while the small house still fills a good part of the picture.
TEST(HouseArtTest, BarPicturesShowTheHouseOnALawnGrowingWithTheBedrooms) {
  kivtest::TempDir dir;
  dir.WriteFile("houses/houses.kif",
                "[House]\nID=37\nType=House\nNumBedrooms=1\nRectWidth=140\nRectHeight=100\nRectAddY=-30\n"
                "[House]\nID=28\nType=House\nNumBedrooms=6\nRectWidth=160\nRectHeight=128\nRectAddY=-44\n");
  const std::vector<kivcontent::GeneratedFile> files = kivcontent::MakeHouseImages(dir.GetPath());
  auto picture = [&](const std::string& sPath) {
    const auto it = std::find_if(files.begin(), files.end(), [&](const auto& f) { return f.sPath == sPath; });
    EXPECT_NE(it, files.end()) << sPath;
    return it == files.end() ? Decoded{} : Decode(*it);
  };
  const Decoded small = picture("HOUSES/HOUSE037/COMMON/PICTURES/PICTURES0001.PNG");
  const Decoded big = picture("HOUSES/HOUSE028/COMMON/PICTURES/PICTURES0001.PNG");
  for (const Decoded* pImage : {&small, &big}) {
    ASSERT_GT(pImage->nHeight, 8);
    const uint8_t* px = pImage->At(pImage->nWidth / 2, pImage->nHeight - 5);
    EXPECT_GT(int(px[3]), 250);
    EXPECT_GT(int(px[1]), px[0] + 30);  // lawn green under the front door, not a stone walk
    EXPECT_GT(int(px[1]), px[2] + 30);
  }
  EXPECT_GT(RoofSpan(small), 0.45);
  EXPECT_GT(RoofSpan(big), 1.3 * RoofSpan(small));
}

}  // namespace
