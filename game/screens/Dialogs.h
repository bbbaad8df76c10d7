// The game's dialog classes: each a dialog state with its pane and its default result command. What each
// dialog builds and does is added to its class by the work that brings that dialog.
#pragma once

#include <cstdint>

#include "game/screens/DialogBase.h"

// The dialogs that take typed text.
class CDialogEditBase : public CDialogBaseState {};

class CStoreItem;

// The store dialogs and the dialogs that sell from the store: Buy closes with 43336 and the item, and a
// purchase that ends while the dialog is up is shown in its own pane.
class CDialogStoreBaseState : public CDialogBaseState {
public:
  bool Init(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC) override;
  // Shows a purchase's outcome; the controls act only while no purchase runs.
  bool Update() override;
  // Every input is swallowed while a purchase runs.
  bool OnKeyDown(uintptr_t wParam, intptr_t lParam) override;
  bool OnMouseMove(uint32_t nKeys, int32_t x, int32_t y) override;
  bool OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) override;
  bool OnLButtonUp(uint32_t nKeys, int32_t x, int32_t y) override;
  // Sends StoreDialogClose once, then closes.
  bool Close(int32_t nId) override;
  // False for a null item; else StoreDialogBuy, the result 43336 with the item, and a close with 53104.
  virtual bool BuyItem(const CStoreItem* pItem);
  // The dialog becomes a message: the generic pane, the two texts and an OK button (53113).
  virtual bool ShowResultPanel(const char* pszHeader, const char* pszBody);
  // StoreDialogOpen: remembers the store name for the close event.
  void SendOpenEvent(const char* pszStoreName);

  const char* GetStoreName() const { return m_szStoreName; }
  bool WasPurchaseShown() const { return m_bPurchaseShown; }

protected:
  char m_szStoreName[128] = {};
  bool m_bCloseEventSent = false;
  bool m_bPurchaseShown = false;
};

class CDialogInGameMenuState : public CDialogBaseState {
public:
  const char* GetPaneSetName() const override { return "GAME_DIALOGS_PANES_INGAMEMENU"; }
  int32_t GetDefaultResultCommand() const override { return 40061; }
};

class CDialogGenericState : public CDialogBaseState {};

class CDialogEmailCaptureState : public CDialogEditBase {
public:
  const char* GetPaneSetName() const override { return "DIALOGS_EMAILCAPTURE_PANES"; }
};

class CDialogTellFriendState : public CDialogEditBase {
public:
  const char* GetPaneSetName() const override { return "DIALOGS_TELLFRIEND_PANES"; }
};

class CDialogQuitState : public CDialogBaseState {
public:
  const char* GetPaneSetName() const override { return "GAME_DIALOGS_PANES_QUIT"; }
  int32_t GetDefaultResultCommand() const override { return 40246; }
};

class CDialogOptionsState : public CDialogBaseState {
public:
  const char* GetPaneSetName() const override { return "GAME_DIALOGS_PANES_OPTIONS"; }
  int32_t GetDefaultResultCommand() const override { return 40062; }
};

class CDialogUserNameState : public CDialogEditBase {
public:
  const char* GetPaneSetName() const override { return "GAME_DIALOGS_PANES_USERNAME"; }
};

class CDialogUserListState : public CDialogBaseState {
public:
  const char* GetPaneSetName() const override { return "DIALOGS_USERLIST_PANE"; }
  int32_t GetDefaultResultCommand() const override { return 40184; }
};

class CDialogHelpState : public CDialogBaseState {
public:
  const char* GetPaneSetName() const override { return "DIALOGS_HELP_PANES"; }
};

class CDialogAwardsState : public CDialogBaseState {
public:
  const char* GetPaneSetName() const override { return "DIALOGS_AWARDS_PANES"; }
};

class CDialogWalkthroughState : public CDialogBaseState {
public:
  const char* GetPaneSetName() const override { return "DIALOGS_WALKTHROUGH_PANES"; }
};

class CDialogSocialState : public CDialogBaseState {
public:
  const char* GetPaneSetName() const override { return "DIALOGS_SOCIAL_PANES"; }
  int32_t GetDefaultResultCommand() const override { return 43291; }
};

