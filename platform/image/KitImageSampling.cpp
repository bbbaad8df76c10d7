// The imaging kit's resampling and rotation by an angle, over the sixteen interpolation kernels.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/image/KitImage.h"

namespace plat {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kAngleEpsilon = 1e-4;
constexpr double kSizeEpsilon = 1e-3;  // keeps floating-point noise from adding a row or column
// Taps whose weight falls below this are dropped, and a weight sum below it counts as zero, which
// triggers the single-pixel fallback.
constexpr double kWeightEpsilon = 1e-9;

// Normalised sinc, sin(pi x)/(pi x). At zero it returns the limit 1 instead of dividing 0 by 0.
double Sinc(double x) {
  if (std::fabs(x) < 1e-9)
    return 1.0;
  return std::sin(kPi * x) / (kPi * x);
}

// Keys' cubic convolution with sharpness a.
double CubicConvolution(double x, double a) {
  // Only |x| matters. The weight is 1 at 0 and 0 at every other integer, so the curve passes
  // exactly through the samples.
  x = std::fabs(x);
  if (x < 1.0)
    return ((a + 2.0) * x - (a + 3.0)) * x * x + 1.0;
  if (x < 2.0)
    return ((a * x - 5.0 * a) * x + 8.0 * a) * x - 4.0 * a;
  return 0.0;
}

// Mitchell and Netravali's two-parameter cubic.
double MitchellCubic(double x, double b, double c) {
  // The weight is (6-2b)/6 at 0 and b/6 at 1, so any b above zero blurs. The B-spline (b=1) gives
  // 2/3 and 1/6.
  x = std::fabs(x);
  if (x < 1.0)
    return ((12 - 9 * b - 6 * c) * x * x * x + (-18 + 12 * b + 6 * c) * x * x + (6 - 2 * b)) / 6.0;
  if (x < 2.0)
    return ((-b - 6 * c) * x * x * x + (6 * b + 30 * c) * x * x + (-12 * b - 48 * c) * x + (8 * b + 24 * c)) / 6.0;
  return 0.0;
}

// Callers visit only integer taps within fRadius (times any stretch) of a centre. Every weight
// function below returns zero beyond its radius, so nothing is lost.
struct Kernel {
  double fRadius;
  // The lambdas capture nothing, so they convert to plain function pointers and a Kernel copies by
  // value.
  double (*pfnWeight)(double);
};

Kernel GetKernel(KitInterpolation interpolation) {
  switch (interpolation) {
    case KitInterpolation::BSpline:
      return {2.0, [](double x) { return MitchellCubic(x, 1.0, 0.0); }};
    case KitInterpolation::Bicubic:
      return {2.0, [](double x) { return CubicConvolution(x, -0.75); }};
    case KitInterpolation::Bicubic2:
      return {2.0, [](double x) { return CubicConvolution(x, -1.0); }};
    case KitInterpolation::Lanczos:
      // Sinc windowed by a sinc stretched three times wider, which gives three lobes on each side.
      return {3.0, [](double x) { return std::fabs(x) < 3.0 ? Sinc(x) * Sinc(x / 3.0) : 0.0; }};
    case KitInterpolation::Box:
      // Both bounds are inclusive. A centre exactly halfway between two pixels gives both of them
      // weight 1, and normalisation then halves each.
      return {0.5, [](double x) { return std::fabs(x) <= 0.5 ? 1.0 : 0.0; }};
    case KitInterpolation::Hermite:
      return {1.0, [](double x) {
                x = std::fabs(x);
                return x < 1.0 ? (2.0 * x - 3.0) * x * x + 1.0 : 0.0;
              }};
    case KitInterpolation::Hamming:
      return {1.0, [](double x) { return std::fabs(x) < 1.0 ? 0.54 + 0.46 * std::cos(kPi * x) : 0.0; }};
    case KitInterpolation::Sinc:
      return {4.0, [](double x) { return std::fabs(x) < 4.0 ? Sinc(x) : 0.0; }};
    case KitInterpolation::Blackman:
      return {1.0, [](double x) {
                return std::fabs(x) < 1.0 ? 0.42 + 0.5 * std::cos(kPi * x) + 0.08 * std::cos(2.0 * kPi * x) : 0.0;
              }};
    case KitInterpolation::Bessel:
      return {3.2383, [](double x) {
                if (std::fabs(x) < 1e-9)
                  return kPi / 4.0;
                // Near zero the result is the limit pi/4 of J1(pi x)/(2x).
                return std::fabs(x) < 3.2383 ? std::cyl_bessel_j(1.0, kPi * std::fabs(x)) / (2.0 * std::fabs(x)) : 0.0;
              }};
    case KitInterpolation::Gaussian:
      return {1.25, [](double x) { return std::fabs(x) < 1.25 ? std::exp(-2.0 * x * x) : 0.0; }};
    case KitInterpolation::Quadratic:
      return {1.5, [](double x) {
                x = std::fabs(x);
                if (x < 0.5)
                  return 0.75 - x * x;
                if (x < 1.5)
                  return 0.5 * (x - 1.5) * (x - 1.5);
                return 0.0;
              }};
    case KitInterpolation::Mitchell:
      return {2.0, [](double x) { return MitchellCubic(x, 1.0 / 3.0, 1.0 / 3.0); }};
    case KitInterpolation::CatmullRom:
      return {2.0, [](double x) { return CubicConvolution(x, -0.5); }};
    case KitInterpolation::NearestNeighbour:
    case KitInterpolation::Bilinear:
    default:
      // Nearest neighbour shares the tent only nominally: both callers test bNearest and never
      // evaluate its weights.
      return {1.0, [](double x) { return std::max(0.0, 1.0 - std::fabs(x)); }};
  }
}

// Maps a coordinate outside 0..n-1 for the tiling overflow methods; false means "use the fixed colour".
bool MapCoordinate(int& v, int n, KitOverflow overflow) {
  // In-range coordinates pass through unchanged for every overflow method, including the
  // fixed-colour ones.
  if (v >= 0 && v < n)
    return true;
  switch (overflow) {
    case KitOverflow::Wrap:
      // C++ % keeps the dividend's sign, so -1 % 4 is -1, which the next step corrects to 3.
      v %= n;
      if (v < 0)
        v += n;
      return true;
    case KitOverflow::Repeat:
      v = std::clamp(v, 0, n - 1);
      return true;
    case KitOverflow::Mirror: {
      // The period is 2n and the edge pixel is repeated. With n=4, -1 gives 7 and then 0; 4 gives
      // 3; 8 gives 0.
      const int nPeriod = 2 * n;
      v %= nPeriod;
      if (v < 0)
        v += nPeriod;
      if (v >= n)
        v = nPeriod - 1 - v;
      return true;
    }
    default:
      // Any other method means out-of-range samples take the fixed colour.
      return false;
  }
}

uint8_t ToByte(double f) {
  // Rounds to nearest and clamps, so overshoot from negative kernel lobes, for example -3.2 or
  // 261.7, becomes 0 or 255.
  return static_cast<uint8_t>(std::clamp(std::lround(f), 0L, 255L));
}

// Reads a 24-bit image, with its alpha when present, as channels blue, green, red, alpha.
class Sampler {
public:
  // Only a reference to the image is kept, so the image must outlive the sampler.
  Sampler(const KitImage& image, KitOverflow overflow, KitColor fixed)
      : m_Image(image), m_Overflow(overflow), m_Fixed(fixed) {}

