// Point-list curve: evaluation, looping, insertion, and its saved record.
#include "Src/core/KivFuncPointList.h"

#include <gtest/gtest.h>

#include <vector>

#include "Src/core/KivFileBytes.h"

namespace {

// Sets up a list from (0, 0, 0) to (1000, 100, 50) with no time offset; AddPoint takes time, x and
// y. An ASSERT here ends only this helper, so a caller carries on even if set-up fails.
void MakeTwoPoints(CKivFuncPointList& list, bool bLoop) {
  ASSERT_TRUE(list.Init(0, 0, bLoop));
  ASSERT_TRUE(list.AddPoint(0, 0, 0));
  ASSERT_TRUE(list.AddPoint(1000, 100, 50));
}

TEST(KivFuncPointListTest, InterpolatesAndEndsAtTheLastPoint) {
  CKivFuncPointList list;
  MakeTwoPoints(list, false);
  double x = 0, y = 0;
  // 500 is halfway between the points, so straight interpolation gives x = 50 and y = 25.
  ASSERT_TRUE(list.EvalDouble(500, &x, &y));
  EXPECT_DOUBLE_EQ(x, 50);
  EXPECT_DOUBLE_EQ(y, 25);
  EXPECT_FALSE(list.IsEnded());
  // Past the last point the list answers that point and marks itself ended.
  ASSERT_TRUE(list.EvalDouble(1500, &x, &y));
  EXPECT_DOUBLE_EQ(x, 100);
  EXPECT_DOUBLE_EQ(y, 50);
  EXPECT_TRUE(list.IsEnded());
  // Going back in time walks the index back.
  ASSERT_TRUE(list.EvalDouble(-20, &x, &y));
  EXPECT_DOUBLE_EQ(x, 0);
  ASSERT_TRUE(list.EvalDouble(250, &x, &y));
  EXPECT_DOUBLE_EQ(x, 25);

  int32_t nX = 7, nY = 7;
  // x = 33.3 and y = 16.65 are cut towards zero to 33 and 16, and the prefilled 7s show that both
  // outputs are written.
  ASSERT_TRUE(list.EvalInt(333, &nX, &nY));
  EXPECT_EQ(nX, 33);  // 33.3 truncated
  EXPECT_EQ(nY, 16);
}

TEST(KivFuncPointListTest, LoopsByAddingTheSpanToTheShift) {
  CKivFuncPointList list;
  MakeTwoPoints(list, true);
  double x = 0, y = 0;
  // 1500 passes the 1000 ms span once, so 1000 goes into the loop shift. The phase of 500 then
  // gives the midpoint, and a looping list does not end.
  ASSERT_TRUE(list.EvalDouble(1500, &x, &y));
  EXPECT_DOUBLE_EQ(x, 50);
  EXPECT_DOUBLE_EQ(y, 25);
  EXPECT_DOUBLE_EQ(list.GetLoopShift(), 1000);
  EXPECT_FALSE(list.IsEnded());
  // Far-off times loop many times at once and land on the same phase.
  ASSERT_TRUE(list.EvalDouble(1e9 + 250, &x, &y));
  // The shift becomes a multiple of 1000, leaving a phase of 250 and x = 25; the tolerance allows
  // for rounding at so large a time.
  EXPECT_NEAR(x, 25, 1e-6);
  ASSERT_TRUE(list.EvalDouble(1e300, &x, &y));  // no hang, a point of the list
  // At 1e300 a double cannot hold the phase, so only the range of the points is checked.
  EXPECT_GE(x, 0);
  EXPECT_LE(x, 100);

  // One point cannot loop: it is answered and the list ends.
  ASSERT_TRUE(list.Init(0, 0, true));
  ASSERT_TRUE(list.AddPoint(10, 3, 4));
  ASSERT_TRUE(list.EvalDouble(50, &x, &y));
  EXPECT_DOUBLE_EQ(x, 3);
  EXPECT_TRUE(list.IsEnded());
}

// Points are kept sorted by time whatever order they arrive in, and a time already present is
// refused.
TEST(KivFuncPointListTest, AddPointKeepsTimeOrderAndRefusesDuplicates) {
  CKivFuncPointList list;
  double x = 0, y = 0;
  EXPECT_FALSE(list.AddPoint(0, 0, 0));  // not set up
  EXPECT_FALSE(list.EvalDouble(0, &x, &y));
  // The time offset of 100 is subtracted from each added time, so 300, 500 and 200 are stored as
  // 200, 400 and 100.
  ASSERT_TRUE(list.Init(0, 100, false));
  ASSERT_TRUE(list.AddPoint(300, 1, 1));
  ASSERT_TRUE(list.AddPoint(500, 2, 2));
  EXPECT_FALSE(list.AddPoint(300, 9, 9));
  ASSERT_TRUE(list.AddPoint(200, 0, 0));
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetPoint(0).m_dTime, 100);  // stored without the offset
  EXPECT_EQ(list.GetPoint(1).m_dTime, 200);
  EXPECT_EQ(list.GetPoint(2).m_dTime, 400);

