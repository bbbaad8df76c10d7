// The install record, the pending-purchases list and the ledger in their saved forms.
#include "online/KivBillingRecord.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kPendingTag[4] = {'P', 'E', 'N', 'D'};
constexpr uint16_t kPendingVersion = 1;
constexpr uint8_t kLedgerTag[4] = {'L', 'D', 'G', 'R'};
constexpr uint16_t kLedgerVersion = 2;

// Writes the 32-bit two's-complement pattern least significant byte first, so 548 becomes 24 02 00
// 00 and -1 becomes FF FF FF FF.
void PutInt32(uint8_t* p, int32_t n) {
  const auto u = static_cast<uint32_t>(n);
  p[0] = static_cast<uint8_t>(u);
  p[1] = static_cast<uint8_t>(u >> 8);
  p[2] = static_cast<uint8_t>(u >> 16);
  p[3] = static_cast<uint8_t>(u >> 24);
}

// Reverses PutInt32: joins the four little-endian bytes and reads the result as signed.
int32_t GetInt32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// sText zero-padded into nField bytes, the last always 0.
void PutText(uint8_t* p, size_t nField, const std::string& sText) {
  std::memset(p, 0, nField);
  // Text longer than nField - 1 bytes is cut, so a 64-byte field keeps at most 63 characters;
  // nField must be at least 1.
  std::memcpy(p, sText.data(), std::min(sText.size(), nField - 1));
}

// The text of a zero-padded field; never reads past it.
std::string GetText(const uint8_t* p, size_t nField) {
  const auto* psz = reinterpret_cast<const char*>(p);
  // The field's last byte is left out of the scan, so a field with no zero byte still yields at
  // most nField - 1 characters, and the text ends at the first zero.
  return std::string(psz, strnlen(psz, nField - 1));
}

}  // namespace

uint8_t* CBillingInstallRecord::Save(uint8_t* pOut, size_t nSize) const {
  if (pOut == nullptr || nSize < kInstallRecordSize)
    return nullptr;
  // Zeroing first leaves the unused bytes 8 to 11 and 528 to 547 as zeros, along with each text
  // field's padding.
  std::memset(pOut, 0, kInstallRecordSize);
  // The record opens with its own byte size, then its version; Load refuses any record whose first
  // word is not 548.
  PutInt32(pOut, static_cast<int32_t>(kInstallRecordSize));
  PutInt32(pOut + 4, kInstallRecordVersion);
  PutInt32(pOut + 12, nPurchaseCount);
  // Layout: guid at 16 (64 bytes), email at 80 (256), account id at 336 (64), reserved at 400
  // (128), ending at 528.
  PutText(pOut + 16, 64, sInstallGuid);
  PutText(pOut + 80, 256, sEmail);
  PutText(pOut + 336, 64, sAccountId);
  PutText(pOut + 400, 128, sReserved);
  return pOut + kInstallRecordSize;
}

const uint8_t* CBillingInstallRecord::Load(const uint8_t* pIn, size_t nSize) {
  if (pIn == nullptr || nSize < kInstallRecordSize || GetInt32(pIn) != static_cast<int32_t>(kInstallRecordSize))
    return nullptr;
  // A record of a version below 100 is still passed over in full and the position after it
  // returned, but its fields are left as they were; every version from 100 up is read the same
  // way.
  if (GetInt32(pIn + 4) >= kInstallRecordVersion) {
    nPurchaseCount = GetInt32(pIn + 12);
    sInstallGuid = GetText(pIn + 16, 64);
    sEmail = GetText(pIn + 80, 256);
    sAccountId = GetText(pIn + 336, 64);
    sReserved = GetText(pIn + 400, 128);
  }
  return pIn + kInstallRecordSize;
}

// Compares whole strings, so callers pass the invoice cut to kPendingInvoiceMax to match the
// stored form; -1 when absent.
int CBillingPendingList::Find(const std::string& sInvoice) const {
  for (size_t i = 0; i < m_nCount; ++i)
    if (m_aEntries[i].sInvoice == sInvoice)
      return static_cast<int>(i);
  return -1;
}

// Shifts the later entries down one place so the array keeps insertion order, oldest at index 0; i
// must be below m_nCount.
void CBillingPendingList::RemoveAt(size_t i) {
  for (; i + 1 < m_nCount; ++i)
    m_aEntries[i] = m_aEntries[i + 1];
  --m_nCount;
}

