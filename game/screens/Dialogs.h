// The game's dialog classes: each a dialog state with its pane and its default result command. What each
// dialog builds and does is added to its class by the work that brings that dialog.
#pragma once

#include <cstdint>

#include "game/screens/DialogBase.h"
#include "game/screens/PaymentDialogs.h"
#include "game/screens/TextEntryField.h"

// The dialogs that take typed text: up to 16 fields drawn into the pane, with a focus, a blinking cursor,
// Tab and Shift+Tab, mouse focus, typing, Backspace and pasting.
class CDialogEditBase : public CDialogBaseState {
public:
  ~CDialogEditBase() override;
  void Reset() override;
  bool Update() override;
  bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) override;
  bool OnChar(uintptr_t wParam, intptr_t lParam) override;
  bool OnKeyDown(uintptr_t wParam, intptr_t lParam) override;
  bool OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) override;
  bool RestorePane() override;

  // Adds a field on the next free record (the first one gets the focus); false when full or it cannot be made.
  bool AddField(int32_t nId, int32_t x, int32_t y, const char* pszInitial);
  int32_t GetFieldCount() const { return m_nFieldCount; }
  TextEntryField* GetField(int32_t nIndex);
  // The first focused field, else the first field, else null.
  TextEntryField* GetFocusedField();
  // The first field whose hit box holds the screen point (edges included), else null.
  TextEntryField* GetFieldAt(int32_t x, int32_t y);
  // The text of the first field with the id, else null.
  const char* GetFieldText(int32_t nId);
  // Removes the first field with id 1, moving the later ones down; false when there is none.
  bool RemoveFieldWithIdOne();
  void FocusNextField();
  void FocusPreviousField();
  // Toggles the cursors whose time has come and draws every dirty field.
  void UpdateTextEntryFields();

protected:
  void ClearFields();
  void MoveFocus(int32_t nStep);

  int32_t m_nFieldCount = 0;
  TextEntryField m_Fields[kEditMaxFields];
};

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
  bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) override;
  const char* GetPaneSetName() const override { return "GAME_DIALOGS_PANES_INGAMEMENU"; }
  int32_t GetDefaultResultCommand() const override { return 40061; }
  bool BuildControls() override;
  void FillParams(DialogParams& record) override;
};

class CDialogGenericState : public CDialogBaseState {};

class CDialogEmailCaptureState : public CDialogEditBase {
public:
  // Enter and Submit take a valid address (40087 posts it), else the bad click.
  bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) override;
  const char* GetPaneSetName() const override { return "DIALOGS_EMAILCAPTURE_PANES"; }
  bool BuildControls() override;
};

// Tell a friend: the player's name and address and four friends' addresses, sent by the tell-a-friend service
// (FriendDialogs.cpp).
class CDialogTellFriendState : public CDialogEditBase {
public:
  bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) override;
  const char* GetPaneSetName() const override { return "DIALOGS_TELLFRIEND_PANES"; }
  int32_t GetDefaultResultCommand() const override { return 53000; }
  bool BuildControls() override;
  // Takes the fields' texts and sends a complete entry; true when a request was started.
  virtual bool SendTellAFriend();
};

class CDialogQuitState : public CDialogBaseState {
public:
  bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) override;
  const char* GetPaneSetName() const override { return "GAME_DIALOGS_PANES_QUIT"; }
  int32_t GetDefaultResultCommand() const override { return 40246; }
  bool BuildControls() override;
  void FillParams(DialogParams& record) override;
};

class CDialogOptionsState : public CDialogBaseState {
public:
  // Shows how a restore or the start-up check ended while the dialog is open; then the controls' step.
  bool Update() override;
  bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) override;
  bool OnKeyDown(uintptr_t wParam, intptr_t lParam) override;
  bool OnMouseMove(uint32_t nKeys, int32_t x, int32_t y) override;
  bool OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) override;
  bool OnLButtonUp(uint32_t nKeys, int32_t x, int32_t y) override;
  bool OnOK() override;
  bool OnCancel() override;
  const char* GetPaneSetName() const override { return "GAME_DIALOGS_PANES_OPTIONS"; }
  int32_t GetDefaultResultCommand() const override { return 40062; }
  bool BuildControls() override;

private:
  // While a restore or a purchase runs the dialog takes no input.
  bool IsInputHeld() const;
  int32_t SliderValue(int32_t nId, bool* pbFound);
};

// What the options dialog remembered when it opened.
struct OptionsAtOpening {
  bool bFullScreen = false;
  int32_t nEffects = 0;
  int32_t nMusic = 0;
  int32_t nAmbient = 0;
};
extern OptionsAtOpening g_OptionsAtOpening;

