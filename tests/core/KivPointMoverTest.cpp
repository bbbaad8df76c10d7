// Point mover steps, its 40-byte saved form, and the Shift-key test through the window layer.
#include "Src/core/KivPointMover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "platform/window/ActiveWindow.h"

namespace {

// Sets a target 50 units from the origin at (30, 40), a speed of 0.01 units per millisecond and a
// last time of 1000. The arrival distance is held by pointer, so the caller's float must outlive
// the mover.
CKivPointMover MakeMover(const float* pfArrival) {
  CKivPointMover m;
  m.m_fTargetX = 30.0f;
  m.m_fTargetY = 40.0f;
  m.m_fSpeed = 0.01f;
  m.m_nLastTime = 1000;
  m.m_pfArrivalDistance = pfArrival;
  return m;
}

TEST(KivPointMoverTest, MovesAlongThenJumpsOntoTheTarget) {
  const float fArrival = 1.0f;
  CKivPointMover m = MakeMover(&fArrival);
  // 1000 ms at 0.01 gives a step of 10 along a 50-unit line, which is a fraction of 0.2 and lands
  // on (6, 8). The target is not reached, so Step returns false and records the new time.
  EXPECT_FALSE(CKivPointMover::Step(&m, 2000));
  EXPECT_FLOAT_EQ(m.m_fX, 6.0f);
  EXPECT_FLOAT_EQ(m.m_fY, 8.0f);
  EXPECT_EQ(m.m_nLastTime, 2000u);
  // From (6, 8) the target is 40 away, and 5000 ms gives a step of 50. The step would pass the
  // target, so the point lands exactly on (30, 40) and Step reports arrival.
  EXPECT_TRUE(CKivPointMover::Step(&m, 7000));
  EXPECT_EQ(m.m_fX, 30.0f);
  EXPECT_EQ(m.m_fY, 40.0f);
}

TEST(KivPointMoverTest, WithinArrivalDistanceOnlyTakesTheTime) {
  const float fArrival = 5.0f;
  CKivPointMover m = MakeMover(&fArrival);
  m.m_fX = 28.0f;
  m.m_fY = 38.0f;
  // (28, 38) lies about 2.83 units from the target, inside the arrival distance of 5. Step reports
  // arrival without moving the point and only updates the time.
  EXPECT_TRUE(CKivPointMover::Step(&m, 1500));
  EXPECT_EQ(m.m_fX, 28.0f);
  EXPECT_EQ(m.m_fY, 38.0f);
  EXPECT_EQ(m.m_nLastTime, 1500u);
}

TEST(KivPointMoverTest, OnTheTargetCountsAsArrivedWithoutNaN) {
  const float fNoDistance = 0.0f;
  // Runs once with a null arrival pointer and once with an arrival distance of zero. In both cases
  // a point already on its target counts as arrived.
  for (const float* pfArrival : {static_cast<const float*>(nullptr), &fNoDistance}) {
    CKivPointMover m = MakeMover(pfArrival);
    m.m_fX = 30.0f;
    m.m_fY = 40.0f;
    m.m_fSpeed = 0.0f;  // no step at all: the fraction would be 0 / 0
    EXPECT_TRUE(CKivPointMover::Step(&m, 1000));
    EXPECT_EQ(m.m_fX, 30.0f);
    EXPECT_EQ(m.m_fY, 40.0f);
  }
}

TEST(KivPointMoverTest, TimeRunningBackwardMovesAway) {
  const float fArrival = 1.0f;
  CKivPointMover m = MakeMover(&fArrival);
  m.m_nLastTime = 3000;
  EXPECT_FALSE(CKivPointMover::Step(&m, 2000));  // -1000 ms: step -10 of distance 50
  // Elapsed time is -1000 ms, so the step is -10, a fraction of -0.2 of (30, 40). The point moves
  // to (-6, -8), away from the target.
  EXPECT_FLOAT_EQ(m.m_fX, -6.0f);
  EXPECT_FLOAT_EQ(m.m_fY, -8.0f);
}

TEST(KivPointMoverTest, SavedFormGoldenBytesAndRoundTrip) {
  CKivPointMover m;
  m.m_fSpeed = 0.5f;
  m.m_nLastTime = 0x01020304;
  m.m_nOwnerValue1 = 1;
  m.m_nOwnerValue2 = 2;
  m.m_nOwnerValue3 = -1;
  m.m_fX = 6.0f;
  m.m_fY = 8.0f;
  m.m_fTargetX = 30.0f;
  m.m_fTargetY = 40.0f;
  m.m_bArrived = true;

  // One 0xAA byte past the 40-byte form checks that Save writes no further. Save returns the
  // pointer just past the bytes it wrote.
  std::vector<uint8_t> buffer(kPointMoverSaveSize + 1, 0xAA);
  ASSERT_EQ(CKivPointMover::Save(&m, buffer.data()), buffer.data() + kPointMoverSaveSize);
  // Multi-byte values are stored low byte first: the time 0x01020304 becomes 04 03 02 01, and -1
  // becomes four FF bytes. The zero bytes sit at offsets 0, 21, 22 and 31.
  const std::vector<uint8_t> kExpected = {
      0x00,                    // 0
      0x00, 0x00, 0x00, 0x3F,  // speed 0.5
      0x04, 0x03, 0x02, 0x01,  // last time
      0x01, 0x00, 0x00, 0x00,  // owner values 1, 2, -1
      0x02, 0x00, 0x00, 0x00,  //
      0xFF, 0xFF, 0xFF, 0xFF,  //
      0x00, 0x00,              // 0, 0
      0x00, 0x00, 0xC0, 0x40,  // x 6
      0x00, 0x00, 0x00, 0x41,  // y 8
      0x00,                    // 0
      0x00, 0x00, 0xF0, 0x41,  // target x 30
      0x00, 0x00, 0x20, 0x42,  // target y 40
      0xAA,                    // untouched
  };
  EXPECT_EQ(buffer, kExpected);

  // The zero bytes are not examined on the way back.
  buffer[0] = buffer[21] = buffer[22] = buffer[31] = 0x77;
  CKivPointMover loaded;
  // m_bArrived is set beforehand to show that Load clears it. The saved form does not hold it, as
  // the golden bytes show.
  loaded.m_bArrived = true;
  ASSERT_EQ(CKivPointMover::Load(buffer.data(), &loaded), buffer.data() + kPointMoverSaveSize);
  EXPECT_EQ(loaded.m_fSpeed, 0.5f);
  EXPECT_EQ(loaded.m_nLastTime, 0x01020304u);
  EXPECT_EQ(loaded.m_nOwnerValue1, 1);
  EXPECT_EQ(loaded.m_nOwnerValue2, 2);
  EXPECT_EQ(loaded.m_nOwnerValue3, -1);
  EXPECT_EQ(loaded.m_fX, 6.0f);
  EXPECT_EQ(loaded.m_fY, 8.0f);
  EXPECT_EQ(loaded.m_fTargetX, 30.0f);
  EXPECT_EQ(loaded.m_fTargetY, 40.0f);
  EXPECT_FALSE(loaded.m_bArrived);

  // A null buffer makes Save and Load both return null.
  EXPECT_EQ(CKivPointMover::Save(&m, nullptr), nullptr);
  EXPECT_EQ(CKivPointMover::Load(nullptr, &loaded), nullptr);
}

// A window system whose keyboard the test holds.
class ScriptedKeys final : public plat::WindowSystem {
public:
  const char* GetName() const override { return "scripted"; }
  // A key counts as down exactly when the test has put its code in m_Down.
  bool IsKeyDown(int nKey) const override { return m_Down.count(nKey) != 0; }

  std::set<int> m_Down;
};

TEST(KivPointMoverTest, ShiftKeyTestAsksTheActiveWindowSystem) {
  // With no active window system, the Shift test answers false.
  plat::SetActiveWindowSystem(nullptr);
  EXPECT_FALSE(IsShiftKeyDown());

  ScriptedKeys keys;
  // keys lives on the stack, so it is unregistered at the end of the test and no later test sees a
  // destroyed window system.
  plat::SetActiveWindowSystem(&keys);
  const struct {
    std::set<int> down;
    bool bExpected;
  } kCases[] = {
      {{}, false},
      {{plat::kKeyLeftShift}, true},
      {{plat::kKeyRightShift}, true},
      {{plat::kKeyLeftShift, plat::kKeyRightShift}, true},
      {{0x10, 0x11}, false},  // other keys
  };
  for (const auto& c : kCases) {
    keys.m_Down = c.down;
    EXPECT_EQ(IsShiftKeyDown(), c.bExpected);
  }
  plat::SetActiveWindowSystem(nullptr);
}

}  // namespace
