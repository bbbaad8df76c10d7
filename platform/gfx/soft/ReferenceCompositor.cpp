// The reference compositor: one pixel at a time, straight alpha, in doubles; the yardstick for the fast one.
#include <cmath>

#include "platform/gfx/soft/Compositor.h"
#include "platform/gfx/soft/SpriteGeometry.h"

namespace plat {

namespace {

// A premultiplied colour with channels in 0..1.
struct Premul {
  double a = 0.0;
  double r = 0.0;
  double g = 0.0;
  double b = 0.0;
};

// Unpacks straight ARGB into 0..1 and multiplies each colour channel by alpha; with bOpaque the
// alpha byte is ignored and taken as 1, so an Xrgb8888 pixel's top byte never dims it. Example:
// 0x80ff0000 gives a = 128/255 ≈ 0.502 and r ≈ 0.502.
Premul FromStraight(uint32_t nArgb, bool bOpaque) {
  Premul p;
  p.a = bOpaque ? 1.0 : static_cast<double>(nArgb >> 24) / 255.0;
  p.r = static_cast<double>((nArgb >> 16) & 0xffu) / 255.0 * p.a;
  p.g = static_cast<double>((nArgb >> 8) & 0xffu) / 255.0 * p.a;
  p.b = static_cast<double>(nArgb & 0xffu) / 255.0 * p.a;
  return p;
}

// Clamps before scaling so sums a hair past 1 or below 0 cannot leave 0..255; rounds to nearest,
// so 0.502 × 255 ≈ 128.0 gives 128.
uint32_t ToByte(double f) {
  return static_cast<uint32_t>(std::lround(std::clamp(f, 0.0, 1.0) * 255.0));
}

uint32_t ToStraight(const Premul& p) {
  // Zero alpha packs to all zeros, which also keeps the unpremultiplying division below from
  // dividing by zero.
  if (p.a <= 0.0)
    return 0u;
  return (ToByte(p.a) << 24) | (ToByte(p.r / p.a) << 16) | (ToByte(p.g / p.a) << 8) | ToByte(p.b / p.a);
}

// Source OVER destination; a target without alpha stays opaque.
void BlendOver(uint32_t& nDst, const Premul& src, bool bTargetOpaque) {
  const Premul dst = FromStraight(nDst, bTargetOpaque);
  const double fKeep = 1.0 - src.a;
  // Premultiplied OVER: out = src + dst × (1 − src alpha). Half-opaque red (a 0.5, r 0.5) over
  // opaque blue gives a 1, r 0.5, b 0.5.
  Premul out{src.a + dst.a * fKeep, src.r + dst.r * fKeep, src.g + dst.g * fKeep, src.b + dst.b * fKeep};
  // Over an opaque destination the sum is already 1 in exact arithmetic; setting it keeps rounding
  // from leaving such a target anything but fully opaque.
  if (bTargetOpaque)
    out.a = 1.0;
  nDst = ToStraight(out);
}

class ReferenceCompositor final : public Compositor {
public:
  DeviceCopyKind GetCopyKind() const override { return DeviceCopyKind::Straight; }

  void Clear(CpuTexture& target, const GfxRect& clip, uint32_t nArgb) override {
    // Clear stores the colour as is, unblended; a target without alpha gets its top byte forced to
    // 0xff.
    if (target.GetFormat() == GfxFormat::Xrgb8888)
      nArgb |= 0xff000000u;
    for (int y = clip.nTop; y < clip.nBottom; ++y) {
      for (int x = clip.nLeft; x < clip.nRight; ++x)
        *At(target, x, y) = nArgb;
    }
  }

  void Fill(CpuTexture& target, const GfxRect& rect, uint32_t nArgb) override {
    const Premul colour = FromStraight(nArgb, false);
    const bool bOpaque = target.GetFormat() == GfxFormat::Xrgb8888;
    for (int y = rect.nTop; y < rect.nBottom; ++y) {
      for (int x = rect.nLeft; x < rect.nRight; ++x)
        BlendOver(*At(target, x, y), colour, bOpaque);
    }
  }

