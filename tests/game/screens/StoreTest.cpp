// The store catalogue, its price texts and the credits of bought items.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Src/core/KivInfo.h"
#include "Src/core/KivRezMgr.h"
#include "game/base/EnergyMgr.h"
#include "game/base/GameSettings.h"
#include "game/base/TownMgr.h"
#include "game/base/UserMgr.h"
#include "game/interface/Bar.h"
#include "game/screens/StoreCredits.h"
#include "game/screens/StoreMgr.h"
#include "online/LeanplumMgr.h"
#include "tests/support/AnalyticsSession.h"

namespace {

// Each test starts from an empty store, a zeroed current user and clear dirty flags. Teardown also
// puts the town manager back to level 1 with no unlock pending, because the grant test raises the
// highest unlocked level and sets its progress flags.
class StoreTest : public ::testing::Test {
protected:
  // Analytics are reset before any catalogue loads, so remote overrides from an earlier test
  // cannot reach these items. The user block is zeroed so that WorldPoints and Jumpstarts start at
  // 0, which the cumulative grant table relies on.
  void SetUp() override {
    kivtest::ResetAnalytics();
    g_StoreMgr.RemoveAllItems();
    std::memset(&g_CurrentUser, 0, sizeof(g_CurrentUser));
    g_Bar.m_bTabsDirty = false;
    g_bProgressMapDirty = false;
  }
  // The store is emptied again so no item outlives the test, and the town fields the LevelJump
  // grants change are put back by hand.
  void TearDown() override {
    g_StoreMgr.RemoveAllItems();
    kivtest::ResetAnalytics();
    g_TownMgr.m_nHighestUnlockedLevel = 1;
    g_TownMgr.m_bNewLevelUnlocked = false;
    g_TownMgr.m_bProgressDirty = false;
  }
  // Loads a catalogue written as info text; answers the number of items added.
  static int32_t Load(const std::string& sText) {
    // A failed parse is only an EXPECT here, because gtest's ASSERT macros can only return from
    // void functions. The item count is still returned so the caller can assert on it.
    CKivInfo info;
    EXPECT_TRUE(info.ParseText(sText.data(), static_cast<int32_t>(sText.size()), nullptr));
    return g_StoreMgr.AddItemsFromInfo(info);
  }
};

// Seven sections give six items: the "[Gift]" section adds none, since "Nope" is never found
// below. The lower-case "[worldpoints]" section is read as the same kind as "[WorldPoints]", and a
// second item with an already used name is still added.
TEST_F(StoreTest, TheCatalogueReadsKindsDefaultsAndNumbersAsTheTableSays) {
  ASSERT_EQ(Load("[worldpoints]\nInternalName=WorldPointsPackTier1\nProductID=W1\nQuantity=500\n"
                 "DevDisplayName=Points\nPriceInCents=450\nSticker=3\nSaleSticker=Slogan\n"
                 "[Partnership]\nInternalName=Bank\nQuantity=7\nData=204\n"
                 "[Jumpstart]\nInternalName=JumpA\nQuantity=abc\nPriceInCents=-\n"
                 "[Jumpstart]\nInternalName=JumpB\nQuantity=-3\n"
                 "[Gift]\nInternalName=Nope\n"
                 "[PassportGate]\nInternalName=PassportGate1\nData=1\n"
                 "[WorldPoints]\nInternalName=WorldPointsPackTier1\nProductID=W1b\n"),
            6);
  // Each row holds the values read from the file or defaulted. A missing price becomes 99 cents,
  // shown as "$0.99". A Quantity of "abc" becomes 1, while "-3" is kept as it is. The partnership
  // and the passport gate are non-consumable, so Bank's Quantity=7 reads as 1. A missing product
  // id or display name becomes a marker text, and the sale mode defaults to "0".
  const struct {
    const char* pszName;
    int32_t nKind;
    bool bNonConsumable;
    int32_t nQuantity;
    int32_t nData;
    int32_t nPrice;
    const char* pszPrice;
    const char* pszProductId;
    const char* pszDisplay;
    const char* pszSaleMode;
  } cases[] = {
      {"WorldPointsPackTier1", 0, false, 500, 0, 450, "$4.50", "W1", "Points", "Slogan"},
      {"Bank", 2, true, 1, 204, 99, "$0.99", "MISSING PRODUCT ID!", "MISSING DISPLAY NAME!", "0"},
      {"JumpA", 1, false, 1, 0, 99, "$0.99", "MISSING PRODUCT ID!", "MISSING DISPLAY NAME!", "0"},
      {"JumpB", 1, false, -3, 0, 99, "$0.99", "MISSING PRODUCT ID!", "MISSING DISPLAY NAME!", "0"},
      {"PassportGate1", 5, true, 1, 1, 99, "$0.99", "MISSING PRODUCT ID!", "MISSING DISPLAY NAME!", "0"},
  };
  // Every loaded item starts with its delivered name equal to its display name, is valid and
  // priced, and is not on sale until the store reports a price.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszName);
    const CStoreItem* pItem = FindStoreItemByName(c.pszName);
    ASSERT_NE(pItem, nullptr);
    EXPECT_EQ(pItem->GetKind(), c.nKind);
    EXPECT_EQ(pItem->IsNonConsumable(), c.bNonConsumable);
    EXPECT_EQ(pItem->m_nQuantity, c.nQuantity);
    EXPECT_EQ(pItem->m_nData, c.nData);
    EXPECT_EQ(pItem->m_nPriceInCents, c.nPrice);
    EXPECT_EQ(pItem->m_sPriceText, c.pszPrice);
    EXPECT_EQ(pItem->m_sProductId, c.pszProductId);
    EXPECT_EQ(pItem->m_sDisplayName, c.pszDisplay);
    EXPECT_EQ(pItem->m_sDeliveredName, c.pszDisplay);
    EXPECT_EQ(pItem->m_sSaleMode, c.pszSaleMode);
    EXPECT_TRUE(pItem->IsValid());
    EXPECT_TRUE(pItem->m_bPriced);
    EXPECT_FALSE(pItem->m_bOnSale);
  }
  // The first of two items with one name wins; the second is still found by its own product id.
  EXPECT_EQ(FindStoreItemByName("WorldPointsPackTier1")->m_sProductId, "W1");
  // The duplicate is reached only through its own product id "W1b".
  EXPECT_EQ(FindStoreItemByProductId("W1b")->m_sInternalName, "WorldPointsPackTier1");
  // The "[Gift]" section made no item, so its name finds nothing, and neither does a null name.
  EXPECT_EQ(FindStoreItemByName("Nope"), nullptr);
  EXPECT_EQ(FindStoreItemByName(nullptr), nullptr);
  EXPECT_EQ(FindStoreItemByName("bank"), nullptr);  // names are exact
  // GetTypeName answers the section kind the item was loaded from.
  EXPECT_STREQ(FindStoreItemByName("Bank")->GetTypeName(), "Partnership");
  // A bare item given kind 6, a number no loaded section produced here, has no kind name and
  // reports "Unknown".
  CStoreItem unknown;
  unknown.m_nKind = 6;
  EXPECT_STREQ(unknown.GetTypeName(), "Unknown");
}