  void Fetch(int x, int y, double* pOut) const {
    // If either axis is out of range under a fixed-colour method, all four channels take the fixed
    // colour.
    if (!MapCoordinate(x, m_Image.GetWidth(), m_Overflow) || !MapCoordinate(y, m_Image.GetHeight(), m_Overflow)) {
      pOut[0] = m_Fixed.nBlue;
      pOut[1] = m_Fixed.nGreen;
      pOut[2] = m_Fixed.nRed;
      pOut[3] = m_Fixed.nAlpha;
      return;
    }
    const uint8_t* p = m_Image.GetBits(y) + 3 * x;
    pOut[0] = p[0];
    pOut[1] = p[1];
    pOut[2] = p[2];
    const uint8_t* pAlpha = m_Image.GetAlphaBits();
    // The alpha plane is indexed with the width as its row stride. Without an alpha plane every
    // pixel reads as opaque 255.
    pOut[3] = pAlpha ? pAlpha[static_cast<size_t>(y) * static_cast<size_t>(m_Image.GetWidth()) + static_cast<size_t>(x)]
                     : 255;
  }

private:
  const KitImage& m_Image;
  KitOverflow m_Overflow;
  KitColor m_Fixed;
};

KitColor FixedColorFor(const KitImage& image, KitOverflow overflow, const KitColor* pColor) {
  KitColor color = image.GetBackgroundColor();
  if (overflow == KitOverflow::Color)
    color = pColor ? *pColor : KitColor{};
  // Alpha is always overwritten: 0 for Transparent, otherwise 255.
  color.nAlpha = overflow == KitOverflow::Transparent ? 0 : 255;
  return color;
}

// One destination sample of a one-dimensional pass: source indices (-1: the fixed colour) and weights.
struct Contribution {
  std::vector<std::pair<int, float>> taps;
};

// Example: nSource 4, nDest 2, bilinear with averaging gives scale 2, stretch 2 and support 2. For
// i=0 the centre is 0.5, the taps run from -1 to 2 with weights 0.25, 0.75, 0.75, 0.25, and these
// normalise to 0.125, 0.375, 0.375, 0.125.
std::vector<Contribution> BuildContributions(int nSource, int nDest, const Kernel& kernel, bool bNearest, bool bAverage,
                                             KitOverflow overflow) {
  std::vector<Contribution> result(static_cast<size_t>(nDest));
  const double fScale = static_cast<double>(nSource) / nDest;
  // When shrinking with averaging, the kernel widens by the scale so that every source pixel
  // covered contributes. Enlarging never stretches.
  const double fStretch = (bAverage && fScale > 1.0) ? fScale : 1.0;
  const double fSupport = kernel.fRadius * fStretch;
  for (int i = 0; i < nDest; ++i) {
    auto& taps = result[static_cast<size_t>(i)].taps;
    // Maps pixel centres to pixel centres. With scale 2, destination 0 sits at source 0.5, between
    // pixels 0 and 1.
    const double fCentre = (i + 0.5) * fScale - 0.5;
    if (!bNearest) {
      double fSum = 0.0;
      const int nFirst = static_cast<int>(std::ceil(fCentre - fSupport));
      const int nLast = static_cast<int>(std::floor(fCentre + fSupport));
      for (int j = nFirst; j <= nLast; ++j) {
        // Dividing by the stretch keeps the weight function in its own units while the window
        // widens.
        const double fWeight = kernel.pfnWeight((j - fCentre) / fStretch);
        if (std::fabs(fWeight) < kWeightEpsilon)
          continue;
        int nIndex = j;
        // Out-of-range taps are mapped by the overflow method, or become -1 so the passes
        // substitute the fixed colour.
        if (!MapCoordinate(nIndex, nSource, overflow))
          nIndex = -1;
        taps.emplace_back(nIndex, static_cast<float>(fWeight));
        fSum += fWeight;
      }
      // Normalising makes the weights sum to 1, so a flat area keeps its exact colour.
      if (std::fabs(fSum) > kWeightEpsilon) {
        for (auto& tap : taps)
          tap.second = static_cast<float>(tap.second / fSum);
        continue;
      }
      taps.clear();
    }
    // Used for nearest neighbour and when the weights cancel out. With nSource 3 and nDest 2
    // (scale 1.5), i=0 picks floor(0.75)=0 and i=1 picks floor(2.25)=2.
    const int nIndex = std::clamp(static_cast<int>(std::floor((i + 0.5) * fScale)), 0, nSource - 1);
    taps.emplace_back(nIndex, 1.0f);
  }
  return result;
}

}  // namespace