  void DrawSprite(CpuTexture& target, const GfxRect& clip, const SpriteDraw& draw) override {
    SpriteGeometry geometry;
    if (!ComputeSpriteGeometry(draw, clip, geometry))
      return;
    const bool bOpaque = target.GetFormat() == GfxFormat::Xrgb8888;
    // The modulation colour is premultiplied by its own alpha, so after the products below a texel
    // channel is texel colour × texel alpha × colour channel × colour alpha, matching its alpha of
    // texel alpha × colour alpha: the result stays premultiplied.
    const double fColourA = static_cast<double>(draw.nColor >> 24) / 255.0;
    const double fModR = static_cast<double>((draw.nColor >> 16) & 0xffu) / 255.0 * fColourA;
    const double fModG = static_cast<double>((draw.nColor >> 8) & 0xffu) / 255.0 * fColourA;
    const double fModB = static_cast<double>(draw.nColor & 0xffu) / 255.0 * fColourA;
    for (int y = geometry.bounds.nTop; y < geometry.bounds.nBottom; ++y) {
      for (int x = geometry.bounds.nLeft; x < geometry.bounds.nRight; ++x) {
        if (!geometry.Covers(x, y))
          continue;
        double u;
        double v;
        geometry.ToSource(x, y, u, v);
        Premul texel = Sample(draw, u, v);
        texel.a *= fColourA;
        texel.r *= fModR;
        texel.g *= fModG;
        texel.b *= fModB;
        BlendOver(*At(target, x, y), texel, bOpaque);
      }
    }
  }

private:
  // Rows are packed, width pixels apart; size_t keeps y × width from overflowing int on large
  // textures.
  static uint32_t* At(CpuTexture& texture, int x, int y) {
    return texture.GetDevicePixels() + static_cast<size_t>(y) * static_cast<size_t>(texture.GetWidth()) +
           static_cast<size_t>(x);
  }

  // Bilinear over premultiplied texels; coordinates past the source rectangle's edges take the edge texel.
  static Premul Sample(const SpriteDraw& draw, double u, double v) {
    const CpuTexture& source = *draw.pSource;
    const bool bOpaque = source.GetFormat() == GfxFormat::Xrgb8888;
    // Texel centres sit at k + 0.5, so the half is taken off before splitting into whole and
    // fraction. Example: u = 3.75 gives texel 3 with weight 0.75 and texel 4 with weight 0.25.
    const double fS = u - 0.5;
    const double fT = v - 0.5;
    const double fX0 = std::floor(fS);
    const double fY0 = std::floor(fT);
    const double fFx = fS - fX0;
    const double fFy = fT - fY0;
    Premul sum;
    for (int j = 0; j < 2; ++j) {
      for (int i = 0; i < 2; ++i) {
        const double fWeight = (i ? fFx : 1.0 - fFx) * (j ? fFy : 1.0 - fFy);
        // A sample exactly on a texel centre reads only that texel.
        if (fWeight == 0.0)
          continue;
        // Coordinates are clamped within the source rectangle, then offset by its top-left corner
        // into the whole source texture.
        const int nX = static_cast<int>(std::clamp(fX0 + i, 0.0, static_cast<double>(draw.src.Width() - 1)));
        const int nY = static_cast<int>(std::clamp(fY0 + j, 0.0, static_cast<double>(draw.src.Height() - 1)));
        const uint32_t nTexel =
            source.GetDevicePixels()[static_cast<size_t>(nY + draw.src.nTop) * static_cast<size_t>(source.GetWidth()) +
                                     static_cast<size_t>(nX + draw.src.nLeft)];
        // Weighting premultiplied texels keeps the colour of transparent neighbours from bleeding
        // in.
        const Premul p = FromStraight(nTexel, bOpaque);
        sum.a += p.a * fWeight;
        sum.r += p.r * fWeight;
        sum.g += p.g * fWeight;
        sum.b += p.b * fWeight;
      }
    }
    return sum;
  }
};

}  // namespace

std::unique_ptr<Compositor> CreateReferenceCompositor() {
  return std::make_unique<ReferenceCompositor>();
}

}  // namespace plat
