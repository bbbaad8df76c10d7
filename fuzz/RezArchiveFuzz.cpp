// Any bytes opened as a resource archive (primary and overlay) open or fail cleanly, and every item walks and reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Src/core/KivRezMgr.h"
#include "Src/core/KivRezWrapRezMgr.h"
#include "tools/rezpack/RezWriter.h"

namespace {

// A small valid archive for the overlay pass: one item BASE/X.PNG.
std::string MakeBaseArchive() {
  rezpack::CRezWriter writer;
  std::string sOut;
  if (!writer.AddItem("BASE/X.PNG", "x") || !writer.Build(sOut))
    std::abort();
  return sOut;
}

void WalkTree(CKivRezMgr& mgr) {
  CKivRezDir* pRoot = mgr.GetRootDir();
  if (pRoot == nullptr)
    return;
  std::vector<CKivRezDir*> stack{pRoot};
  while (!stack.empty()) {
    CKivRezDir* pDir = stack.back();
    stack.pop_back();
    for (CKivRezType* pType = pDir->GetFirstType(); pType != nullptr; pType = pType->GetNextType()) {
      for (CKivRezItem* pItem = pType->GetFirstItem(); pItem != nullptr; pItem = pItem->GetNextItem()) {
        const uint8_t* pData = pItem->GetData();
        if (pData != nullptr) {
          // Touch both ends so the sanitizer checks the buffer.
          volatile uint8_t nEnds = uint8_t(pData[0] ^ pData[pItem->GetSize() - 1]);
          (void)nEnds;
        }
        pItem->FreeData();
        const std::string sPath = pItem->GetPathName();
        (void)pRoot->FindItemByPath(sPath.c_str());
        (void)pRoot->FindItemAnyType(sPath.c_str());
      }
    }
    for (CKivRezDir* pSub = pDir->GetFirstDir(); pSub != nullptr; pSub = pSub->GetNextDir())
      stack.push_back(pSub);
  }
  CKivRezWrapRezMgr wrap(&mgr);
  uint32_t nSize = 64;
  void* pData = nullptr;
  char* pszName = nullptr;
  uint32_t nCap = 0;
  if (wrap.LoadFile("BASE/*", &pData, &nSize, &pszName, &nCap)) {
    std::free(pData);
    std::free(pszName);
  }
  (void)pRoot->SetItemAttributes(kRezKindAll, true, 3, true, true, false, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  // An exact-size copy, so any read past the end is caught.
  const std::vector<uint8_t> image(pData, pData + nSize);
  {
    CKivRezMgr mgr;
    if (mgr.OpenMemory(image.data(), image.size()))
      WalkTree(mgr);
  }
  static const std::string base = MakeBaseArchive();
  CKivRezMgr mgr;
  if (!mgr.OpenMemory(base.data(), base.size()))
    std::abort();
  const bool bOpened = mgr.OpenOverlayMemory(image.data(), image.size());
  // A refused overlay leaves the base untouched.
  if (!bOpened && mgr.GetRootDir()->FindItemByPath("BASE/X.PNG") == nullptr)
    std::abort();
  WalkTree(mgr);
  return 0;
}
