// Tests of the generated drawing: what a player must tell apart at a glance on the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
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

// Where the roof of the player's bar picture lies (the player's roofs are blue): its width from the leftmost to
// the rightmost roof pixel and its top, each as a share of the picture's width or height. A gable or a dormer
// may break the roof's rows, so the span is taken over the whole roof, not a single run.
struct RoofBox {
  double fWidth = 0;
  double fTop = 1;
};

RoofBox FindRoof(const Decoded& image) {
  int nLeft = image.nWidth, nRight = -1, nTop = image.nHeight;
  for (int y = 0; y < image.nHeight; ++y)
    for (int x = 0; x < image.nWidth; ++x) {
      // The owner's blue flag stands in the top left corner; it is not roof.
      if (x < image.nWidth / 5 && y < image.nHeight / 3)
        continue;
      const uint8_t* px = image.At(x, y);
      if (px[3] > 200 && px[0] < 120 && px[2] > px[0] + 90) {
        nLeft = std::min(nLeft, x), nRight = std::max(nRight, x), nTop = std::min(nTop, y);
      }
    }
  RoofBox box;
  if (nRight >= nLeft && image.nWidth > 0 && image.nHeight > 0) {
    box.fWidth = double(nRight - nLeft + 1) / image.nWidth;
    box.fTop = double(nTop) / image.nHeight;
  }
  return box;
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
  const RoofBox smallRoof = FindRoof(small);
  const RoofBox bigRoof = FindRoof(big);
  EXPECT_GT(smallRoof.fWidth, 0.45);
  EXPECT_GT(bigRoof.fWidth, 1.15 * smallRoof.fWidth);
  EXPECT_LT(bigRoof.fTop + 0.15, smallRoof.fTop);  // the bigger house stands taller
}

// A gable roof is drawn as a polygon whose ridge is one point given twice: it is as solid as any other, not half
// see-through (the chimney behind a cottage's roof showed through it).
TEST(HouseArtTest, APolygonWithARepeatedPointIsFilledSolid) {
  CCanvas canvas(100, 100);
  CPainter p(canvas);
  p.Poly({{-30, 20}, {0, -20}, {0, -20}, {30, 20}}, Rgb{0.5, 0.2, 0.1});
  EXPECT_GT(canvas.AlphaAt(50, 60), 0.99);
  EXPECT_GT(canvas.AlphaAt(40, 65), 0.99);
  EXPECT_LT(canvas.AlphaAt(50, 20), 0.01);
}

// The map's gate carries a plaque with a star beside the number of stars it asks for. Once open it asks for
// nothing and shows no number, so its open look has no plaque: a star with no number beside it told nothing.
TEST(MapArtTest, TheOpenGateHasNoStarPlaque) {
  kivtest::TempDir dir;
  dir.WriteFile("progress/progress.kif", "[Dimensions]\nWidth=256\nHeight=256\n");
  const std::vector<kivcontent::GeneratedFile> files = kivcontent::MakeProgressImages(dir.GetPath());
  auto frame = [&](int nFrame) {
    const std::string sPath = "PROGRESS/IMAGES/GATE/BUTTON/BUTTON00" + std::to_string(nFrame) + ".PNG";
    const auto it = std::find_if(files.begin(), files.end(), [&](const auto& f) { return f.sPath == sPath; });
    EXPECT_NE(it, files.end()) << sPath;
    return it == files.end() ? Decoded{} : Decode(*it);
  };
  // The plaque's middle, right of the gate's post.
  for (const auto& [nFrame, bPlaque] : std::vector<std::pair<int, bool>>{{1, true}, {2, true}, {3, false}, {4, true}}) {
    SCOPED_TRACE(nFrame);
    const Decoded gate = frame(nFrame);
    ASSERT_GT(gate.nWidth, 160);
    ASSERT_GT(gate.nHeight, 80);
    EXPECT_EQ(gate.At(145, 74)[3] > 200, bPlaque);
    EXPECT_EQ(gate.At(160, 75)[3] > 200, bPlaque);
  }
}

}  // namespace