class CDialogStoreWorldPointsState : public CDialogStoreBaseState {
public:
  bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) override;
  const char* GetPaneSetName() const override { return "DIALOGS_STORE_WORLDPOINTS_PANES"; }
  bool BuildControls() override;
  void FillParams(DialogParams& record) override;
};

class CDialogStoreJumpstartState : public CDialogStoreBaseState {
public:
  bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) override;
  const char* GetPaneSetName() const override { return "DIALOGS_STORE_JUMPSTARTS_PANES"; }
  bool BuildControls() override;
  void FillParams(DialogParams& record) override;
};

class CDialogStorePartnershipsState : public CDialogStoreBaseState {
public:
  bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) override;
  const char* GetPaneSetName() const override { return "DIALOGS_STORE_PARTNERSHIPS_ALL_PANES"; }
  bool BuildControls() override;
  void FillParams(DialogParams& record) override;
};

class CDialogStorePartnershipsSingleState : public CDialogStoreBaseState {
public:
  bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) override;
  const char* GetPaneSetName() const override { return "DIALOGS_STORE_PARTNERSHIPS_SINGLE_PANES"; }
  bool BuildControls() override;
  void FillParams(DialogParams& record) override;
};

class CDialogInviteFriendsState : public CDialogBaseState {
public:
  const char* GetPaneSetName() const override { return "DIALOGS_INVITEFRIENDS_PANES"; }
  int32_t GetDefaultResultCommand() const override { return 43308; }
};

class CDialogFacebookConnectState : public CDialogBaseState {
public:
  const char* GetPaneSetName() const override { return "DIALOGS_FACEBOOKCONNECT_PANES"; }
  int32_t GetDefaultResultCommand() const override { return 43309; }
};

class CDialogOutOfTimeState : public CDialogStoreBaseState {
public:
  const char* GetPaneSetName() const override { return "DIALOGS_OUTOFTIME_PANES"; }
  int32_t GetDefaultResultCommand() const override { return 43310; }
};

class CDialogOutOfLivesState : public CDialogBaseState {
public:
  const char* GetPaneSetName() const override { return "DIALOGS_OUTOFLIVES_PANES"; }
  int32_t GetDefaultResultCommand() const override { return 43311; }
};

class CDialogOutOfEnergyState : public CDialogStoreBaseState {
public:
  const char* GetPaneSetName() const override { return "DIALOGS_OUTOFENERGY_PANES"; }
  int32_t GetDefaultResultCommand() const override { return 43319; }
};

class CDialogProgressGateState : public CDialogStoreBaseState {
public:
  const char* GetPaneSetName() const override { return "DIALOGS_PROGRESSGATE_PANES"; }
  int32_t GetDefaultResultCommand() const override { return 43314; }
};

class CDialogPlayLevelState : public CDialogBaseState {
public:
  const char* GetPaneSetName() const override { return "DIALOGS_PLAYLEVEL_PANES"; }
  int32_t GetDefaultResultCommand() const override { return 43322; }
};

class CDialogPaymentState : public CDialogBaseState {
public:
  const char* GetPaneSetName() const override { return "DIALOGS_PAYMENT_PANES"; }
  // The payment dialog closes with the command its outcome chose (53000 until then).
  int32_t GetDefaultResultCommand() const override { return m_nResultCommand; }

  int32_t m_nResultCommand = kDialogResultCommand;
};

class CDialogRestoreState : public CDialogEditBase {
public:
  const char* GetPaneSetName() const override { return "DIALOGS_RESTORE_PANES"; }
  int32_t GetDefaultResultCommand() const override { return 43343; }
};

class CDialogDailySpinState : public CDialogBaseState {
public:
  const char* GetPaneSetName() const override { return "DIALOGS_DAILYSPIN_PANES"; }
  int32_t GetDefaultResultCommand() const override { return 43337; }
};

class CDialogDailySpinExitReminderState : public CDialogBaseState {};

// A new dialog of the kind (54 to 88), or null for an id without a dialog class.
CDialogBaseState* CreateDialogState(int32_t nKind);