bool KitImage::Resample(int nNewWidth, int nNewHeight, KitInterpolation interpolation, KitOverflow overflow,
                        bool bNoAveraging) {
  // Conversion happens first, so a later false return still leaves the image at 24 bits.
  if (!IsValid() || !IsImageSizeAllowed(nNewWidth, nNewHeight) || !ConvertTo24Bpp())
    return false;
  // Transparent needs an alpha plane so that the fixed alpha of 0 reaches the output.
  if (overflow == KitOverflow::Transparent)
    AlphaCreate();
  const bool bAlpha = HasAlpha();
  const KitColor fixed = FixedColorFor(*this, overflow, nullptr);
  const float aFixed[4] = {static_cast<float>(fixed.nBlue), static_cast<float>(fixed.nGreen),
                           static_cast<float>(fixed.nRed), static_cast<float>(fixed.nAlpha)};
  const Kernel kernel = GetKernel(interpolation);
  const bool bNearest = interpolation == KitInterpolation::NearestNeighbour;
  // Weights are computed once per destination column and once per row, then shared by every line
  // of the other axis.
  const auto columns = BuildContributions(m_nWidth, nNewWidth, kernel, bNearest, !bNoAveraging, overflow);
  const auto rows = BuildContributions(m_nHeight, nNewHeight, kernel, bNearest, !bNoAveraging, overflow);

  // Horizontal pass into a float buffer of new width x old height, four channels.
  const size_t nTmpWidth = static_cast<size_t>(nNewWidth);
  // Floats keep the intermediate sums unrounded and unclamped until ToByte in the second pass.
  std::vector<float> tmp(nTmpWidth * static_cast<size_t>(m_nHeight) * 4);
  for (int y = 0; y < m_nHeight; ++y) {
    const uint8_t* pRow = GetBits(y);
    const uint8_t* pAlphaRow = bAlpha ? m_Alpha.data() + AlphaOffset(0, y) : nullptr;
    float* pOut = tmp.data() + static_cast<size_t>(y) * nTmpWidth * 4;
    for (int x = 0; x < nNewWidth; ++x) {
      float aSum[4] = {0, 0, 0, 0};
      for (const auto& [nIndex, fWeight] : columns[static_cast<size_t>(x)].taps) {
        if (nIndex < 0) {
          for (int c = 0; c < 4; ++c)
            aSum[c] += aFixed[c] * fWeight;
          continue;
        }
        const uint8_t* p = pRow + 3 * nIndex;
        aSum[0] += p[0] * fWeight;
        aSum[1] += p[1] * fWeight;
        aSum[2] += p[2] * fWeight;
        // A source without alpha contributes 255, though channel 3 is written out only when bAlpha
        // holds.
        aSum[3] += (pAlphaRow ? pAlphaRow[nIndex] : 255) * fWeight;
      }
      std::copy(aSum, aSum + 4, pOut + static_cast<size_t>(x) * 4);
    }
  }

  KitImage result;
  // The result is built separately. *this changes only through the move at the end, after every
  // step has succeeded.
  if (!result.Create(nNewWidth, nNewHeight, 24, m_nFormatTag))
    return false;
  if (bAlpha)
    result.AlphaCreate();
  for (int y = 0; y < nNewHeight; ++y) {
    uint8_t* pRow = result.GetBits(y);
    for (int x = 0; x < nNewWidth; ++x) {
      float aSum[4] = {0, 0, 0, 0};
      for (const auto& [nIndex, fWeight] : rows[static_cast<size_t>(y)].taps) {
        // A fixed-colour tap reads the four fixed channels instead of a column of the intermediate
        // buffer.
        const float* pIn =
            nIndex < 0 ? aFixed : tmp.data() + (static_cast<size_t>(nIndex) * nTmpWidth + static_cast<size_t>(x)) * 4;
        for (int c = 0; c < 4; ++c)
          aSum[c] += pIn[c] * fWeight;
      }
      pRow[3 * x] = ToByte(aSum[0]);
      pRow[3 * x + 1] = ToByte(aSum[1]);
      pRow[3 * x + 2] = ToByte(aSum[2]);
      if (bAlpha)
        result.m_Alpha[result.AlphaOffset(x, y)] = ToByte(aSum[3]);
    }
  }
  result.m_Background = m_Background;
  *this = std::move(result);
  return true;
}