// Prices always show two cent digits and group thousands with commas, so 5 gives "$0.05" and
// 123456 gives "$1,234.56".
TEST_F(StoreTest, PriceTextsKeepTheCents) {
  const struct {
    int32_t nCents;
    const char* pszText;
  } cases[] = {{99, "$0.99"},  {100, "$1.00"}, {450, "$4.50"},       {499, "$4.99"},
               {500, "$5.00"}, {5, "$0.05"},   {123456, "$1,234.56"}};
  for (const auto& c : cases)
    EXPECT_EQ(FormatStorePrice(c.nCents), c.pszText) << c.nCents;
  // A currency written after the number keeps its place last.
  char szSymbol[sizeof(g_szCurrencySymbol)];
  // The currency globals are saved and put back, so the rest of the run keeps the symbol it
  // started with.
  std::memcpy(szSymbol, g_szCurrencySymbol, sizeof(szSymbol));
  const bool bAtEnd = g_bCurrencySymbolAtEnd;
  // With the symbol placed after the number, no "$" comes first. The space in "4.50 EUR" comes
  // from the symbol text itself.
  std::strcpy(g_szCurrencySymbol, " EUR");
  g_bCurrencySymbolAtEnd = true;
  EXPECT_EQ(FormatStorePrice(450), "4.50 EUR");
  // An EXPECT failure does not return, so this restore always runs.
  std::memcpy(g_szCurrencySymbol, szSymbol, sizeof(szSymbol));
  g_bCurrencySymbolAtEnd = bAtEnd;
}

