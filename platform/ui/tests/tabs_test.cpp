#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/runtime/errors.hpp"
#include "platform/runtime/testing/fake_loop.hpp"
#include "platform/ui/scheduler/scheduler_binding.hpp"
#include "platform/ui/tabs/tab_controller.hpp"

namespace {

using runtime::milliseconds;

class TestVSync : public ui::TickerProvider {
 public:
  std::unique_ptr<ui::Ticker> createTicker(ui::TickerCallback onTick) override {
    return std::make_unique<ui::Ticker>(std::move(onTick));
  }
};

class TabControllerTest : public ::testing::Test {
 protected:
  TabControllerTest() { binding.setFramePolicy(ui::FramePolicy::manual); }
  void frame(int ms) {
    binding.runFrame(milliseconds(ms));
    loop.flush();
  }
  runtime::testing::FakeLoop loop;
  ui::SchedulerBinding binding;
  TestVSync vsync;
};

TEST_F(TabControllerTest, SetIndexSelectsAtOnceAndTellsListenersOnce) {
  ui::TabController c(3, vsync, 2);
  EXPECT_EQ(c.index(), 2);
  EXPECT_EQ(c.animation().value(), 2.0);
  std::vector<int> heard;
  c.addListener([&] { heard.push_back(c.index()); });
  c.setIndex(2);  // the same tab: nothing
  EXPECT_TRUE(heard.empty());
  c.setIndex(0);
  EXPECT_EQ(heard, std::vector<int>{0});
  EXPECT_EQ(c.previousIndex(), 2);
  EXPECT_FALSE(c.indexIsChanging());
  EXPECT_EQ(c.animation().value(), 0.0);
}

TEST_F(TabControllerTest, AnimateToIsChangingUntilTheAnimationEnds) {
  ui::TabController c(3, vsync);
  std::vector<bool> changing;
  c.addListener([&] { changing.push_back(c.indexIsChanging()); });
  c.animateTo(2);
  EXPECT_EQ(c.index(), 2);
  EXPECT_TRUE(c.indexIsChanging());
  frame(1000);
  frame(1150);
  EXPECT_GT(c.animation().value(), 0.0);
  EXPECT_LT(c.animation().value(), 2.0);
  frame(1300);
  EXPECT_EQ(c.animation().value(), 2.0);
  EXPECT_FALSE(c.indexIsChanging());
  EXPECT_EQ(changing, (std::vector<bool>{true, false}));
}

TEST_F(TabControllerTest, ANewChangeInterruptsARunningOne) {
  ui::TabController c(4, vsync);
  c.animateTo(3);
  frame(1000);
  frame(1100);
  c.setIndex(1);
  EXPECT_FALSE(c.indexIsChanging());
  EXPECT_EQ(c.animation().value(), 1.0);
  frame(1400);
  EXPECT_EQ(c.animation().value(), 1.0);
  EXPECT_FALSE(c.indexIsChanging());
}

TEST_F(TabControllerTest, OffsetFollowsADragOfThePages) {
  ui::TabController c(3, vsync, 1);
  c.setOffset(0.25);
  EXPECT_DOUBLE_EQ(c.animation().value(), 1.25);
  EXPECT_DOUBLE_EQ(c.offset(), 0.25);
  EXPECT_THROW(c.setOffset(1.5), runtime::ArgumentError);
}

TEST_F(TabControllerTest, BadLengthsAndIndexesAreArgumentErrors) {
  EXPECT_THROW(ui::TabController(-1, vsync), runtime::ArgumentError);
  EXPECT_THROW(ui::TabController(2, vsync, 2), runtime::ArgumentError);
  ui::TabController none(0, vsync);
  EXPECT_EQ(none.index(), 0);
  ui::TabController c(2, vsync);
  EXPECT_THROW(c.setIndex(-1), runtime::ArgumentError);
  EXPECT_THROW(c.animateTo(5), runtime::ArgumentError);
  c.dispose();
  EXPECT_THROW(c.setIndex(1), runtime::StateError);
}

}  // namespace