bool KitImage::Rotate(float fDegrees, KitInterpolation interpolation, KitOverflow overflow, const KitColor* pColor,
                      bool bExactRightAngles, bool bKeepSize) {
  if (!IsValid() || !std::isfinite(fDegrees) || !ConvertTo24Bpp())
    return false;
  const double fQuarters = fDegrees / 90.0;
  const bool bRightAngle = std::fabs(fQuarters - std::round(fQuarters)) < kAngleEpsilon / 90.0;
  // Normalises to 0..3. For example, -90 gives -1, then 3, which selects RotateLeft.
  const int nQuarter = static_cast<int>(((std::llround(fQuarters) % 4) + 4) % 4);
  // Keeping the size allows a quarter or three-quarter turn only for a square, whose shape does
  // not change. Zero quarters, such as 360, returns the image unchanged.
  if (bExactRightAngles && bRightAngle && (!bKeepSize || nQuarter % 2 == 0 || m_nWidth == m_nHeight)) {
    switch (nQuarter) {
      case 1:
        return RotateRight();
      case 2:
        return Rotate180();
      case 3:
        return RotateLeft();
      default:
        return true;
    }
  }

  // Rows run upward, so a clockwise turn as displayed is a mathematically positive turn of the
  // destination back into the source.
  const double fRadians = fDegrees * kPi / 180.0;
  double fCos = std::cos(fRadians);
  double fSin = std::sin(fRadians);
  // This is reached with both flags set only for odd quarter turns that keep a non-square size.
  // Rounding makes cos and sin exactly 0 or ±1, so samples land on pixel centres.
  if (bExactRightAngles && bRightAngle) {
    fCos = std::round(fCos);
    fSin = std::round(fSin);
  }
  int nNewWidth = m_nWidth;
  int nNewHeight = m_nHeight;
  if (!bKeepSize) {
    // The bounding box of the turned rectangle. For 100x50 at 30 degrees: 86.6+25 gives 112 wide,
    // and 50+43.3 gives 94 high.
    nNewWidth = static_cast<int>(std::ceil(std::fabs(m_nWidth * fCos) + std::fabs(m_nHeight * fSin) - kSizeEpsilon));
    nNewHeight = static_cast<int>(std::ceil(std::fabs(m_nWidth * fSin) + std::fabs(m_nHeight * fCos) - kSizeEpsilon));
  }
  if (!IsImageSizeAllowed(nNewWidth, nNewHeight))
    return false;
  if (overflow == KitOverflow::Transparent)
    AlphaCreate();
  const bool bAlpha = HasAlpha();

  KitImage result;
  if (!result.Create(nNewWidth, nNewHeight, 24, m_nFormatTag))
    return false;
  if (bAlpha)
    result.AlphaCreate();
  // Only Rotate passes the caller's colour, which is used when overflow is Color.
  const Sampler sampler(*this, overflow, FixedColorFor(*this, overflow, pColor));
  const Kernel kernel = GetKernel(interpolation);
  const bool bNearest = interpolation == KitInterpolation::NearestNeighbour;
  // Centres at (n-1)/2, for example 1.5 for a width of 4, so the turn pivots on the middle of the
  // pixel grid.
  const double fSourceCentreX = (m_nWidth - 1) / 2.0;
  const double fSourceCentreY = (m_nHeight - 1) / 2.0;
  const double fDestCentreX = (nNewWidth - 1) / 2.0;
  const double fDestCentreY = (nNewHeight - 1) / 2.0;
  for (int y = 0; y < nNewHeight; ++y) {
    uint8_t* pRow = result.GetBits(y);
    for (int x = 0; x < nNewWidth; ++x) {
      const double fDx = x - fDestCentreX;
      const double fDy = y - fDestCentreY;
      // Each destination pixel is mapped back into the source, so the output has no holes.
      const double fSx = fSourceCentreX + fCos * fDx - fSin * fDy;
      const double fSy = fSourceCentreY + fSin * fDx + fCos * fDy;
      double aSum[4] = {0, 0, 0, 0};
      if (bNearest) {
        // Nearest neighbour rounds halves upward.
        sampler.Fetch(static_cast<int>(std::floor(fSx + 0.5)), static_cast<int>(std::floor(fSy + 0.5)), aSum);
      } else {
        double fWeightSum = 0.0;
        // The window is never stretched: a rotation does not shrink the picture, so there is
        // nothing to average.
        const int nX0 = static_cast<int>(std::ceil(fSx - kernel.fRadius));
        const int nX1 = static_cast<int>(std::floor(fSx + kernel.fRadius));
        const int nY0 = static_cast<int>(std::ceil(fSy - kernel.fRadius));
        const int nY1 = static_cast<int>(std::floor(fSy + kernel.fRadius));
        for (int sy = nY0; sy <= nY1; ++sy) {
          const double fWy = kernel.pfnWeight(sy - fSy);
          // A zero vertical weight skips the whole row of taps.
          if (std::fabs(fWy) < kWeightEpsilon)
            continue;
          for (int sx = nX0; sx <= nX1; ++sx) {
            const double fWeight = fWy * kernel.pfnWeight(sx - fSx);
            if (std::fabs(fWeight) < kWeightEpsilon)
              continue;
            double aTap[4];
            sampler.Fetch(sx, sy, aTap);
            for (int c = 0; c < 4; ++c)
              aSum[c] += aTap[c] * fWeight;
            fWeightSum += fWeight;
          }
        }
        // Normalise. If the weights cancel, fall back to the nearest source pixel.
        if (std::fabs(fWeightSum) > kWeightEpsilon) {
          for (double& f : aSum)
            f /= fWeightSum;
        } else {
          sampler.Fetch(static_cast<int>(std::floor(fSx + 0.5)), static_cast<int>(std::floor(fSy + 0.5)), aSum);
        }
      }
      pRow[3 * x] = ToByte(aSum[0]);
      pRow[3 * x + 1] = ToByte(aSum[1]);
      pRow[3 * x + 2] = ToByte(aSum[2]);
      if (bAlpha)
        result.m_Alpha[result.AlphaOffset(x, y)] = ToByte(aSum[3]);
    }
  }
  // Carries the background colour over to the new image.
  result.m_Background = m_Background;
  *this = std::move(result);
  return true;
}

}  // namespace plat
