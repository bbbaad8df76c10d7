// The payment service's wire forms: request bodies, reply values, the payment URL, the purchased-items JSON,
// and the install record with the pending-purchases list in their saved forms.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "online/KivBillingRecord.h"
#include "online/KivBillingWire.h"

namespace {

CBillingRequestFields PlayerFields() {
  CBillingRequestFields f;
  f.sInstallGuid = "ABC123";
  f.sPartnerName = "Morvane";
  return f;
}

CBillingItem WorldPointsTier1() {
  CBillingItem item;
  item.sName = "WorldPointsPackTier1";
  item.sDisplayName = "5 World Points";
  item.sKindName = "WorldPoints";
  item.nKind = 0;
  item.nCents = 499;
  item.nQuantity = 5;
  item.bConsumable = true;
  item.bPriced = true;
  return item;
}

// The purchase body keeps a fixed key order: the common keys (action, game, platform, install
// guid, partner), then the item keys, the invoice, the payment method and the closing end=here.
// The 499 cents come out as 4.99 and the display name's spaces as %20.
TEST(BillingBodiesTest, ThePurchaseBodyCarriesTheCommonKeysThenTheItemInOrder) {
  const std::string sBody = BuildPaymentUrlBody(PlayerFields(), WorldPointsTier1(), "INV1", kBillingPaymentPayPal);
  EXPECT_EQ(sBody,
            "actioncat=payment&actioncmd=getpaymenturl&gamename=vlcr&gamebuild=208&gameplatform=PC&installguid=ABC123"
            "&partnername=Morvane&itemid=WorldPointsPackTier1&itemname=5%20World%20Points&itemdesc=Vellacor"
            "&itemprice=4.99&itemcatid=0&itemcatname=WorldPoints&itemconsumable=true&itemquantity=5&invoice=INV1"
            "&paymentmethod=PayPal&end=here");
}

TEST(BillingBodiesTest, OptionalKeysAppearOnlyWhenSetAndValuesAreEncoded) {
  // Each case starts from PlayerFields, applies its own setter, and checks only the keys between
  // installguid and paymentmethod, so one case shows which optional keys appear and how they are
  // encoded.
  const struct {
    const char* pszName;
    void (*pfnSet)(CBillingRequestFields&);
    const char* pszExpected;  // the body's keys after installguid, before "&paymentmethod"
  } cases[] = {
      {"no e-mail, no account id", [](CBillingRequestFields&) {}, "&partnername=Morvane"},
      {"e-mail as hex, account id encoded",
       [](CBillingRequestFields& f) {
         f.sEmail = "a@B.c";
         f.sAccountId = "k&id=1";
       },
       "&partnername=Morvane&email=6140422e63&kivid=k%26id%3D1"},
      {"sandbox, test server, ignore updates",
       [](CBillingRequestFields& f) {
         f.bSandbox = true;
         f.bTestServer = true;
         f.bIgnoreUpdates = true;
       },
       "&partnername=Morvane&sandbox=true&testserver=true&ignoreupdates=true"},
      {"installer name only with its flag, encoded",
       [](CBillingRequestFields& f) {
         // installerfilename is written only when bSendInstallerFileName is set, and it comes
         // after partnerdata; the last case sets the name alone and gets no key.
         f.sInstallerFileName = "Setup x&y";
         f.bSendInstallerFileName = true;
         f.sPartnerData = "a=b";
       },
       "&partnername=Morvane&partnerdata=a%3Db&installerfilename=Setup%20x%26y"},
      {"installer name without its flag", [](CBillingRequestFields& f) { f.sInstallerFileName = "Setup"; },
       "&partnername=Morvane"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszName);
    CBillingRequestFields f = PlayerFields();
    c.pfnSet(f);
    EXPECT_EQ(BuildServerLookupBody(f, kBillingPaymentPayPal),
              std::string("actioncat=server&actioncmd=geturl&gamename=vlcr&gamebuild=208&gameplatform=PC"
                          "&installguid=ABC123") +
                  c.pszExpected + "&paymentmethod=PayPal&end=here");
  }
}

TEST(BillingBodiesTest, RequestsWithoutAnInstallGuidAreRefusedAndLongValuesStayInTheBuffer) {
  CBillingRequestFields f = PlayerFields();
  // The invoice body drops the item and payment keys and puts invoice straight after the partner
  // name.
  EXPECT_EQ(BuildInvoiceBody(f, "payment", "status", "INV", kBillingBodySize),
            "actioncat=payment&actioncmd=status&gamename=vlcr&gamebuild=208&gameplatform=PC&installguid=ABC123"
            "&partnername=Morvane&invoice=INV&end=here");
  // A payment method of 0 is written as Unknown rather than refused.
  EXPECT_NE(BuildServerLookupBody(f, 0).find("&paymentmethod=Unknown&"), std::string::npos);
  f.sInstallGuid.clear();
  // An empty install guid makes the builder return an empty body, which is how a request without
  // one is refused.
  EXPECT_EQ(BuildServerLookupBody(f, kBillingPaymentPayPal), "");
  std::string sBody;
  // A null key or a null value is refused and leaves the body as it was, so the later checks start
  // from an empty string.
  EXPECT_FALSE(AppendQueryParam(sBody, 64, nullptr, "x"));
  EXPECT_FALSE(AppendQueryParam(sBody, 64, "x", nullptr));
  // Cut to the buffer, never inside an escape.
  EXPECT_TRUE(AppendQueryParam(sBody, 10, "name", "ab cd"));
  EXPECT_EQ(sBody, "name=ab");
  // EndQuery follows the same rule: with 12 there is room for 11 characters, so only "&end" of
  // "&end=here" fits after "name=ab".
  EndQuery(sBody, 12);
  EXPECT_EQ(sBody, "name=ab&end");
}

TEST(BillingBodiesTest, ThePriceIsWrittenFromTheCents) {
  const struct {
    int32_t nCents;
    const char* pszPrice;
  } cases[] = {{99, "0.99"}, {100, "1.00"}, {450, "4.50"}, {499, "4.99"}, {500, "5.00"}, {-5, "0.00"}};
  for (const auto& c : cases)
    EXPECT_EQ(FormatBillingPrice(c.nCents), c.pszPrice) << c.nCents;
}

TEST(BillingRepliesTest, GetReplyValueFindsWholeKeysAndDropsALineEnd) {
  const struct {
    const char* pszReply;
    const char* pszKey;
    size_t nOutSize;
    bool bFound;
    const char* pszValue;
  } cases[] = {
      {"retval=ok&status=success", "status", 128, true, "success"},
      {"retval=ok&status=success\n", "status", 128, true, "success"},
      {"retval=ok&status=success\r\n", "status", 128, true, "success"},
      {"retval=ok&status=success\r", "status", 128, true, "success"},
      {"status=\n", "status", 128, true, "\n"},
      {"retval=ok&xstatus=1&status=2", "status", 128, true, "2"},
      {"retval=ok", "status", 128, false, ""},
      {"status=", "status", 128, true, ""},
      {"serverurl=abcdef", "serverurl", 4, true, "abc"},
      {"RETVAL=ok", "retval", 32, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszReply);
    // sValue starts as "old" so each case shows that a miss clears the output rather than leaving
    // it unchanged.
    std::string sValue = "old";
    EXPECT_EQ(GetReplyValue(c.pszKey, sValue, c.pszReply, std::strlen(c.pszReply), c.nOutSize), c.bFound);
    EXPECT_EQ(sValue, c.pszValue);
  }
  // The key leads this 4110-character reply, yet the lookup still fails, so replies over some
  // length are refused as a whole.
  const std::string sLong = "retval=ok&" + std::string(4100, 'x');
  std::string sValue;
  EXPECT_FALSE(GetReplyValue("retval", sValue, sLong.c_str(), sLong.size(), 32));
  EXPECT_FALSE(GetReplyValue(nullptr, sValue, "a=b", 3, 32));
  EXPECT_FALSE(GetReplyValue("a", sValue, nullptr, 3, 32));
}

TEST(BillingRepliesTest, ThePaymentUrlIsTheRestOfTheReply) {
  const struct {
    const char* pszReply;
    bool bFound;
    const char* pszUrl;
  } cases[] = {
      {"retval=ok&paymenturl=https://pay.test/p?a=1&b=2", true, "https://pay.test/p?a=1&b=2"},
      {"paymenturl=http://a&retval=ok", true, "http://a&retval=ok"},
      {"retval=ok&paymenturl=https://", false, ""},           // 19 characters from the key on
      {"retval=ok&paymenturl=http://ab", true, "http://ab"},  // 20
      {"retval=ok&paymenturl=file:///etc/passwd", false, ""},
      {"retval=ok&paymenturl=\"x\" https://a.b", false, ""},
      {"retval=ok", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszReply);
    std::string sUrl;
    EXPECT_EQ(GetPaymentUrl(c.pszReply, sUrl), c.bFound);
    EXPECT_EQ(sUrl, c.pszUrl);
  }
  std::string sUrl;
  // A longer URL is cut to 511 characters, not refused.
  ASSERT_TRUE(GetPaymentUrl("paymenturl=https://" + std::string(600, 'a'), sUrl));
  EXPECT_EQ(sUrl.size(), 511u);
}

TEST(BillingRepliesTest, HexTextsRoundTripAndOddDigitsAreForgiven) {
  EXPECT_EQ(BytesToHexText(std::string("a@\xff\0", 4)), "6140ff00");
  // Hex digits are read in either case. The non-hex pair "zz" becomes a zero byte and the lone
  // trailing 7 is dropped, giving the four bytes written above.
  EXPECT_EQ(HexTextToBytes("6140FFzz7", 100), std::string("a@\xff\0", 4));
  // The second argument caps the output bytes, so only "61" and "62" are read.
  EXPECT_EQ(HexTextToBytes("616263", 2), "ab");
}

TEST(BillingRepliesTest, PurchasedItemsNeedIdQuantityAndGift) {
  const struct {
    const char* pszName;
    const char* pszJson;
    std::vector<std::pair<std::string, int32_t>> entries;
  } cases[] = {
      {"two entries in order",
       R"({"items":[{"itemid":"WorldPoints","quantity":"50","gift":"0"},{"itemid":"LevelJump","quantity":"12","gift":false}]})",
       {{"WorldPoints", 50}, {"LevelJump", 12}}},
      {"a number quantity counts as 0",
       R"({"items":[{"itemid":"Jumpstarts","quantity":7,"gift":0}]})",
       {{"Jumpstarts", 0}}},
      {"no gift, no id, no quantity: skipped",
       R"({"items":[{"itemid":"A","quantity":"1"},{"quantity":"1","gift":1},{"itemid":"B","gift":1},{"itemid":"C","quantity":"2","gift":1}]})",
       {{"C", 2}}},
      {"no items array", R"({"item":[]})", {}},
      {"not JSON", "items", {}},
      {"huge quantity is clamped",
       R"({"items":[{"itemid":"X","quantity":"99999999999","gift":1}]})",
       {{"X", 2147483647}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszName);
    const std::vector<CBillingPurchasedEntry> entries = ParsePurchasedItemsJson(c.pszJson);
    ASSERT_EQ(entries.size(), c.entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].sItemId, c.entries[i].first);
      EXPECT_EQ(entries[i].nQuantity, c.entries[i].second);
    }
  }
  // A 70-character item id is cut to 62 characters, and the optional invoice key is read into
  // sInvoice.
  const auto withInvoice = ParsePurchasedItemsJson(R"({"items":[{"itemid":")" + std::string(70, 'i') +
                                                   R"(","quantity":"1","gift":1,"invoice":"INV9"}]})");
  ASSERT_EQ(withInvoice.size(), 1u);
  EXPECT_EQ(withInvoice[0].sItemId.size(), 62u);
  EXPECT_EQ(withInvoice[0].sInvoice, "INV9");
}

