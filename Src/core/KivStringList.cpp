// The list of text copies.
#include "Src/core/KivStringList.h"

#include <cstring>
#include <new>

bool CKivStringList::Add(const char* pszText, CKivStringList* pList) {
  if (pszText == nullptr || pList == nullptr) {
    return false;
  }
  // The byte count includes the terminator, so the copy stays terminated.
  const size_t nBytes = std::strlen(pszText) + 1;
  auto* pszCopy = new (std::nothrow) char[nBytes];
  if (pszCopy == nullptr) {
    return false;
  }
  std::memcpy(pszCopy, pszText, nBytes);
  auto* pElem = new (std::nothrow) CKivStringListElem();
  // A failed element frees the text copy so nothing leaks.
  if (pElem == nullptr) {
    delete[] pszCopy;
    return false;
  }
  pElem->m_pszText = pszCopy;
  pElem->m_pNext = pList->m_pFirst;
  // The first element of an empty list also becomes its last.
  if (pList->m_pFirst != nullptr) {
    pList->m_pFirst->m_pPrev = pElem;
  } else {
    pList->m_pLast = pElem;
  }
  pList->m_pFirst = pElem;
  return true;
}

void CKivStringList::FreeAll(CKivStringList* pList) {
  if (pList == nullptr) {
    return;
  }
  CKivBaseListElem* pElem = pList->m_pFirst;
  // Saves the next link before deleting each element. The text is cast out of the base element and
  // freed with delete[] to match its new[].
  while (pElem != nullptr) {
    CKivBaseListElem* pNext = pElem->m_pNext;
    delete[] static_cast<CKivStringListElem*>(pElem)->m_pszText;
    delete pElem;
    pElem = pNext;
  }
  // Both ends are reset so the list can be reused as empty.
  pList->m_pFirst = nullptr;
  pList->m_pLast = nullptr;
}