class CDialogUserNameState : public CDialogEditBase {
public:
  // A name that is not blank selects or adds that player (40179, 40180); a blank one gives (40179, 40042).
  bool OnOK() override;
  bool OnCancel() override;
  const char* GetPaneSetName() const override { return "GAME_DIALOGS_PANES_USERNAME"; }
  bool BuildControls() override;
};

class CDialogUserListState : public CDialogBaseState {
public:
  void Reset() override;
  bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) override;
  const char* GetPaneSetName() const override { return "DIALOGS_USERLIST_PANE"; }
  int32_t GetDefaultResultCommand() const override { return 40184; }
  bool BuildControls() override;
  void FillParams(DialogParams& record) override;
  // Redraws every player's button picture with the name (the current player's lit) and places the buttons.
  bool BuildUserButtons();
  void RemoveUserButtons();

  uint32_t m_uLastUserClick = 0;
  int32_t m_nLastUserIndex = 0;
  int32_t m_nSelections = 0;
};

class CDialogHelpState : public CDialogBaseState {
public:
  bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) override;
  // The page's frame of the pane set becomes the frame sprite's; then the record's texts are drawn again.
  bool RestorePane() override;
  const char* GetPaneSetName() const override { return "DIALOGS_HELP_PANES"; }
  bool BuildControls() override;
  void FillParams(DialogParams& record) override;
  int32_t GetFirstPage() const { return m_nFirstPage; }
  int32_t GetLastPage() const { return m_nLastPage; }

private:
  void EnablePageButtons();
  int32_t m_nFirstPage = 1;
  int32_t m_nLastPage = 22;
};

class CDialogAwardsState : public CDialogBaseState {
public:
  bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) override;
  const char* GetPaneSetName() const override { return "DIALOGS_AWARDS_PANES"; }
  void FillParams(DialogParams& record) override;
};

class CDialogWalkthroughState : public CDialogBaseState {
public:
  bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) override;
  const char* GetPaneSetName() const override { return "DIALOGS_WALKTHROUGH_PANES"; }
  void FillParams(DialogParams& record) override;
};

class CDialogSocialState : public CDialogBaseState {
public:
  bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) override;
  const char* GetPaneSetName() const override { return "DIALOGS_SOCIAL_PANES"; }
  int32_t GetDefaultResultCommand() const override { return 43291; }
  bool BuildControls() override;
  void FillParams(DialogParams& record) override;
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

class CSpriteNum;

// Invite friends: up to twenty friends as check boxes, the reward of the ticked ones, Invite and Unselect
// (FriendDialogs.cpp).
class CDialogInviteFriendsState : public CDialogBaseState {
public:
  void Reset() override;
  bool Update() override;
  bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) override;
  const char* GetPaneSetName() const override { return "DIALOGS_INVITEFRIENDS_PANES"; }
  int32_t GetDefaultResultCommand() const override { return 43308; }
  bool BuildControls() override;
  // Ticked boxes times the world points one invited friend brings.
  int32_t GetReward();
  // The ticked friends are chosen with new invite numbers and the reward is added to the world points.
  virtual bool Invite();

  CSpriteNum* m_pRewardNumber = nullptr;
};

class CDialogFacebookConnectState : public CDialogBaseState {
public:
  bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) override;
  const char* GetPaneSetName() const override { return "DIALOGS_FACEBOOKCONNECT_PANES"; }
  int32_t GetDefaultResultCommand() const override { return 43309; }
  bool BuildControls() override;
  bool HasCheckBox() const { return m_bCheckBox; }

private:
  bool m_bCheckBox = false;
};

class CSpriteTimeNum;

class CDialogOutOfTimeState : public CDialogStoreBaseState {
public:
  bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) override;
  const char* GetPaneSetName() const override { return "DIALOGS_OUTOFTIME_PANES"; }
  int32_t GetDefaultResultCommand() const override { return 43310; }
  bool BuildControls() override;
};

class CDialogOutOfLivesState : public CDialogBaseState {
public:
  void Reset() override;
  bool Update() override;
  bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) override;
  const char* GetPaneSetName() const override { return "DIALOGS_OUTOFLIVES_PANES"; }
  int32_t GetDefaultResultCommand() const override { return 43311; }
  bool BuildControls() override;
  CSpriteTimeNum* GetCountdown() const { return m_pCountdown; }

private:
  CSpriteTimeNum* m_pCountdown = nullptr;
  bool m_bLifeBack = false;
};