TEST(BillingRecordTest, TheInstallRecordHasItsOffsets) {
  CBillingInstallRecord record;
  record.nPurchaseCount = 3;
  record.sInstallGuid = "GUID";
  record.sEmail = "me@x.test";
  record.sAccountId = "K1";
  record.sReserved = std::string(200, 'r');
  // The extra byte set to 0xEE checks that Save writes exactly kInstallRecordSize bytes. The call
  // two bytes short returns nullptr.
  uint8_t ab[kInstallRecordSize + 1];
  std::memset(ab, 0xEE, sizeof(ab));
  EXPECT_EQ(record.Save(ab, sizeof(ab) - 2), nullptr);
  ASSERT_EQ(record.Save(ab, sizeof(ab)), ab + kInstallRecordSize);
  // The head holds a 32-bit word that Load checks (0x25 in the first byte makes it fail) and
  // nPurchaseCount as a little-endian 32-bit value at offset 12.
  const uint8_t abHead[16] = {0x24, 2, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0};
  EXPECT_EQ(std::memcmp(ab, abHead, 16), 0);
  // The string fields sit at fixed offsets: guid at 16 (64 bytes), e-mail at 80, account id at
  // 336, and reserved at 400. Each is terminated inside its slot, so 200 reserved characters keep
  // 127, and the rest of the record is zeroed.
  EXPECT_STREQ(reinterpret_cast<const char*>(ab + 16), "GUID");
  EXPECT_STREQ(reinterpret_cast<const char*>(ab + 80), "me@x.test");
  EXPECT_STREQ(reinterpret_cast<const char*>(ab + 336), "K1");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ab + 400)), std::string(127, 'r'));
  for (size_t i = 527; i < kInstallRecordSize; ++i)
    EXPECT_EQ(ab[i], 0) << i;
  EXPECT_EQ(ab[kInstallRecordSize], 0xEE);

  CBillingInstallRecord loaded;
  ASSERT_EQ(loaded.Load(ab, kInstallRecordSize), ab + kInstallRecordSize);
  EXPECT_EQ(loaded.nPurchaseCount, 3);
  EXPECT_EQ(loaded.sInstallGuid, "GUID");
  EXPECT_EQ(loaded.sEmail, "me@x.test");
  EXPECT_EQ(loaded.sAccountId, "K1");
  EXPECT_EQ(loaded.sReserved.size(), 127u);

  // Unterminated fields stop at their last byte; a wrong size or a short block changes nothing.
  std::memset(ab + 16, 'g', 64);
  ASSERT_NE(loaded.Load(ab, kInstallRecordSize), nullptr);
  EXPECT_EQ(loaded.sInstallGuid, std::string(63, 'g'));
  // After a failed Load, the fields read earlier stay, as the e-mail check below shows.
  EXPECT_EQ(loaded.Load(ab, kInstallRecordSize - 1), nullptr);
  ab[0] = 0x25;
  EXPECT_EQ(loaded.Load(ab, kInstallRecordSize), nullptr);
  EXPECT_EQ(loaded.sEmail, "me@x.test");
}

