#include "base/handle.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace kestrane {
namespace {

std::vector<int> closed;

struct FakeTraits {
  using Value = int;
  static int invalid() { return -1; }
  static bool valid(int value) { return value >= 0; }
  static void close(int value) { closed.push_back(value); }
};
using Handle = UniqueHandle<FakeTraits>;

class UniqueHandleTest : public testing::Test {
 protected:
  void SetUp() override { closed.clear(); }
};

TEST_F(UniqueHandleTest, ClosesOnDestruction) {
  { Handle h(3); }
  { Handle empty; }
  EXPECT_EQ(closed, std::vector<int>{3});
}

TEST_F(UniqueHandleTest, MovingIntoAHandleThatHoldsOneClosesTheOldOne) {
  Handle a(1);
  Handle b(2);
  b = std::move(a);
  EXPECT_EQ(closed, std::vector<int>{2});
  EXPECT_FALSE(a.valid());
  EXPECT_EQ(b.get(), 1);
  b = Handle();
  EXPECT_EQ(closed, (std::vector<int>{2, 1}));
}

TEST_F(UniqueHandleTest, MoveConstructionTransfersOwnership) {
  {
    Handle a(5);
    Handle b(std::move(a));
    EXPECT_EQ(a.get(), -1);
    EXPECT_EQ(b.get(), 5);
  }
  EXPECT_EQ(closed, std::vector<int>{5});
}

TEST_F(UniqueHandleTest, SelfMoveKeepsTheHandle) {
  Handle a(4);
  Handle& same = a;
  a = std::move(same);
  EXPECT_TRUE(closed.empty());
  EXPECT_EQ(a.get(), 4);
}

TEST_F(UniqueHandleTest, ResetClosesAndReleaseDoesNot) {
  Handle a(6);
  a.reset(7);
  EXPECT_EQ(closed, std::vector<int>{6});
  EXPECT_EQ(a.release(), 7);
  EXPECT_FALSE(a);
  a.reset();
  EXPECT_EQ(closed, std::vector<int>{6});
}

}  // namespace
}  // namespace kestrane