class CDialogOutOfEnergyState : public CDialogStoreBaseState {
public:
  void Reset() override;
  bool Update() override;
  bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) override;
  const char* GetPaneSetName() const override { return "DIALOGS_OUTOFENERGY_PANES"; }
  int32_t GetDefaultResultCommand() const override { return 43319; }
  bool BuildControls() override;
  CSpriteTimeNum* GetCountdown() const { return m_pCountdown; }

private:
  CSpriteTimeNum* m_pCountdown = nullptr;
};

class CSpriteNum;

class CDialogProgressGateState : public CDialogStoreBaseState {
public:
  void Reset() override;
  bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) override;
  const char* GetPaneSetName() const override { return "DIALOGS_PROGRESSGATE_PANES"; }
  int32_t GetDefaultResultCommand() const override { return 43314; }
  // Fails without a town for the current level.
  bool BuildControls() override;

  CSpriteNum* m_pStarsNumber = nullptr;
};

class CDialogPlayLevelState : public CDialogBaseState {
public:
  void Reset() override;
  // Play spends the level's energy (never below 0) and closes with 53104.
  bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) override;
  const char* GetPaneSetName() const override { return "DIALOGS_PLAYLEVEL_PANES"; }
  int32_t GetDefaultResultCommand() const override { return 43322; }
  bool BuildControls() override;

  CSpriteNum* m_pCostNumber = nullptr;
};

class CDialogPaymentState : public CDialogBaseState {
public:
  void Reset() override;
  bool Update() override;
  bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) override;
  const char* GetPaneSetName() const override { return "DIALOGS_PAYMENT_PANES"; }
  // The payment dialog closes with the command its outcome chose (53000 until then).
  int32_t GetDefaultResultCommand() const override { return m_nResultCommand; }
  bool BuildControls() override;
  virtual bool StartPayment(int32_t nMethod);
  // The screen effects of the bought item's kind; false without an item or for an unknown kind.
  virtual bool GrantPurchase();
  virtual void ShowStep(int32_t nState);
  virtual void ShowResult(bool bSucceeded, bool bCancelled);
  void RemoveControl(int32_t nId);

  int32_t m_nResultCommand = kDialogResultCommand;
  int32_t m_nShownStep = 0;
  uint32_t m_uStepDelay = 0;
  bool m_bWaitingTextArmed = false;
  bool m_bGranted = false;
  bool m_bPayPressed = false;  // one invoice per dialog
};

class CDialogRestoreState : public CDialogEditBase {
public:
  void Reset() override;
  bool Update() override;
  bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) override;
  bool RestorePane() override;
  virtual bool StartRestore();
  virtual void ShowStep(int32_t nState);
  virtual void ShowResult(const RestoreStatus& status);
  virtual void ShowVerifyNotice();
  // The e-mail field, Submit and their two texts go once the restore has started (a result can come first);
  // true when they went now.
  bool RemoveEntry();
  const char* GetPaneSetName() const override { return "DIALOGS_RESTORE_PANES"; }
  int32_t GetDefaultResultCommand() const override { return 43343; }
  bool BuildControls() override;

  int32_t m_nShownStep = 0;
  uint32_t m_uStepDelay = 0;
  bool m_bCheckingTextArmed = false;
  bool m_bCompleted = false;
  bool m_bNotVerified = false;
  bool m_bFinished = false;
  bool m_bEntryRemoved = false;
  bool m_bSubmitted = false;  // one restore per dialog
};

// The daily prize wheel: the week's marks, the wheel of the streak's tier, Spin, the prize credited and shown.
class CDialogDailySpinState : public CDialogBaseState {
public:
  bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) override;
  const char* GetPaneSetName() const override { return "DIALOGS_DAILYSPIN_PANES"; }
  int32_t GetDefaultResultCommand() const override { return 43337; }
  bool BuildControls() override;
  // Registers the wheel's sprite logics with the scene when they are not there yet.
  void FillParams(DialogParams& record) override;
};

// The reminder to come back tomorrow (its pane and texts come in the pusher's record): a press in the screen's
// top-right corner closes it in any phase.
class CDialogDailySpinExitReminderState : public CDialogBaseState {
public:
  void Reset() override;
  bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) override;
  bool OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) override;
  bool BuildControls() override;

private:
  // A close asked for before the pane has arrived, done as soon as it has.
  bool m_bCloseOnArrival = false;
};

// A new dialog of the kind (54 to 88), or null for an id without a dialog class.
CDialogBaseState* CreateDialogState(int32_t nKind);