// The override path comes from the item's kind and the last character of its name.
// "WorldPointsPackTier12" ends in '2', so it reads "Store/WorldPoints/Tier2". Partnerships use
// their full name, as in "Store/Partnerships/Bank", and a TimerRefill gets no path at all.
TEST_F(StoreTest, RemoteOverridesFollowTheLastCharacterOfTheName) {
  // The variables must be set before the load, because the overrides are applied while the items
  // are added.
  kivtest::SetAnalyticsVars({{"Store/WorldPoints/Tier2/SuggestedPriceInCents", 199},
                             {"Store/WorldPoints/Tier2/Quantity", 900},
                             {"Store/WorldPoints/Tier2/Sticker", 4},
                             {"Store/Partnerships/Bank/Quantity", 9},
                             {"Store/Partnerships/Bank/SuggestedPriceInCents", 250}});
  ASSERT_EQ(Load("[WorldPoints]\nInternalName=WorldPointsPackTier12\nQuantity=10\nPriceInCents=99\n"
                 "[Partnership]\nInternalName=Bank\nPriceInCents=99\n"
                 "[TimerRefill]\nInternalName=TimerRefill\nPriceInCents=99\n"),
            3);
  const CStoreItem* pPack = FindStoreItemByName("WorldPointsPackTier12");
  EXPECT_EQ(pPack->GetServerVarPath(), "Store/WorldPoints/Tier2");
  // The suggested price 199 replaces the file's 99, and the price text is rebuilt from it as
  // "$1.99".
  EXPECT_EQ(pPack->m_nPriceInCents, 199);
  EXPECT_EQ(pPack->m_sPriceText, "$1.99");
  EXPECT_EQ(pPack->m_nQuantity, 900);
  EXPECT_EQ(pPack->m_nSticker, 4);
  const CStoreItem* pBank = FindStoreItemByName("Bank");
  // Bank's remote quantity of 9 is ignored, but its price of 250 still applies, giving "$2.50".
  EXPECT_EQ(pBank->m_nQuantity, 1);  // never for a non-consumable
  EXPECT_EQ(pBank->m_sPriceText, "$2.50");
  EXPECT_EQ(FindStoreItemByName("TimerRefill")->GetServerVarPath(), "");
}

