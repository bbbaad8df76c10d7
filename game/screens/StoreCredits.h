// Crediting what the player bought: world points, jump-starts, partnerships, levels, gates and energy. Every
// credit of a bought or earned balance goes through these, with the balances' caps.
#pragma once

#include <cstdint>
#include <string>

class CStoreItem;

// Set when a credit moved the player on (a level or a gate): the progress map redraws its progress.
extern bool g_bProgressMapDirty;

// n may be negative; the balance is held in 0..99,999,999 (world points) or 0..99,999 (jump-starts) and the
// user record marked dirty.
void AddWorldPoints(int32_t n);
void AddJumpstarts(int32_t n);
// Sets the bought-feature flag of a building type; answers the flag (1-7), 0 for a type without one.
int32_t SetFeaturePurchased(int32_t nBuildingType);
// Raises the highest level reached; true only when it rose.
bool RaiseHighestLevel(int32_t nLevel);

// Credits one catalogue item by its kind; false when nothing could be credited. The delivered-list text of
// the item (empty for refills) goes to psDelivered when given.
bool GrantCatalogueItem(const CStoreItem& item, std::string* psDelivered = nullptr);

// Credits a bought item by its name: the catalogue item of that internal name, else of that product id (the
// name's text, then nProductId written as a number when above 0); without one, "Jumpstarts", "WorldPoints"
// and "LevelJump" (ignoring case) credit nQuantity. False when nothing was credited.
bool GrantStoreItem(const char* pszItemName, int32_t nProductId, int32_t nQuantity, std::string* psDelivered = nullptr);
// The delivered-list text GrantStoreItem would give for that item, crediting nothing ("" for none, a refill or an
// unknown name).
std::string DescribeStoreItem(const char* pszItemName, int32_t nProductId, int32_t nQuantity);