void CBillingPendingList::AddStarted(const std::string& sInvoice, const std::string& sItemId, int32_t nQuantity) {
  // An empty invoice is never listed, and an invoice already listed keeps its state and details.
  if (sInvoice.empty() || Find(sInvoice) >= 0)
    return;
  // With all five slots taken, the first credited entry in order goes; when none is credited nDrop
  // stays 0 and the oldest started entry goes.
  if (m_nCount == kPendingMaxEntries) {
    // A credited entry only owes its report (and its invoice stays in the credited list); a started one may
    // still be paid, so it stays longer.
    size_t nDrop = 0;
    for (size_t i = 0; i < m_nCount; ++i)
      if (m_aEntries[i].eState == BillingPendingState::Credited) {
        nDrop = i;
        break;
      }
    RemoveAt(nDrop);
  }
  // The stored invoice keeps at most 35 characters and the item id at most 63, which is what their
  // saved fields hold.
  m_aEntries[m_nCount++] = {sInvoice.substr(0, kPendingInvoiceMax), BillingPendingState::Started,
                            sItemId.substr(0, kLedgerItemField - 1), nQuantity};
}

void CBillingPendingList::SetDetails(const std::string& sInvoice, const std::string& sItemId, int32_t nQuantity) {
  // Item and quantity live only in memory here; this list's Save writes just invoice and state,
  // and the ledger carries the details.
  const int i = Find(sInvoice.substr(0, kPendingInvoiceMax));
  if (i < 0)
    return;
  m_aEntries[i].sItemId = sItemId.substr(0, kLedgerItemField - 1);
  m_aEntries[i].nQuantity = nQuantity;
}

bool CBillingPendingList::MarkCredited(const std::string& sInvoice) {
  // An empty invoice reports success without touching the list.
  if (sInvoice.empty())
    return true;
  // An unlisted invoice is first added as started with no details, which may push out another
  // entry, then looked up again and marked below.
  int i = Find(sInvoice.substr(0, kPendingInvoiceMax));
  if (i < 0) {
    AddStarted(sInvoice);
    i = Find(sInvoice.substr(0, kPendingInvoiceMax));
  }
  // A second call for the same invoice changes nothing and returns false.
  if (m_aEntries[i].eState == BillingPendingState::Credited)
    return false;
  m_aEntries[i].eState = BillingPendingState::Credited;
  return true;
}

bool CBillingPendingList::IsCredited(const std::string& sInvoice) const {
  // Cuts the invoice as AddStarted does, so a 40-character invoice matches its stored 35-character
  // prefix.
  const int i = Find(sInvoice.substr(0, kPendingInvoiceMax));
  return i >= 0 && m_aEntries[i].eState == BillingPendingState::Credited;
}

bool CBillingPendingList::Contains(const std::string& sInvoice) const {
  return Find(sInvoice.substr(0, kPendingInvoiceMax)) >= 0;
}

void CBillingPendingList::Drop(const std::string& sInvoice) {
  const int i = Find(sInvoice.substr(0, kPendingInvoiceMax));
  if (i >= 0)
    RemoveAt(static_cast<size_t>(i));
}

uint8_t* CBillingPendingList::Save(uint8_t* pOut, size_t nSize) const {
  if (pOut == nullptr || nSize < kPendingListSize)
    return nullptr;
  std::memset(pOut, 0, kPendingListSize);
  std::memcpy(pOut, kPendingTag, 4);
  pOut[4] = static_cast<uint8_t>(kPendingVersion);
  pOut[5] = static_cast<uint8_t>(kPendingVersion >> 8);
  // The count fits one byte since it never exceeds kPendingMaxEntries; byte 7 stays zero and Load
  // requires it.
  pOut[6] = static_cast<uint8_t>(m_nCount);
  for (size_t i = 0; i < m_nCount; ++i) {
    // Each 40-byte entry holds the invoice in 36 bytes and the state at offset 36, bytes 37 to 39
    // staying zero; entry 2 starts at 8 + 2 * 40 = 88.
    uint8_t* p = pOut + kPendingHeaderSize + i * kPendingEntrySize;
    PutText(p, kPendingInvoiceMax + 1, m_aEntries[i].sInvoice);
    p[kPendingInvoiceMax + 1] = static_cast<uint8_t>(m_aEntries[i].eState);
  }
  return pOut + kPendingListSize;
}

