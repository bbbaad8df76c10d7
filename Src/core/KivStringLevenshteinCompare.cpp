// Edit distance with a matrix kept between calls and grown in steps.
#include "Src/core/KivStringLevenshteinCompare.h"

#include <algorithm>
#include <new>

#include "Src/core/KivClassNames.h"
#include "Src/core/KivLocalizer.h"
#include "Src/core/KivString.h"

CKivStringLevenshteinCompare g_LevenshteinCompare;

CKivStringLevenshteinCompare::~CKivStringLevenshteinCompare() { FreeMatrix(); }

const CKivString* CKivStringLevenshteinCompare::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivStringLevenshteinCompare);
}

// Deletes all capacity + 1 rows and resets the capacity to 0, so the next Distance allocates
// afresh.
void CKivStringLevenshteinCompare::FreeMatrix() {
  if (m_ppRows != nullptr) {
    for (int32_t i = 0; i <= m_nCapacity; ++i) {
      delete[] m_ppRows[i];
    }
    delete[] m_ppRows;
  }
  m_ppRows = nullptr;
  m_nCapacity = 0;
}

int32_t CKivStringLevenshteinCompare::Distance(const CKivString* pA, const CKivString* pB) {
  const int32_t n = pA != nullptr ? pA->GetLength() : 0;
  const int32_t m = pB != nullptr ? pB->GetLength() : 0;
  if (n == 0 && m == 0) {
    return 0;
  }
  const int32_t nLonger = std::max(n, m);
  if (m_nCapacity < nLonger) {
    FreeMatrix();
    // Rounds up with slack for later calls: a longer length of 10 gives 73 & ~15 = 64, and 100
    // gives 163 & ~15 = 160. The square matrix covers both lengths.
    const int32_t nCapacity = (nLonger + 63) & ~15;
    // The row pointers start as null, so FreeMatrix can run after a row fails partway through the
    // loop below.
    m_ppRows = new (std::nothrow) int32_t*[static_cast<size_t>(nCapacity) + 1]();
    if (m_ppRows == nullptr) {
      return -1;
    }
    m_nCapacity = nCapacity;
    for (int32_t i = 0; i <= nCapacity; ++i) {
      m_ppRows[i] = new (std::nothrow) int32_t[static_cast<size_t>(nCapacity) + 1];
      if (m_ppRows[i] == nullptr) {
        FreeMatrix();
        return -1;
      }
    }
  }
  const uint32_t* pCharsA = n > 0 ? pA->GetBuffer() : nullptr;
  const uint32_t* pCharsB = m > 0 ? pB->GetBuffer() : nullptr;
  // Only the (n+1) by (m+1) corner is reset. Column 0 holds i deletions and row 0 holds j
  // insertions.
  for (int32_t i = 0; i <= n; ++i) {
    std::fill(m_ppRows[i], m_ppRows[i] + m + 1, 0);
    m_ppRows[i][0] = i;
  }
  for (int32_t j = 0; j <= m; ++j) {
    m_ppRows[0][j] = j;
  }
  for (int32_t i = 1; i <= n; ++i) {
    for (int32_t j = 1; j <= m; ++j) {
      const int32_t nCost = (pCharsA[i - 1] & 0xFFu) == (pCharsB[j - 1] & 0xFFu) ? 0 : 1;
      // Each cell is the cheapest of a deletion, an insertion or a match or substitution. For
      // example, "kitten" against "sitting" gives 3.
      m_ppRows[i][j] = std::min({m_ppRows[i - 1][j] + 1, m_ppRows[i][j - 1] + 1, m_ppRows[i - 1][j - 1] + nCost});
    }
  }
  return m_ppRows[n][m];
}

int32_t CKivStringLevenshteinCompare::DistanceNoCase(const CKivString* pA, const CKivString* pB) {
  // Works on copies, so the caller's strings keep their case.
  CKivString sA(pA);
  CKivString sB(pB);
  CKivStringLocalizer::MapCaseAscii(&sA, 0, kKivEndMarker, false);
  CKivStringLocalizer::MapCaseAscii(&sB, 0, kKivEndMarker, false);
  return Distance(&sA, &sB);
}
