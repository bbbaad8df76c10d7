// The light intrusive hash table: bins of element chains, linked at the front.
#include "Src/core/KivCollectionBaseHash.h"

#include <new>

CKivBaseHash::~CKivBaseHash() {
  // Only the bin array is freed; elements still linked are neither touched nor unlinked.
  delete[] m_pBins;
}

bool CKivBaseHash::Init(uint32_t nBins) {
  // Re-initialising drops every existing chain without unlinking its elements. Zero bins or a
  // failed allocation leave no bins and a bin count of 0, after which Insert fails.
  delete[] m_pBins;
  m_pBins = nBins > 0 ? new (std::nothrow) CHashBin[nBins] : nullptr;
  m_nBinCount = m_pBins != nullptr ? nBins : 0;
  return m_pBins != nullptr;
}

bool CKivBaseHash::Insert(CKivBaseHashElem* pElem) {
  if (pElem == nullptr || m_pBins == nullptr)
    return false;
  pElem->m_pTable = this;
  // The element's own GetBinIndex already answers modulo the bin count; the modulo here guards the table.
  pElem->m_nBinIndex = pElem->GetBinIndex() % m_nBinCount;
  CHashBin& bin = m_pBins[pElem->m_nBinIndex];
  pElem->m_pPrev = nullptr;
  // The element goes to the front of its bin; m_pLastElem is set only when the bin was empty.
  pElem->m_pNext = bin.m_pFirstElem;
  if (bin.m_pFirstElem != nullptr)
    bin.m_pFirstElem->m_pPrev = pElem;
  else
    bin.m_pLastElem = pElem;
  bin.m_pFirstElem = pElem;
  return true;
}

void CKivBaseHash::Remove(CKivBaseHashElem* pElem) {
  // Elements never inserted here, or already removed, are ignored.
  if (pElem == nullptr || m_pBins == nullptr || pElem->m_pTable != this || pElem->m_nBinIndex >= m_nBinCount)
    return;
  CHashBin& bin = m_pBins[pElem->m_nBinIndex];
  if (pElem->m_pPrev != nullptr)
    pElem->m_pPrev->m_pNext = pElem->m_pNext;
  else
    bin.m_pFirstElem = static_cast<CKivBaseHashElem*>(pElem->m_pNext);
  if (pElem->m_pNext != nullptr)
    pElem->m_pNext->m_pPrev = pElem->m_pPrev;
  else
    bin.m_pLastElem = static_cast<CKivBaseHashElem*>(pElem->m_pPrev);
  // Clearing m_pTable makes a second Remove of the same element a no-op.
  pElem->m_pNext = nullptr;
  pElem->m_pPrev = nullptr;
  pElem->m_pTable = nullptr;
}

CKivBaseHashElem* CKivBaseHash::GetFirstInBin(uint32_t nKey) const {
  if (m_pBins == nullptr)
    return nullptr;
  // A non-null bin array always comes with a non-zero count, so the modulo cannot divide by zero.
  return m_pBins[nKey % m_nBinCount].m_pFirstElem;
}
