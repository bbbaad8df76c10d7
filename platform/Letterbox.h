// Where a picture sits when it is shown in an output of another size: scaled evenly to fit, centred, with bars.
// The presenter draws through it and the window maps the pointer back through it, so a click lands on what is shown.
#pragma once

#include <algorithm>
#include <cstdint>

namespace plat {

class Letterbox {
public:
  // Empty: maps every point to itself.
  Letterbox() = default;
  Letterbox(int nPictureWidth, int nPictureHeight, int nOutputWidth, int nOutputHeight) {
    if (nPictureWidth < 1 || nPictureHeight < 1 || nOutputWidth < 1 || nOutputHeight < 1)
      return;
    m_nPictureWidth = nPictureWidth;
    m_nPictureHeight = nPictureHeight;
    const int64_t nPw = nPictureWidth;
    const int64_t nPh = nPictureHeight;
    // Whichever side fills the output first sets the scale; the other is rounded to the nearest pixel.
    if (nPw * nOutputHeight <= static_cast<int64_t>(nOutputWidth) * nPh) {
      m_nHeight = nOutputHeight;
      m_nWidth = static_cast<int>(std::clamp<int64_t>((nPw * nOutputHeight + nPh / 2) / nPh, 1, nOutputWidth));
    } else {
      m_nWidth = nOutputWidth;
      m_nHeight = static_cast<int>(std::clamp<int64_t>((nPh * nOutputWidth + nPw / 2) / nPw, 1, nOutputHeight));
    }
    m_nLeft = (nOutputWidth - m_nWidth) / 2;
    m_nTop = (nOutputHeight - m_nHeight) / 2;
  }

  bool IsEmpty() const { return m_nPictureWidth == 0; }
  // The picture's rectangle in the output.
  int GetLeft() const { return m_nLeft; }
  int GetTop() const { return m_nTop; }
  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }

  // The picture pixel shown at an output pixel (the one under the output pixel's centre). A point in the
  // bars lands outside the picture, on the side it lies: the caller treats it as off the picture.
  void OutputToPicture(int& nX, int& nY) const {
    if (IsEmpty())
      return;
    nX = static_cast<int>(FloorDiv((2 * (static_cast<int64_t>(nX) - m_nLeft) + 1) * m_nPictureWidth, 2LL * m_nWidth));
    nY = static_cast<int>(FloorDiv((2 * (static_cast<int64_t>(nY) - m_nTop) + 1) * m_nPictureHeight, 2LL * m_nHeight));
  }

  // The same for a position between pixels (0 is the output's left edge), as touch reports it.
  void OutputToPicture(double& dX, double& dY) const {
    if (IsEmpty())
      return;
    dX = (dX - m_nLeft) * m_nPictureWidth / m_nWidth;
    dY = (dY - m_nTop) * m_nPictureHeight / m_nHeight;
  }

  // The output pixel that shows a picture pixel's centre: the way back for warps.
  void PictureToOutput(int& nX, int& nY) const {
    if (IsEmpty())
      return;
    nX = m_nLeft + static_cast<int>(FloorDiv((2 * static_cast<int64_t>(nX) + 1) * m_nWidth, 2LL * m_nPictureWidth));
    nY = m_nTop + static_cast<int>(FloorDiv((2 * static_cast<int64_t>(nY) + 1) * m_nHeight, 2LL * m_nPictureHeight));
  }

  // A rectangle of the picture (edges, right and bottom exclusive) as it shows in the output, never empty
  // when it was not: the way back for clip rectangles.
  void PictureRectToOutput(int& nLeft, int& nTop, int& nRight, int& nBottom) const {
    if (IsEmpty())
      return;
    const bool bWide = nRight > nLeft;
    const bool bTall = nBottom > nTop;
    nLeft = m_nLeft + EdgeToOutput(nLeft, m_nWidth, m_nPictureWidth);
    nRight = m_nLeft + EdgeToOutput(nRight, m_nWidth, m_nPictureWidth);
    nTop = m_nTop + EdgeToOutput(nTop, m_nHeight, m_nPictureHeight);
    nBottom = m_nTop + EdgeToOutput(nBottom, m_nHeight, m_nPictureHeight);
    if (bWide && nRight <= nLeft)
      nRight = nLeft + 1;
    if (bTall && nBottom <= nTop)
      nBottom = nTop + 1;
  }

  bool operator==(const Letterbox&) const = default;

private:
  static int64_t FloorDiv(int64_t n, int64_t d) {
    const int64_t q = n / d;
    return (n % d != 0 && (n < 0) != (d < 0)) ? q - 1 : q;
  }
  // Nearest output edge to a picture edge.
  static int EdgeToOutput(int nEdge, int nOutput, int nPicture) {
    return static_cast<int>(FloorDiv(2 * static_cast<int64_t>(nEdge) * nOutput + nPicture, 2LL * nPicture));
  }

  int m_nPictureWidth = 0;
  int m_nPictureHeight = 0;
  int m_nLeft = 0;
  int m_nTop = 0;
  int m_nWidth = 0;
  int m_nHeight = 0;
};

// The size of the picture a presenter shows in an SDL window, kept in the window's data under this name
// (a pointer to the presenter's own record) so that the window back end maps the pointer through the same box.
struct PresentedPicture {
  int nWidth = 0;
  int nHeight = 0;
};
inline constexpr const char* kPresentedPictureKey = "plat.presented-picture";

}  // namespace plat
