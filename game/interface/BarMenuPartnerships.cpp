// The partnerships tab and the owned flags of the store's partnerships.
#include "game/interface/BarMenuPartnerships.h"

#include <string>

#include "game/base/PlayGuiList.h"
#include "game/base/UserMgr.h"
#include "game/interface/BarMenuResources.h"
#include "game/interface/InterfaceHost.h"

namespace {

// Ids run 4631 to 4637 in array order, which OnCommand relies on to index by nId -
// kPartnershipFirstId. The models do not follow that order.
constexpr PartnershipButton kButtons[kPartnershipCount] = {
    {4631, 200, "WORKSHOP"},   {4632, 201, "SAWMILL"},  {4633, 202, "GARDEN"}, {4634, 203, "REALESTATE"},
    {4635, 207, "TECHCENTER"}, {4636, 206, "BUSINESS"}, {4637, 204, "BANK"},
};

}  // namespace

const PartnershipButton* GetPartnershipButtons() {
  return kButtons;
}

CBarMenuBase* CBarMenuPartnerships::Make() {
  return new CBarMenuPartnerships;
}

void CBarMenuPartnerships::RemoveButtons() {
  RemoveBarControls(kPartnershipFirstId, kPartnershipLastId);
}

bool CBarMenuPartnerships::CreateButtons() {
  RemoveButtons();
  if (!InterfaceHost().IsPlayRunning())
    return false;
  // Buttons sit 116 px apart starting at x 265. A button is inert once its model's partnership is
  // owned.
  for (int32_t i = 0; i < kPartnershipCount; ++i) {
    const PartnershipButton& b = kButtons[i];
    const std::string sSet = std::string("GAME_BAR_BUTTONS_PARTNERSHIPS_") + b.pszName;
    const std::string sKey = std::string("KIS_BB_") + b.pszName;
    AddButtonWithLocalizedLabel(b.nId, 265 + 116 * i, 697, sSet.c_str(), sKey.c_str(), IsPartnershipOwned(b.nModel),
                                false, 5, 20, false, false);
  }
  return true;
}

// Ids outside the range are left to others. Play state runs once before the store command is
// posted with the button's model.
bool CBarMenuPartnerships::OnCommand(int32_t nId) {
  if (nId < kPartnershipFirstId || nId > kPartnershipLastId)
    return false;
  InterfaceHost().RunPlayStateOnce();
  PostGameWindowCommand(kCmdPartnershipStore, kButtons[nId - kPartnershipFirstId].nModel);
  return true;
}

// Every inert button here means an owned partnership, so one worker line serves all of them.
bool CBarMenuPartnerships::OnDisabledClick(int32_t /*nId*/) {
  ShowWorkerMessage("Worker_AlreadyHaveParternship");
  return true;
}