bool CBillingPendingList::Load(const uint8_t* pIn, size_t nSize) {
  // Emptied up front so every failing path below leaves the list empty.
  m_nCount = 0;
  // A missing tag, or an area shorter than one, means an older profile: success with an empty
  // list. Only a null pIn fails here.
  if (pIn == nullptr || nSize < sizeof(kPendingTag) || std::memcmp(pIn, kPendingTag, 4) != 0)
    return pIn != nullptr;
  if (nSize < kPendingListSize)
    return false;
  // The stored version is not checked; only the count byte and the reserved byte 7 are.
  const size_t nCount = pIn[6];
  if (pIn[7] != 0 || nCount > kPendingMaxEntries)
    return false;
  // Entries go into a scratch array that is copied over only once every entry passed, so a
  // malformed entry leaves no partial list; item ids and quantities stay empty and zero until
  // LoadBillingLedger fills them.
  std::array<CBillingPendingEntry, kPendingMaxEntries> aEntries;
  for (size_t i = 0; i < nCount; ++i) {
    const uint8_t* p = pIn + kPendingHeaderSize + i * kPendingEntrySize;
    const uint8_t nState = p[kPendingInvoiceMax + 1];
    aEntries[i].sInvoice = GetText(p, kPendingInvoiceMax + 1);
    if (aEntries[i].sInvoice.empty() ||
        (nState != uint8_t(BillingPendingState::Started) && nState != uint8_t(BillingPendingState::Credited)))
      return false;
    aEntries[i].eState = static_cast<BillingPendingState>(nState);
  }
  m_aEntries = aEntries;
  m_nCount = nCount;
  return true;
}

void CBillingCreditedList::Add(const std::string& sInvoice) {
  // Empty and already listed invoices are ignored; Contains compares cut forms, so two invoices
  // sharing their first 47 characters count as one.
  if (sInvoice.empty() || Contains(sInvoice))
    return;
  // At 320 the oldest invoice, at the front, is erased before the new one goes on the back.
  if (m_aryInvoices.size() == kCreditedMaxEntries)
    m_aryInvoices.erase(m_aryInvoices.begin());
  m_aryInvoices.push_back(sInvoice.substr(0, kCreditedInvoiceMax));
}

bool CBillingCreditedList::Contains(const std::string& sInvoice) const {
  const std::string sKey = sInvoice.substr(0, kCreditedInvoiceMax);
  // An empty key never matches, so Contains of an empty invoice is false.
  return !sKey.empty() && std::find(m_aryInvoices.begin(), m_aryInvoices.end(), sKey) != m_aryInvoices.end();
}

void CBillingOwedReports::Add(BillingReportKind eKind, const std::string& sInvoice) {
  // The Payment kind is refused, as are empty and already listed invoices, so each kind and
  // invoice pair appears at most once.
  if (eKind == BillingReportKind::Payment || sInvoice.empty() || Contains(eKind, sInvoice))
    return;
  // A restore or check credits only once every owed report has gone out, so the list holds one report at most;
  // the bound only keeps the ledger's size fixed.
  if (m_aryReports.size() == kOwedReportsMax)
    m_aryReports.erase(m_aryReports.begin());
  m_aryReports.push_back({eKind, sInvoice.substr(0, kOwedInvoiceMax)});
}

bool CBillingOwedReports::Drop(BillingReportKind eKind, const std::string& sInvoice) {
  // Cuts the key as Add does; erasing the first match is enough since Add keeps pairs unique.
  const std::string sKey = sInvoice.substr(0, kOwedInvoiceMax);
  for (auto it = m_aryReports.begin(); it != m_aryReports.end(); ++it)
    if (it->eKind == eKind && it->sInvoice == sKey) {
      m_aryReports.erase(it);
      return true;
    }
  return false;
}

bool CBillingOwedReports::Contains(BillingReportKind eKind, const std::string& sInvoice) const {
  // Kind and cut invoice must both match, so a check and a restore under one invoice are separate
  // reports.
  const std::string sKey = sInvoice.substr(0, kOwedInvoiceMax);
  return std::any_of(m_aryReports.begin(), m_aryReports.end(),
                     [&](const CBillingOwedReport& r) { return r.eKind == eKind && r.sInvoice == sKey; });
}

