// The dialog classes by kind.
#include "game/screens/Dialogs.h"

#include <new>

// Turns a dialog kind number into a new dialog state of the matching class, made with nothrow new
// so that a failed allocation gives null instead of throwing. A kind with no case here, such as
// 56, 57, 65 to 69 or 71, also gives null, so a caller must check the pointer before use and
// cannot tell the two nulls apart. For example, kind 63 gives the player list dialog and kind 56
// gives null. The object is allocated here and is not kept by this function.
CDialogBaseState* CreateDialogState(int32_t nKind) {
  switch (nKind) {
    case 54:
      return new (std::nothrow) CDialogInGameMenuState();
    case 55:
      return new (std::nothrow) CDialogGenericState();
    case 58:
      return new (std::nothrow) CDialogEmailCaptureState();
    case 59:
      return new (std::nothrow) CDialogTellFriendState();
    case 60:
      return new (std::nothrow) CDialogQuitState();
    case 61:
      return new (std::nothrow) CDialogOptionsState();
    case 62:
      return new (std::nothrow) CDialogUserNameState();
    case 63:
      return new (std::nothrow) CDialogUserListState();
    case 64:
      return new (std::nothrow) CDialogHelpState();
    case 70:
      return new (std::nothrow) CDialogAwardsState();
    case 72:
      return new (std::nothrow) CDialogWalkthroughState();
    case 73:
      return new (std::nothrow) CDialogSocialState();
    case 74:
      return new (std::nothrow) CDialogStoreWorldPointsState();
    case 75:
      return new (std::nothrow) CDialogStoreJumpstartState();
    case 76:
      return new (std::nothrow) CDialogStorePartnershipsState();
    case 77:
      return new (std::nothrow) CDialogStorePartnershipsSingleState();
    case 78:
      return new (std::nothrow) CDialogInviteFriendsState();
    case 79:
      return new (std::nothrow) CDialogFacebookConnectState();
    case 80:
      return new (std::nothrow) CDialogOutOfTimeState();
    case 81:
      return new (std::nothrow) CDialogOutOfLivesState();
    case 82:
      return new (std::nothrow) CDialogOutOfEnergyState();
    case 83:
      return new (std::nothrow) CDialogProgressGateState();
    case 84:
      return new (std::nothrow) CDialogPlayLevelState();
    case 85:
      return new (std::nothrow) CDialogPaymentState();
    case 86:
      return new (std::nothrow) CDialogRestoreState();
    case 87:
      return new (std::nothrow) CDialogDailySpinState();
    case 88:
      return new (std::nothrow) CDialogDailySpinExitReminderState();
    default:
      return nullptr;
  }
}