TEST(BillingRecordTest, ThePendingListRoundTripsAfterTheInstallRecord) {
  CBillingPendingList list;
  list.AddStarted("INV1");
  list.AddStarted("INV2");
  // Adding an invoice that is already listed adds nothing, so the list still counts two.
  list.AddStarted("INV1");
  EXPECT_TRUE(list.MarkCredited("INV1"));
  // MarkCredited returns true only on the change from started to credited, and false when the
  // entry is already credited.
  EXPECT_FALSE(list.MarkCredited("INV1"));
  EXPECT_TRUE(list.IsCredited("INV1"));
  EXPECT_FALSE(list.IsCredited("INV2"));

  uint8_t abArea[768] = {};
  CBillingInstallRecord record;
  record.sInstallGuid = "G";
  uint8_t* pAfter = record.Save(abArea, sizeof(abArea));
  ASSERT_EQ(list.Save(pAfter, sizeof(abArea) - kInstallRecordSize), pAfter + kPendingListSize);
  // The list starts with the magic PEND, a 16-bit 1, and the count 2 in little-endian order.
  const uint8_t abHead[8] = {'P', 'E', 'N', 'D', 1, 0, 2, 0};
  EXPECT_EQ(std::memcmp(abArea + kInstallRecordSize, abHead, 8), 0);
  // Entries start 8 bytes into the list and are 40 bytes apart. Byte 36 of each holds the state: 2
  // for credited INV1 and 1 for started INV2.
  EXPECT_STREQ(reinterpret_cast<const char*>(abArea + 556), "INV1");
  EXPECT_EQ(abArea[556 + 36], 2);
  EXPECT_EQ(abArea[596 + 36], 1);

  CBillingPendingList loaded;
  ASSERT_TRUE(loaded.Load(abArea + kInstallRecordSize, sizeof(abArea) - kInstallRecordSize));
  ASSERT_EQ(loaded.Count(), 2u);
  EXPECT_TRUE(loaded.IsCredited("INV1"));
  EXPECT_TRUE(loaded.Contains("INV2"));
  EXPECT_FALSE(loaded.IsCredited("INV2"));

  // An older profile has zeros after the record: an empty list. A malformed list fails and reads empty.
  uint8_t abOld[kPendingListSize] = {};
  EXPECT_TRUE(loaded.Load(abOld, sizeof(abOld)));
  EXPECT_EQ(loaded.Count(), 0u);
  const struct {
    size_t nOffset;
    uint8_t nValue;
  } faults[] = {{6, 6}, {7, 1}, {8, 0}, {8 + 36, 3}};
  for (const auto& f : faults) {
    SCOPED_TRACE(f.nOffset);
    uint8_t ab[kPendingListSize];
    std::memcpy(ab, abArea + kInstallRecordSize, sizeof(ab));
    ab[f.nOffset] = f.nValue;
    EXPECT_FALSE(loaded.Load(ab, sizeof(ab)));
    EXPECT_EQ(loaded.Count(), 0u);
  }
  // A block one byte short of kPendingListSize is refused.
  EXPECT_FALSE(loaded.Load(abArea + kInstallRecordSize, kPendingListSize - 1));
}

TEST(BillingRecordTest, AFullPendingListDropsACreditedEntryFirst) {
  CBillingPendingList list;
  for (const char* psz : {"A", "B", "C", "D", "E"})
    list.AddStarted(psz);
  list.MarkCredited("C");
  // With five entries the list is full. Adding F drops the credited C before any started entry.
  list.AddStarted("F");
  EXPECT_FALSE(list.Contains("C"));
  EXPECT_TRUE(list.Contains("A"));
  // With no credited entry left, adding G drops the oldest started one, A, so the count stays at
  // kPendingMaxEntries.
  list.AddStarted("G");
  EXPECT_FALSE(list.Contains("A"));
  EXPECT_EQ(list.Count(), kPendingMaxEntries);
  list.Drop("G");
  EXPECT_EQ(list.Count(), kPendingMaxEntries - 1);
}

}  // namespace
