// The game-state machine's call orders, seen by states that write down every call they get.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/runtime/KivGameStateMgr.h"

namespace {

// Each entry is one call in the order it happened, written as "type.Call(arg)", "type.created",
// "type.Term" or "type.deleted", so a whole transition can be compared as one list.
std::vector<std::string> g_Calls;
// The Init of the type stored here answers false. SetUp puts back -100, a type none of these cases
// uses, so nothing fails until a case names kPlay or kDialog.
int32_t g_nFailInitType = -100;  // Init of this type answers false

// For example, Call("Exit", 3, 4) gives "3.Exit(4)": the state's own type, then the argument the
// manager passed, which is the other state's type or -1.
std::string Call(const char* pszWhat, int32_t nType, int32_t nArg) {
  return std::to_string(nType) + "." + pszWhat + "(" + std::to_string(nArg) + ")";
}

// Term and the destructor log m_nBuiltType, the type given to the factory. Enter, Exit, Pause and
// Resume log m_nType, which already holds the Init type when Enter runs ("3.Enter(-1)").
class CRecordingState : public CKivGameState {
public:
  explicit CRecordingState(int32_t nBuiltType) : m_nBuiltType(nBuiltType) {}
  ~CRecordingState() override { g_Calls.push_back(std::to_string(m_nBuiltType) + ".deleted"); }
  bool Init(int32_t nType, int32_t a, int32_t b, int32_t c) override {
    g_Calls.push_back(std::to_string(nType) + ".Init(" + std::to_string(a) + "," + std::to_string(b) + "," +
                      std::to_string(c) + ")");
    CKivGameState::Init(nType, a, b, c);
    // The base Init runs before the answer is given, so even a state whose Init answers false has
    // been initialised and is later seen to get Term and be deleted.
    return nType != g_nFailInitType;
  }
  void Term() override {
    g_Calls.push_back(std::to_string(m_nBuiltType) + ".Term");
    CKivGameState::Term();
  }
  bool Enter(int32_t n) override { return g_Calls.push_back(Call("Enter", m_nType, n)), true; }
  bool Exit(int32_t n) override { return g_Calls.push_back(Call("Exit", m_nType, n)), true; }
  bool Pause(int32_t n) override { return g_Calls.push_back(Call("Pause", m_nType, n)), true; }
  bool Resume(int32_t n) override { return g_Calls.push_back(Call("Resume", m_nType, n)), true; }

  int32_t m_nBuiltType;
};

constexpr int32_t kTitle = 3;
constexpr int32_t kPlay = 4;
constexpr int32_t kDialog = 61;
constexpr int32_t kUnknown = 999;

// kUnknown stands for a type the factory cannot build. "created" is logged before the object
// exists, which shows that the new state is built before the old one exits.
CKivGameState* CreateRecordingState(int32_t nType, int32_t, int32_t, int32_t) {
  if (nType == kUnknown)
    return nullptr;
  g_Calls.push_back(std::to_string(nType) + ".created");
  return new CRecordingState(nType);
}

class KivGameStateMgrTest : public ::testing::Test {
protected:
  void SetUp() override {
    g_Calls.clear();
    g_nFailInitType = -100;
    // Without this factory a manager builds nothing: noFactory's CreateState answers nullptr and
    // its SwitchState answers false.
    m_Mgr.Init(&CreateRecordingState);
  }
  // The log is swapped out, so each comparison sees only the calls made since the previous Take.
  std::vector<std::string> Take() {
    std::vector<std::string> calls;
    calls.swap(g_Calls);
    return calls;
  }
  using Calls = std::vector<std::string>;

