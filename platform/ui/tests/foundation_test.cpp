/*
 * Checks listeners, value notifiers and error reporting. A notifier compares a new value with the
 * old one, and on a change runs its listeners in the order they were added; an exception from one
 * goes to the error hook and the rest still run. The tests change the list during a notification,
 * remove listeners by id and handle, and use a notifier after dispose. The hook and the print sink
 * are shared state, so the tests that replace them put the old ones back.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/ui/foundation/change_notifier.hpp"
#include "platform/ui/foundation/error_reporting.hpp"
#include "platform/ui/foundation/value_notifier.hpp"

namespace {

using ui::ErrorDetails;
using ui::ListenerHandle;
using ui::ListenerId;
using ui::ValueNotifier;

// Collects reported errors for the life of a test.
class ErrorCollector {
 public:
  ErrorCollector() {
    // The hook captures this object, so the collector must stay in place until its destructor puts
    // the previous hook back.
    previous_ = ui::setErrorHook([this](const ErrorDetails& d) {
      libraries.push_back(d.library);
      texts.push_back(runtime::errorText(d.exception));
    });
  }
  ~ErrorCollector() { ui::setErrorHook(std::move(previous_)); }
  std::vector<std::string> libraries;
  std::vector<std::string> texts;

 private:
  ui::ErrorHook previous_;
};

// The defaulted comparison lets a notifier tell equal insets from changed ones by value.
struct Insets {
  double top = 0;
  bool operator==(const Insets&) const = default;
};

TEST(ValueNotifierTest, NotifiesOnlyWhenTheValueChanges) {
  ValueNotifier<int> counter(1);
  int calls = 0;
  counter.addListener([&] { ++calls; });
  counter.setValue(1);
  EXPECT_EQ(calls, 0);
  counter.setValue(2);
  counter.setValue(2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(counter.value(), 2);

  // An optional value, as a notifier of "insets or nothing": nothing -> nothing is no change.
  ValueNotifier<std::optional<Insets>> insets(std::nullopt);
  std::vector<std::optional<Insets>> seen;
  insets.addListener([&] { seen.push_back(insets.value()); });
  insets.setValue(std::nullopt);
  insets.setValue(Insets{20});
  insets.setValue(Insets{20});
  insets.setValue(std::nullopt);
  // Four sets give two calls: nothing to nothing and 20 to 20 are no change, while nothing to 20
  // and 20 to nothing are.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], Insets{20});
  EXPECT_FALSE(seen[1].has_value());
}

TEST(ValueNotifierTest, ListenersMayChangeTheListDuringANotification) {
  ValueNotifier<int> n(0);
  std::vector<std::string> calls;
  ListenerId second = 0;
  // The listener captures its own id by reference. That works because it first runs in setValue
  // below, when both ids have been filled in.
  ListenerId first = n.addListener([&] {
    calls.push_back("first");
    n.removeListener(first);                           // itself
    n.removeListener(second);                          // one whose turn has not come: not called
    n.addListener([&] { calls.push_back("added"); });  // waits for the next notification
  });
  second = n.addListener([&] { calls.push_back("second"); });
  n.addListener([&] { calls.push_back("third"); });

  n.setValue(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
  calls.clear();
  n.setValue(2);
  // The first round removed two listeners and added one at the end, so the second round runs what
  // is left, in order.
  EXPECT_EQ(calls, (std::vector<std::string>{"third", "added"}));
}

TEST(ValueNotifierTest, RemovalByHandleAndById) {
  // Held by pointer so that the test can destroy the notifier before the handle.
  auto n = std::make_unique<ValueNotifier<int>>(0);
  int a = 0, b = 0, c = 0;
  ListenerHandle handleA = n->listen([&] { ++a; });
  ListenerId idB = n->addListener([&] { ++b; });
  {
    // This handle removes its listener at the end of the block, so c counts the first change and
    // misses the second.
    ListenerHandle handleC = n->listen([&] { ++c; });
    n->setValue(1);
  }
  n->removeListener(idB);
  n->removeListener(idB);  // unknown ids are ignored
  n->removeListener(123456789);
  n->setValue(2);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 1);

  // A handle that outlives its notifier does nothing.
  n.reset();
  handleA.reset();
  EXPECT_FALSE(handleA);
}

TEST(ValueNotifierTest, UseAfterDisposeIsAStateError) {
  ValueNotifier<int> n(0);
  ListenerId id = n.addListener([] {});
  n.dispose();
  EXPECT_TRUE(n.isDisposed());
  EXPECT_FALSE(n.hasListeners());
  EXPECT_THROW(n.addListener([] {}), runtime::StateError);
  EXPECT_THROW(n.setValue(1), runtime::StateError);
  // Equality is checked before disposal, so setting the value already held returns quietly, while
  // a real change throws.
  EXPECT_NO_THROW(n.setValue(0));  // no change, nothing to notify
  EXPECT_NO_THROW(n.removeListener(id));
  EXPECT_EQ(n.value(), 0);
  // Dispose may be called once; a second call counts as use after dispose.
  EXPECT_THROW(n.dispose(), runtime::StateError);
}

TEST(ValueNotifierTest, AThrowingListenerIsReportedAndTheOthersStillRun) {
  ErrorCollector errors;
  ValueNotifier<int> n(0);
  int after = 0;
  n.addListener([] { throw runtime::StateError("listener broke"); });
  n.addListener([&] { ++after; });
  n.setValue(1);
  EXPECT_EQ(after, 1);
  ASSERT_EQ(errors.texts.size(), 1u);
  EXPECT_EQ(errors.texts[0], "Bad state: listener broke");
  EXPECT_EQ(errors.libraries[0], "foundation library");
}

TEST(ErrorReportingTest, HookIsReplacedAndTheDefaultPrints) {
  std::vector<std::string> printed;
  auto previousSink =
      runtime::setDebugPrintSink([&](std::string_view s) { printed.emplace_back(s); });
  // With no hook set, errors are printed through the debug print sink, which the line above
  // redirects into the list.
  auto previousHook = ui::setErrorHook(nullptr);

  ui::reportError({std::make_exception_ptr(std::runtime_error("boom")), "widgets library",
                   "while building Foo"});
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0], "Error caught by widgets library while building Foo: boom");

  int first = 0;
  ui::setErrorHook([&](const ErrorDetails&) { ++first; });
  auto replaced =
      ui::setErrorHook([](const ErrorDetails&) { throw std::runtime_error("hook broke"); });
  ASSERT_TRUE(replaced);
  // setErrorHook hands back the hook it replaced. Calling that raises the first counter, which
  // shows it is the earlier one and still works.
  replaced(ErrorDetails{});
  EXPECT_EQ(first, 1);

  // A hook that throws does not escape; both errors are printed instead.
  printed.clear();
  EXPECT_NO_THROW(ui::reportError({std::make_exception_ptr(std::runtime_error("inner")), "x", ""}));
  // The reported error comes first, then the one the hook threw, so neither is lost.
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_NE(printed[0].find("inner"), std::string::npos);
  EXPECT_NE(printed[1].find("hook broke"), std::string::npos);

  ui::setErrorHook(std::move(previousHook));
  runtime::setDebugPrintSink(std::move(previousSink));
}

}  // namespace
