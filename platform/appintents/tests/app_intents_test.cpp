/*
 * Exercises app enumerations, intent parameters and intent performers with one small enum,
 * Direction, and one intent, MoveIntent. A Direction value goes into a parameter, is recorded as
 * its raw value by way of the enumeration's table, and ends up in the invocation list of the
 * recording performer. MoveIntent counts its performs in a counter shared between copies, which
 * lets the tests tell a recorded intent from one that really ran.
 */
#include <gtest/gtest.h>

#include "platform/appintents/app_enum.hpp"
#include "platform/appintents/app_intent.hpp"
#include "platform/appintents/intent_performer.hpp"
#include "platform/runtime/testing/fake_loop.hpp"

namespace {

enum class Direction { up, down, sideways };

}  // namespace

// A specialisation cannot be declared inside the unnamed namespace, so that namespace is closed
// here and reopened below. It has to come before MoveIntent, whose Direction parameter is recorded
// through this table.
template <>
struct appintents::AppEnum<Direction> {
  static const AppEnumDefinition<Direction>& definition() {
    // Built once, on first use, and kept for the life of the program, since callers receive
    // references into it. The raw value 7 sits at position 2, so code that mistook a position for
    // a raw value would fail the tests.
    static const AppEnumDefinition<Direction> table(
        {"Direction"}, {{Direction::up, 0, {"Up"}},
                        {Direction::down, 1, {"Down"}},
                        {Direction::sideways, 7, {"Sideways", "rarely"}}});
    return table;
  }
};

namespace {

using appintents::IntentParameter;
using appintents::IntentValue;

class MoveIntent : public appintents::IntentWith<MoveIntent, appintents::AudioPlaybackIntent> {
 public:
  MoveIntent() = default;
  MoveIntent(std::optional<std::string> target, Direction direction) {
    // The parameter's type is itself optional, so passing none still marks it as set, with an
    // absent value. The default constructor leaves both parameters unset instead.
    this->target.set(std::move(target));
    this->direction.set(direction);
  }
  std::string typeName() const override { return "MoveIntent"; }
  std::string title() const override { return "Move"; }
  std::vector<appintents::IntentParameterValue> parameters() const override {
    return {target.record(), direction.record()};
  }
  runtime::Future<appintents::IntentResult> perform() const override {
    ++*performed;
    return runtime::Future<appintents::IntentResult>::value(appintents::IntentResult::result());
  }

  IntentParameter<std::optional<std::string>> target{"target"};
  IntentParameter<Direction> direction{"direction"};
  // Held by pointer for two reasons: clones made by the copy constructor share the count, and the
  // const perform can still raise it.
  std::shared_ptr<int> performed = std::make_shared<int>(0);
};

TEST(AppEnumTest, RawValuesRoundTripAndStrayValuesNameNoCase) {
  EXPECT_EQ(appintents::allCases<Direction>(),
            (std::vector<Direction>{Direction::up, Direction::down, Direction::sideways}));
  struct Case {
    std::int64_t raw;
    std::optional<Direction> expected;
  };
  // 2 falls in the gap between the raw values 1 and 7, while -1 and INT64_MAX lie outside the
  // listed range.
  for (const Case& c :
       {Case{0, Direction::up}, Case{1, Direction::down}, Case{7, Direction::sideways},
        Case{2, std::nullopt}, Case{-1, std::nullopt}, Case{INT64_MAX, std::nullopt}}) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(appintents::fromRawValue<Direction>(c.raw), c.expected);
    if (c.expected) {
      EXPECT_EQ(appintents::rawValue(*c.expected), c.raw);
    }
  }
  const auto& table = appintents::AppEnum<Direction>::definition();
  EXPECT_EQ(table.typeDisplayRepresentation().name, "Direction");
  EXPECT_EQ(table.caseDisplayRepresentation(Direction::sideways),
            (appintents::DisplayRepresentation{"Sideways", "rarely"}));
  EXPECT_FALSE(table.caseDisplayRepresentation(Direction::up).subtitle);
  // The cast is legal because the enum's underlying type is int, yet 42 matches no row, so the
  // lookup throws.
  EXPECT_THROW(table.rawValue(static_cast<Direction>(42)), runtime::ArgumentError);
}

