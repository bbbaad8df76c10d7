// The install record and the pending-purchases list after it, over any profile bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "online/KivBillingRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  CBillingInstallRecord record;
  const uint8_t* pAfter = record.Load(pData, nSize);
  CBillingPendingList list;
  if (pAfter != nullptr)
    list.Load(pAfter, nSize - kInstallRecordSize);
  else
    list.Load(pData, nSize);
  if (list.Count() > kPendingMaxEntries)
    std::abort();
  // What was read writes back and reads the same.
  std::vector<uint8_t> out(kInstallRecordSize + kPendingListSize);
  list.Save(record.Save(out.data(), out.size()), kPendingListSize);
  CBillingInstallRecord again;
  CBillingPendingList listAgain;
  if (again.Load(out.data(), out.size()) == nullptr ||
      !listAgain.Load(out.data() + kInstallRecordSize, kPendingListSize) || listAgain.Count() != list.Count() ||
      again.sEmail != record.sEmail || again.sInstallGuid != record.sInstallGuid)
    std::abort();
  return 0;
}