  CKivGameStateMgr m_Mgr;
};

TEST_F(KivGameStateMgrTest, SwitchFromTitleToPlay) {
  ASSERT_TRUE(m_Mgr.SwitchState(kTitle, 0, 0, 0));
  EXPECT_EQ(Take(), (Calls{"3.created", "3.Init(0,0,0)", "3.Enter(-1)"}));  // first switch: no previous state
  EXPECT_EQ(m_Mgr.GetPrevType(), -1);

  ASSERT_TRUE(m_Mgr.SwitchState(kPlay, 7, 8, 9));
  // The new state is built first, the old one leaves before the new one is initialised.
  EXPECT_EQ(Take(), (Calls{"4.created", "3.Exit(4)", "3.Term", "3.deleted", "4.Init(7,8,9)", "4.Enter(3)"}));
  EXPECT_EQ(m_Mgr.GetPrevType(), kTitle);
  ASSERT_NE(m_Mgr.GetCurState(), nullptr);
  EXPECT_EQ(m_Mgr.GetCurState()->m_nParamB, 8);
}

TEST_F(KivGameStateMgrTest, DialogPushedOverPlayAndPopped) {
  ASSERT_TRUE(m_Mgr.SwitchState(kPlay, 0, 0, 0));
  Take();
  ASSERT_TRUE(m_Mgr.PushState(kDialog, 1, 2, 3));
  EXPECT_EQ(Take(), (Calls{"61.created", "4.Pause(61)", "61.Init(1,2,3)", "61.Enter(-1)"}));
  EXPECT_EQ(m_Mgr.GetSuspendedState()->GetType(), kPlay);
  EXPECT_EQ(m_Mgr.GetPrevType(), -1);  // a push leaves it alone

  EXPECT_FALSE(m_Mgr.PushState(kDialog, 0, 0, 0));  // one level only, and nothing is called
  EXPECT_TRUE(Take().empty());

  ASSERT_TRUE(m_Mgr.PopState());
  // In a pop the dialog exits toward type 4 and is destroyed first. Only then does the play state
  // resume and enter again, both times with 61 as the argument.
  EXPECT_EQ(Take(), (Calls{"61.Exit(4)", "61.Term", "61.deleted", "4.Resume(61)", "4.Enter(61)"}));
  EXPECT_EQ(m_Mgr.GetCurState()->GetType(), kPlay);
  EXPECT_EQ(m_Mgr.GetSuspendedState(), nullptr);
  EXPECT_FALSE(m_Mgr.PopState());
}

TEST_F(KivGameStateMgrTest, RefusedRequestsChangeNothing) {
  ASSERT_TRUE(m_Mgr.SwitchState(kPlay, 0, 0, 0));
  Take();
  EXPECT_FALSE(m_Mgr.SwitchState(-1, 0, 0, 0));
  EXPECT_FALSE(m_Mgr.SwitchState(kUnknown, 0, 0, 0));
  EXPECT_FALSE(m_Mgr.PushState(-1, 0, 0, 0));
  EXPECT_FALSE(m_Mgr.PushState(kUnknown, 0, 0, 0));
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(m_Mgr.GetCurState()->GetType(), kPlay);

  CKivGameStateMgr noFactory;
  EXPECT_EQ(noFactory.CreateState(kPlay), nullptr);
  EXPECT_FALSE(noFactory.SwitchState(kPlay, 0, 0, 0));
}

TEST_F(KivGameStateMgrTest, FailedInitDestroysTheNewState) {
  ASSERT_TRUE(m_Mgr.SwitchState(kTitle, 0, 0, 0));
  Take();
  g_nFailInitType = kPlay;
  EXPECT_FALSE(m_Mgr.SwitchState(kPlay, 0, 0, 0));
  // The old state is already gone when the new Init fails, so no state is current afterwards, yet
  // the previous type still reads kTitle.
  EXPECT_EQ(Take(), (Calls{"4.created", "3.Exit(4)", "3.Term", "3.deleted", "4.Init(0,0,0)", "4.Term", "4.deleted"}));
  EXPECT_EQ(m_Mgr.GetCurState(), nullptr);
  EXPECT_EQ(m_Mgr.GetPrevType(), kTitle);
}

TEST_F(KivGameStateMgrTest, FailedPushRestoresThePausedState) {
  ASSERT_TRUE(m_Mgr.SwitchState(kPlay, 0, 0, 0));
  Take();
  g_nFailInitType = kDialog;
  EXPECT_FALSE(m_Mgr.PushState(kDialog, 0, 0, 0));
  // After a failed push the paused state gets the same Resume and Enter pair that a pop would give
  // it.
  EXPECT_EQ(Take(), (Calls{"61.created", "4.Pause(61)", "61.Init(0,0,0)", "61.Term", "61.deleted", "4.Resume(61)",
                           "4.Enter(61)"}));
  ASSERT_NE(m_Mgr.GetCurState(), nullptr);
  EXPECT_EQ(m_Mgr.GetCurState()->GetType(), kPlay);
  EXPECT_EQ(m_Mgr.GetSuspendedState(), nullptr);
  // The machine still works: the next dialog can be pushed.
  g_nFailInitType = -100;
  EXPECT_TRUE(m_Mgr.PushState(kDialog, 0, 0, 0));
}

TEST_F(KivGameStateMgrTest, TermDestroysCurrentThenSuspended) {
  ASSERT_TRUE(m_Mgr.SwitchState(kPlay, 0, 0, 0));
  ASSERT_TRUE(m_Mgr.PushState(kDialog, 0, 0, 0));
  Take();
  m_Mgr.Term();
  // The pushed dialog goes first, then the suspended state, and the stored factory is cleared as
  // well.
  EXPECT_EQ(Take(), (Calls{"61.Term", "61.deleted", "4.Term", "4.deleted"}));
  EXPECT_EQ(m_Mgr.m_pfnCreate, nullptr);
  {
    CKivGameStateMgr scoped;
    scoped.Init(&CreateRecordingState);
    scoped.SwitchState(kTitle, 0, 0, 0);
    Take();
  }
  EXPECT_EQ(Take(), (Calls{"3.Term", "3.deleted"}));  // the destructor too
}

}  // namespace