  ASSERT_TRUE(list.Init(0, 0, false));
  // Filling the list to kPointListCapacity must succeed, and one more point by either method is
  // refused.
  for (int i = 0; i < kPointListCapacity; ++i)
    ASSERT_TRUE(list.AddPoint(i, i, i));
  EXPECT_FALSE(list.AddPoint(1000, 0, 0));
  EXPECT_FALSE(list.AddPointAtSpeed(1, 500, 500));
}

TEST(KivFuncPointListTest, AddPointAtSpeed) {
  CKivFuncPointList list;
  // AddPointAtSpeed takes a speed and a target position, and places the new point distance / speed
  // after the last one.
  ASSERT_TRUE(list.Init(0, 0, false));
  EXPECT_FALSE(list.AddPointAtSpeed(100, 30, 40));  // no point to start from
  ASSERT_TRUE(list.AddPoint(0, 0, 0));
  // From (0, 0) to (30, 40) is 50 units; at speed 100 that takes 0.5.
  ASSERT_TRUE(list.AddPointAtSpeed(100, 30, 40));
  EXPECT_DOUBLE_EQ(list.GetPoint(1).m_dTime, 0.5);
  // Speed 0 is refused.
  EXPECT_FALSE(list.AddPointAtSpeed(0, 60, 80));
  EXPECT_FALSE(list.AddPointAtSpeed(100, 30, 40));  // no distance to cover

  // With a time offset, the new point still comes distance / speed after the last one.
  ASSERT_TRUE(list.Init(0, 1000, false));
  ASSERT_TRUE(list.AddPoint(1000, 0, 0));
  // The point at 1000 is stored as 0. Covering 50 units at speed 0.1 takes 500, so the new point
  // is stored at 500.
  ASSERT_TRUE(list.AddPointAtSpeed(0.1, 30, 40));
  EXPECT_DOUBLE_EQ(list.GetPoint(1).m_dTime, 500);
}