TEST(AppEnumTest, ATableThatListsARawValueTwiceIsRefused) {
  using Table = appintents::AppEnumDefinition<Direction>;
  // The first table gives 0 to two cases, so 0 could not be turned back into one case; the second
  // gives the case up two raw values, 0 and 1.
  EXPECT_THROW(Table({"D"}, {{Direction::up, 0, {"a"}}, {Direction::down, 0, {"b"}}}),
               runtime::ArgumentError);
  EXPECT_THROW(Table({"D"}, {{Direction::up, 0, {"a"}}, {Direction::up, 1, {"b"}}}),
               runtime::ArgumentError);
}

TEST(IntentParameterTest, UnsetAndAbsentValuesAreKeptApart) {
  MoveIntent unset;
  EXPECT_FALSE(unset.target.isSet());
  EXPECT_EQ(unset.target.value(), std::nullopt);
  // A required parameter that was never set cannot be read: performing would act on nothing.
  EXPECT_THROW(unset.direction.value(), runtime::StateError);

  MoveIntent noTarget(std::nullopt, Direction::sideways);
  EXPECT_TRUE(noTarget.target.isSet());
  EXPECT_EQ(noTarget.target.value(), std::nullopt);
  EXPECT_EQ(noTarget.direction.value(), Direction::sideways);
  // The absent target is still listed, with an empty value, so direction keeps its place at index
  // 1. Sideways is recorded as its raw value, 7.
  EXPECT_EQ(noTarget.parameters(),
            (std::vector<appintents::IntentParameterValue>{
                {"target", IntentValue{}}, {"direction", IntentValue{std::int64_t{7}}}}));

  MoveIntent withTarget("ep-1", Direction::down);
  EXPECT_EQ(withTarget.parameters()[0].value, IntentValue{std::string("ep-1")});
}

TEST(IntentPerformerTest, RecordingPerformerHandsOnCopiesInOrder) {
  runtime::testing::FakeLoop loop;
  auto direct = std::make_shared<appintents::DirectIntentPerformer>();
  appintents::RecordingIntentPerformer recorder(direct);
  MoveIntent first("a", Direction::up);
  MoveIntent second(std::nullopt, Direction::down);

  bool done = false;
  // The clone is what gets performed; the original stays with the test so its counter can be read
  // afterwards.
  recorder.perform(first.clone()).then([&](const appintents::IntentResult& r) {
    EXPECT_EQ(r, appintents::IntentResult::result());
    done = true;
  });
  recorder.perform(second.clone()).ignore();
  // Runs the pending callbacks; done is checked only after this.
  loop.flush();
  EXPECT_TRUE(done);
  // Copies share the counter, so both performs are seen on the originals too.
  EXPECT_EQ(*first.performed, 1);
  EXPECT_EQ(*second.performed, 1);
  ASSERT_EQ(recorder.invocations().size(), 2u);
  EXPECT_EQ(recorder.invocations()[0].typeName, "MoveIntent");
  // Index 1 is direction, and down has the raw value 1.
  EXPECT_EQ(recorder.invocations()[1].parameters[1].value, IntentValue{std::int64_t{1}});

  // Without a next performer nothing runs, and a missing intent is a failed future.
  appintents::RecordingIntentPerformer alone;
  alone.perform(first.clone()).ignore();
  // Both performers check for null before they touch the intent, so the recorder fails here even
  // without a next performer.
  for (auto failed : {alone.perform(nullptr), direct->perform(nullptr)}) {
    EXPECT_TRUE(failed.hasError());
    failed.ignore();
  }
  loop.flush();
  // Still 1 from the first recorder: performing through alone recorded the clone without running
  // it.
  EXPECT_EQ(*first.performed, 1);
}

TEST(IntentPerformerTest, AThrowingPerformIsAFailedFuture) {
  runtime::testing::FakeLoop loop;
  // Throws from perform itself, before any future exists, so only the performer's own catch can
  // turn the exception into a failed future.
  struct Throwing : appintents::IntentWith<Throwing> {
    std::string typeName() const override { return "Throwing"; }
    std::string title() const override { return "t"; }
    std::vector<appintents::IntentParameterValue> parameters() const override { return {}; }
    runtime::Future<appintents::IntentResult> perform() const override {
      throw runtime::StateError("boom");
    }
  };
  appintents::DirectIntentPerformer direct;
  auto f = direct.perform(std::make_shared<Throwing>());
  EXPECT_TRUE(f.hasError());
  f.ignore();
}

}  // namespace