uint8_t* SaveBillingLedger(const CBillingPendingList& pending, const CBillingCreditedList& credited,
                           const CBillingOwedReports& owed, uint8_t* pOut, size_t nSize) {
  if (pOut == nullptr || nSize < kLedgerSize)
    return nullptr;
  // Zeroing the whole 16152-byte area leaves every unused detail, credited and owed slot as zeros.
  std::memset(pOut, 0, kLedgerSize);
  std::memcpy(pOut, kLedgerTag, 4);
  pOut[4] = static_cast<uint8_t>(kLedgerVersion);
  pOut[5] = static_cast<uint8_t>(kLedgerVersion >> 8);
  pOut[6] = static_cast<uint8_t>(pending.Count());
  // The credited count takes two bytes since it reaches 320; header bytes 7 and 11 to 15 stay
  // zero.
  pOut[8] = static_cast<uint8_t>(credited.Count());
  pOut[9] = static_cast<uint8_t>(credited.Count() >> 8);
  pOut[10] = static_cast<uint8_t>(owed.Count());
  for (size_t i = 0; i < pending.Count(); ++i) {
    // Detail slot i sits at 16 + i * 104: invoice in 36 bytes, item id in 64, quantity in four
    // little-endian bytes at offset 100.
    uint8_t* p = pOut + kLedgerHeaderSize + i * kLedgerDetailSize;
    PutText(p, kPendingInvoiceMax + 1, pending.At(i).sInvoice);
    PutText(p + kPendingInvoiceMax + 1, kLedgerItemField, pending.At(i).sItemId);
    PutInt32(p + kPendingInvoiceMax + 1 + kLedgerItemField, pending.At(i).nQuantity);
  }
  // The credited section always starts at 16 + 104 * 5 = 536 however many pending entries there
  // are, so every section has a fixed offset.
  uint8_t* pCredited = pOut + kLedgerHeaderSize + kLedgerDetailSize * kPendingMaxEntries;
  for (size_t i = 0; i < credited.Count(); ++i)
    PutText(pCredited + i * kLedgerCreditedSize, kLedgerCreditedSize, credited.At(i));
  for (size_t i = 0; i < owed.Count(); ++i) {
    // Owed slots start at 15896, past all 320 credited slots: invoice in 48 bytes, kind at byte
    // 48, the rest zero.
    uint8_t* p = pOut + kLedgerOwedOffset + i * kLedgerOwedSize;
    PutText(p, kOwedInvoiceMax + 1, owed.At(i).sInvoice);
    p[kOwedInvoiceMax + 1] = static_cast<uint8_t>(owed.At(i).eKind);
  }
  return pOut + kLedgerSize;
}

bool LoadBillingLedger(CBillingPendingList& pending, CBillingCreditedList& credited, CBillingOwedReports& owed,
                       const uint8_t* pIn, size_t nSize) {
  // Only credited and owed are cleared; pending keeps what its own Load gave it and only gains
  // details.
  credited.Clear();
  owed.Clear();
  // Same tag rule as the pending list: an untagged area succeeds empty, a null pIn fails.
  if (pIn == nullptr || nSize < sizeof(kLedgerTag) || std::memcmp(pIn, kLedgerTag, 4) != 0)
    return pIn != nullptr;
  if (nSize < kLedgerHeaderSize)
    return false;
  // Bytes 4 and 5 hold the version, low byte first; only 1 and 2 pass, and a version-1 area need
  // only be 15896 bytes since it has no owed section.
  const uint16_t nVersion = static_cast<uint16_t>(pIn[4] | pIn[5] << 8);
  if (nVersion != 1 && nVersion != kLedgerVersion)
    return false;
  if (nSize < (nVersion == 1 ? kLedgerSizeVersion1 : kLedgerSize))
    return false;
  const size_t nDetails = pIn[6];
  const size_t nCredited = size_t(pIn[8]) | size_t(pIn[9]) << 8;
  // A version-1 area's byte 10 is ignored and read as no owed reports.
  const size_t nOwed = nVersion == 1 ? 0 : pIn[10];
  if (nDetails > kPendingMaxEntries || nCredited > kCreditedMaxEntries || nOwed > kOwedReportsMax)
    return false;
  // Sections are read into scratch lists, where Add also drops duplicates, and assigned only after
  // all pass, so a malformed slot leaves credited and owed empty.
  CBillingCreditedList read;
  const uint8_t* pCredited = pIn + kLedgerHeaderSize + kLedgerDetailSize * kPendingMaxEntries;
  for (size_t i = 0; i < nCredited; ++i) {
    const std::string sInvoice = GetText(pCredited + i * kLedgerCreditedSize, kLedgerCreditedSize);
    if (sInvoice.empty())
      return false;
    read.Add(sInvoice);
  }
  CBillingOwedReports readOwed;
  for (size_t i = 0; i < nOwed; ++i) {
    const uint8_t* p = pIn + kLedgerOwedOffset + i * kLedgerOwedSize;
    const std::string sInvoice = GetText(p, kOwedInvoiceMax + 1);
    // The kind byte must be Check or Restore; Payment or any other value fails the load.
    const uint8_t nKind = p[kOwedInvoiceMax + 1];
    if (sInvoice.empty() ||
        (nKind != uint8_t(BillingReportKind::Check) && nKind != uint8_t(BillingReportKind::Restore)))
      return false;
    readOwed.Add(static_cast<BillingReportKind>(nKind), sInvoice);
  }
  // Details are applied only once every credited and owed slot has passed, so a failed load never
  // touches pending; details whose invoice is not listed are dropped by SetDetails.
  for (size_t i = 0; i < nDetails; ++i) {
    const uint8_t* p = pIn + kLedgerHeaderSize + i * kLedgerDetailSize;
    pending.SetDetails(GetText(p, kPendingInvoiceMax + 1), GetText(p + kPendingInvoiceMax + 1, kLedgerItemField),
                       GetInt32(p + kPendingInvoiceMax + 1 + kLedgerItemField));
  }
  credited = read;
  owed = readOwed;
  return true;
}
