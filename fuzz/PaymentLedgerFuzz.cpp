// The payment ledger (pending purchases' items and the credited invoices) over any profile bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "online/KivBillingRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  CBillingPendingList pending;
  pending.AddStarted("INV-A");
  pending.AddStarted("INV-B");
  CBillingCreditedList credited;
  const bool bRead = LoadBillingLedger(pending, credited, pData, nSize);
  if (credited.Count() > kCreditedMaxEntries || (!bRead && credited.Count() != 0))
    std::abort();
  // What was read writes back and reads the same.
  std::vector<uint8_t> out(kLedgerSize);
  if (SaveBillingLedger(pending, credited, out.data(), out.size()) == nullptr)
    std::abort();
  CBillingPendingList pendingAgain;
  pendingAgain.AddStarted("INV-A");
  pendingAgain.AddStarted("INV-B");
  CBillingCreditedList creditedAgain;
  if (!LoadBillingLedger(pendingAgain, creditedAgain, out.data(), out.size()) ||
      creditedAgain.Count() != credited.Count() || pendingAgain.At(0).sItemId != pending.At(0).sItemId ||
      pendingAgain.At(1).nQuantity != pending.At(1).nQuantity)
    std::abort();
  for (size_t i = 0; i < credited.Count(); ++i)
    if (!creditedAgain.Contains(credited.At(i)))
      std::abort();
  return 0;
}