// The rows show the frame following the percentage cut: 400 to 300 is a 25% cut and frame 5, 400
// to 200 is 50% and frame 10, 1000 to 950 is 5% and frame 1, and 1000 to 990 is 1% and frame 0.
// Equal or higher prices give 0, and so do a new price of 0 and a 99% cut.
TEST_F(StoreTest, SaleStickersComeFromThePriceCut) {
  const struct {
    int32_t nOld, nNew, nFrame;
  } cases[] = {{400, 300, 5}, {400, 200, 10}, {400, 400, 0},  {400, 500, 0},
               {400, 0, 0},   {1000, 990, 0}, {1000, 950, 1}, {1000, 10, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(ComputeSaleSticker(c.nOld, c.nNew), c.nFrame) << c.nOld << " -> " << c.nNew;
  // A asks for its sticker to be calculated from the cut, while B uses the slogan mode.
  ASSERT_EQ(Load("[WorldPoints]\nInternalName=A\nPriceInCents=400\nSaleSticker=Calculate\n"
                 "[WorldPoints]\nInternalName=B\nPriceInCents=400\nSaleSticker=Slogan\n"),
            2);
  CStoreItem* pA = FindStoreItemByName("A");
  // SetProductInfo refuses a null display name and a negative price. Both refused calls come
  // before the good one, and A is on sale only after the good one.
  EXPECT_FALSE(pA->SetProductInfo("T", nullptr, "$2.00", 200));
  EXPECT_FALSE(pA->SetProductInfo("T", "D", "$2.00", -1));
  // The store's 200 cents against the catalogue's 400 is a 50% cut, so frame 10 is shown. The
  // delivered name takes the store's display text "D".
  ASSERT_TRUE(pA->SetProductInfo("T", "D", "$2.00", 200));
  EXPECT_TRUE(pA->m_bOnSale);
  EXPECT_EQ(pA->GetShownSticker(), 10);
  EXPECT_EQ(pA->m_sDeliveredName, "D");
  CStoreItem* pB = FindStoreItemByName("B");
  // In slogan mode the sticker is not computed from the cut. It lands somewhere in 25..30, so only
  // that range is checked.
  ASSERT_TRUE(pB->SetProductInfo("T", "D", "$3.00", 300));
  EXPECT_GE(pB->m_nSaleSticker, 25);
  EXPECT_LE(pB->m_nSaleSticker, 30);
}

// Items are looked up by internal name, then by product id, then by the bare names "jumpstarts",
// "WorldPoints" and "LevelJump". The user totals are held between 0 and their maximums.
TEST_F(StoreTest, GrantsCreditByNameThenProductIdThenTheBareNamesWithCaps) {
  ASSERT_EQ(Load("[WorldPoints]\nInternalName=WorldPointsPackTier1\nProductID=1001\nQuantity=2500\n"
                 "DevDisplayName=2,500 World Points\n"
                 "[Jumpstart]\nInternalName=JumpstartPackTier1\nProductID=1101\nQuantity=3\nDevDisplayName=3 JS\n"
                 "[Partnership]\nInternalName=Tech\nProductID=1205\nData=207\nDevDisplayName=Tech\n"
                 "[PassportGate]\nInternalName=PassportGate9\nData=9\n"
                 "[TimerRefill]\nInternalName=TimerRefill\n"),
            5);
  // Starting 100 below the cap, the first pack grant overshoots and is held at kMaxWorldPoints.
  g_CurrentUser.WorldPoints = kMaxWorldPoints - 100;
  // With level 9 already unlocked, LevelJump 5 changes nothing, while LevelJump 12 raises the
  // level.
  g_TownMgr.m_nHighestUnlockedLevel = 9;
  // The rows run in order, and each starts from the totals the row before left. "1101" as text and
  // 1101 as a number both find the Jumpstart pack, adding 3 each time for 3 and then 6. The 200000
  // jumpstarts are capped, the -200000000 points floor at 0, and failed grants leave every total
  // alone.
  const struct {
    const char* pszName;
    int32_t nProductId;
    int32_t nQuantity;
    bool bGranted;
    const char* pszDelivered;
    int32_t nWorldPoints;
    int32_t nJumpstarts;
  } cases[] = {
      {"WorldPointsPackTier1", 0, 7, true, "2,500 World Points", kMaxWorldPoints, 0},  // capped
      {"1101", 0, 0, true, "3 JS", kMaxWorldPoints, 3},                                // product id text
      {nullptr, 1101, 0, true, "3 JS", kMaxWorldPoints, 6},                            // product id number
      {"jumpstarts", 0, 200000, true, "200000 Jumpstarts", kMaxWorldPoints, kMaxJumpstarts},
      {"WorldPoints", 0, -200000000, true, "-200000000 World Points", 0, kMaxJumpstarts},
      {"LevelJump", 0, 5, true, "Level 5 Unlock", 0, kMaxJumpstarts},
      {"LevelJump", 0, 12, true, "Level 12 Unlock", 0, kMaxJumpstarts},
      {"PassportGate9", 0, 0, false, "", 0, kMaxJumpstarts},  // no such gate
      {"TimerRefill", 0, 0, true, "", 0, kMaxJumpstarts},
      {"Gift", 0, 5, false, "", 0, kMaxJumpstarts},
      {nullptr, 0, 5, false, "", 0, kMaxJumpstarts},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszName != nullptr ? c.pszName : "(null)");
    // The text is seeded with "old", so each row proves the grant overwrites it, even with an
    // empty text on failure or for a TimerRefill.
    std::string sDelivered = "old";
    EXPECT_EQ(GrantStoreItem(c.pszName, c.nProductId, c.nQuantity, &sDelivered), c.bGranted);
    EXPECT_EQ(sDelivered, c.pszDelivered);
    EXPECT_EQ(g_CurrentUser.WorldPoints, c.nWorldPoints);
    EXPECT_EQ(g_CurrentUser.Jumpstarts, c.nJumpstarts);
    // The level rises only when the quantity is above the current 9, and only then is the progress
    // map marked dirty.
    if (std::string(c.pszName != nullptr ? c.pszName : "") == "LevelJump") {
      EXPECT_EQ(g_TownMgr.m_nHighestUnlockedLevel, c.nQuantity > 9 ? c.nQuantity : 9);
      EXPECT_EQ(g_bProgressMapDirty, c.nQuantity > 9);
    }
  }
  // After the grants, the user block is flagged exactly once and the bar's tabs are marked for
  // redraw.
  EXPECT_EQ(g_CurrentUser.UserBlockDirty, 1);
  EXPECT_TRUE(g_Bar.m_bTabsDirty);
  // The delivered-name pointer is optional. Granting the Tech partnership sets slot 5 of the
  // purchased features, and a later SetFeaturePurchased(205) answers 0.
  EXPECT_TRUE(GrantStoreItem("Tech", 0, 0));
  EXPECT_EQ(g_CurrentUser.PurchasedFeatures[5], 1);
  EXPECT_EQ(SetFeaturePurchased(205), 0);
}

// An energy refill sets the energy to the maximum, here from 3 to 20. Term afterwards keeps the
// energy manager from carrying state into other tests.
TEST_F(StoreTest, AnEnergyRefillFillsTheBar) {
  ASSERT_EQ(Load("[EnergyRefill]\nInternalName=EnergyRefill\n"), 1);
  g_EnergyMgr.m_nMaxEnergy = 20;
  g_EnergyMgr.m_nEnergy = 3;
  EXPECT_TRUE(GrantStoreItem("EnergyRefill", 0, 0));
  EXPECT_EQ(g_EnergyMgr.m_nEnergy, 20);
  g_EnergyMgr.Term();
}

// With no archive open, nothing is added. The common archive adds 20 items: five tiers of each of
// the two packs, the seven partnerships, the two refills and one gate. The items are still found
// after the archive is closed.
TEST_F(StoreTest, TheGamesCatalogueSellsRisingPacksEveryPartnershipAndTheRefills) {
  EXPECT_EQ(g_StoreMgr.AddItemsFromRez(), 0);  // no archive
  ASSERT_TRUE(g_RezMgr.Open(VELLACOR_COMMON_REZ));
  ASSERT_EQ(g_StoreMgr.AddItemsFromRez(), 20);
  g_RezMgr.CloseAll();
  for (const char* pszFormat : {"WorldPointsPackTier%i", "JumpstartPackTier%i"}) {
    // Both counters start at 0, so tier 1 needs a positive quantity and price, and every later
    // tier must exceed the one before it.
    int32_t nLastQuantity = 0, nLastPrice = 0;
    for (int32_t nTier = 1; nTier <= 5; ++nTier) {
      char szName[64];
      std::snprintf(szName, sizeof(szName), pszFormat, nTier);
      SCOPED_TRACE(szName);
      const CStoreItem* pItem = FindStoreItemByName(szName);
      ASSERT_NE(pItem, nullptr);
      EXPECT_GT(pItem->m_nQuantity, nLastQuantity);
      EXPECT_GT(pItem->m_nPriceInCents, nLastPrice);
      // Looking up each pack's own product id must return that same item, so no two packs share an
      // id.
      EXPECT_EQ(FindStoreItemByProductId(pItem->m_sProductId.c_str()), pItem);
      nLastQuantity = pItem->m_nQuantity;
      nLastPrice = pItem->m_nPriceInCents;
    }
  }
  const struct {
    const char* pszName;
    int32_t nData;
  } partnerships[] = {{"Workshop", 200}, {"Sawmill", 201},  {"Garden", 202}, {"RealEstate", 203},
                      {"Tech", 207},     {"Business", 206}, {"Bank", 204}};
  for (const auto& p : partnerships) {
    const CStoreItem* pItem = FindStoreItemByName(p.pszName);
    ASSERT_NE(pItem, nullptr) << p.pszName;
    EXPECT_EQ(pItem->GetKind(), kStoreKindPartnership);
    EXPECT_EQ(pItem->m_nData, p.nData);
  }
  for (const char* pszName : {"TimerRefill", "EnergyRefill"}) {
    ASSERT_NE(FindStoreItemByName(pszName), nullptr) << pszName;
    EXPECT_EQ(FindStoreItemByName(pszName)->m_sPriceText, "$0.99");
  }
  // The one gate of our towns, before Cedar Bay, can be bought open.
  const CStoreItem* pGate = FindStoreItemByName("PassportGate1");
  ASSERT_NE(pGate, nullptr);
  EXPECT_EQ(pGate->GetKind(), kStoreKindPassportGate);
  EXPECT_EQ(pGate->m_nData, 1);
}

}  // namespace