// A record is a 48-byte header of little-endian fields, laid out as labelled below, followed by 24
// bytes per point holding time, x and y as doubles.
TEST(KivFuncPointListTest, RecordGoldenBytesAndRoundTrip) {
  CKivFuncPointList list;
  MakeTwoPoints(list, false);
  double x = 0, y = 0;
  ASSERT_TRUE(list.EvalDouble(1500, &x, &y));  // ended, index 1

  // The buffer is one byte larger than the record and filled with 0xAA, which catches any write
  // past the end. SaveToBuffer returns the pointer just past its 96 bytes.
  std::vector<uint8_t> record(list.GetRecordSize() + 1, 0xAA);
  ASSERT_EQ(record.size() - 1, 48u + 24u * 2);
  ASSERT_EQ(list.SaveToBuffer(record.data()), record.data() + 96);
  std::vector<uint8_t> expected = {
      1,    0, 0, 0,                                                                       // set up
      0,    0, 0, 0, 0, 0,    0,    0,                                                     // start time
      0,    0, 0, 0, 0, 0,    0,    0,                                                     // time offset
      0,    0, 0, 0,                                                                       // loop
      1,    0, 0, 0,                                                                       // ended
      0,    0, 0, 0, 0, 0,    0,    0,                                                     // loop shift
      100,  0, 0, 0,                                                                       // capacity
      2,    0, 0, 0,                                                                       // count
      1,    0, 0, 0,                                                                       // current index
      0,    0, 0, 0, 0, 0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // (0, 0, 0)
      0,    0, 0, 0, 0, 0x40, 0x8F, 0x40,                                                  // 1000.0
      0,    0, 0, 0, 0, 0,    0x59, 0x40,                                                  // 100.0
      0,    0, 0, 0, 0, 0,    0x49, 0x40,                                                  // 50.0
      0xAA,
  };
  EXPECT_EQ(record, expected);

  CKivFuncPointList loaded;
  // LoadFromBuffer returns the same end pointer and restores the header values, including the
  // stored capacity of 100 and the current index.
  ASSERT_EQ(loaded.LoadFromBuffer(record.data(), 96), record.data() + 96);
  EXPECT_TRUE(loaded.IsSetUp());
  EXPECT_TRUE(loaded.IsEnded());
  EXPECT_EQ(loaded.GetCapacity(), 100);
  EXPECT_EQ(loaded.GetCurrentIndex(), 1);
  ASSERT_EQ(loaded.GetCount(), 2);
  ASSERT_TRUE(loaded.EvalDouble(500, &x, &y));
  EXPECT_DOUBLE_EQ(x, 50);
  EXPECT_DOUBLE_EQ(y, 25);
  EXPECT_TRUE(loaded.AddPoint(2000, 0, 0));  // room kept for more points

  // A list that was never set up still writes its 48-byte header, and a null buffer gives null.
  CKivFuncPointList empty;
  std::vector<uint8_t> emptyRecord(48);
  ASSERT_EQ(empty.SaveToBuffer(emptyRecord.data()), emptyRecord.data() + 48);
  EXPECT_EQ(empty.SaveToBuffer(nullptr), nullptr);
}

// The patches target capacity at offset 36, count at 40 and current index at 44. Each bad value
// must make the load fail and leave the list empty and not set up, even though it held points
// before.
TEST(KivFuncPointListTest, DamagedRecordsAreRefused) {
  CKivFuncPointList list;
  MakeTwoPoints(list, false);
  std::vector<uint8_t> good(list.GetRecordSize());
  list.SaveToBuffer(good.data());

  const struct {
    size_t nOffset;
    int32_t nValue;
    const char* pszWhat;
  } kPatches[] = {
      {40, 101, "count above capacity"},
      {40, -1, "negative count"},
      {36, 0, "no capacity"},
      {36, kMaxPointListCapacity + 1, "capacity past the limit"},
      {36, 178956971, "capacity that overflows 32-bit sizes"},
      {44, 2, "current index past the points"},
      {44, -1, "negative current index"},
  };
  for (const auto& patch : kPatches) {
    std::vector<uint8_t> bad = good;
    // 178956971 points of 24 bytes come to 4294967304, just past 2^32.
    Kiv_PutI32(bad.data() + patch.nOffset, patch.nValue);
    CKivFuncPointList loaded;
    MakeTwoPoints(loaded, false);
    EXPECT_EQ(loaded.LoadFromBuffer(bad.data(), bad.size()), nullptr) << patch.pszWhat;
    EXPECT_FALSE(loaded.IsSetUp()) << patch.pszWhat;
    EXPECT_EQ(loaded.GetCount(), 0) << patch.pszWhat;
  }

  // A count that fits the capacity but not the bytes at hand.
  std::vector<uint8_t> bigCount = good;
  // A count of 3 fits the capacity but needs 48 + 72 = 120 bytes, and only 96 are given.
  Kiv_PutI32(bigCount.data() + 40, 3);
  EXPECT_EQ(list.LoadFromBuffer(bigCount.data(), bigCount.size()), nullptr);
  // A record one byte short, or a length shorter than the 48-byte header, also fails.
  EXPECT_EQ(list.LoadFromBuffer(good.data(), good.size() - 1), nullptr);
  EXPECT_EQ(list.LoadFromBuffer(good.data(), 47), nullptr);
  // A null buffer fails.
  EXPECT_EQ(list.LoadFromBuffer(nullptr), nullptr);
  EXPECT_NE(list.LoadFromBuffer(good.data()), nullptr);  // the caller vouches for the length
}

}  // namespace
