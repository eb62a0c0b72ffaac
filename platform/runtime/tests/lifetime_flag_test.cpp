#include "platform/runtime/lifetime_flag.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace runtime {
namespace {

TEST(LifetimeFlagTest, ObserversSeeTheEndWhicheverWayItComes) {
  EXPECT_FALSE(LifetimeFlag::Observer().alive());

  std::optional<LifetimeFlag> flag(std::in_place);
  const auto observer = flag->observer();
  EXPECT_TRUE(observer.alive());
  flag.reset();
  EXPECT_FALSE(observer.alive());

  LifetimeFlag ended;
  const auto early = ended.observer();
  ended.end();
  EXPECT_FALSE(ended.alive());
  EXPECT_FALSE(early.alive());
  EXPECT_FALSE(ended.observer().alive());

  // Ended before anyone looked: observers taken after see it ended too.
  LifetimeFlag unobserved;
  EXPECT_TRUE(unobserved.alive());
  unobserved.end();
  EXPECT_FALSE(unobserved.alive());
  EXPECT_FALSE(unobserved.observer().alive());
}

// An object copied from another has a life of its own: ending one leaves the other's
// observers alone, and assignment keeps each object's flag.
TEST(LifetimeFlagTest, CopiesHaveTheirOwnFlag) {
  LifetimeFlag original;
  const auto ofOriginal = original.observer();
  std::optional<LifetimeFlag> copy(original);
  const auto ofCopy = copy->observer();
  copy.reset();
  EXPECT_TRUE(ofOriginal.alive());
  EXPECT_FALSE(ofCopy.alive());

  LifetimeFlag assigned;
  const auto ofAssigned = assigned.observer();
  assigned = original;
  original.end();
  EXPECT_TRUE(ofAssigned.alive());
  EXPECT_FALSE(ofOriginal.alive());
}

}  // namespace
}  // namespace runtime
