// Children built while their parent lays out (the layout builder, the persistent header): a build
// that throws is reported and shows the error widget, and the next good build replaces it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/errors.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/scrolling/sliver_persistent_header.hpp"
#include "platform/ui/testing/finder_matchers.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/builder.hpp"
#include "platform/ui/widgets/error_widget.hpp"
#include "platform/ui/widgets/text.hpp"

namespace ui {
namespace {

using testing::findsNothing;
using testing::findsOneWidget;
using testing::WidgetTester;
namespace find = testing::find;

// The flag is read through the shared pointer at the moment of building, so the test can flip one
// bool and change what the next build does. The thrown StateError reaches the checks below as the
// text "Bad state: boom".
WidgetPtr builtOrThrow(const std::shared_ptr<bool>& fail) {
  if (*fail) throw runtime::StateError("boom");
  return make<Text>("built");
}

// Both extents are 40, so the header has no range to shrink over. The second pump brings a new
// delegate that holds the same flag pointer, so comparing fields would show no difference;
// answering true asks for the build that replaces the error widget.
class FlakyHeader : public SliverPersistentHeaderDelegate {
 public:
  explicit FlakyHeader(std::shared_ptr<bool> fail) : fail_(std::move(fail)) {}
  WidgetPtr build(BuildContext&, double, bool) const override { return builtOrThrow(fail_); }
  double minExtent() const override { return 40; }
  double maxExtent() const override { return 40; }
  bool shouldRebuild(const SliverPersistentHeaderDelegate&) const override { return true; }

 private:
  std::shared_ptr<bool> fail_;
};

TEST(LayoutCallback, AFailedBuildShowsTheErrorWidgetUntilTheNextGoodOne) {
  struct Case {
    std::string name;
    std::function<WidgetPtr(std::shared_ptr<bool>)> widget;
    std::string context;
  };
  const Case cases[] = {
      {"layout builder",
       [](std::shared_ptr<bool> fail) {
         // The closure copies the shared pointer, because the builder runs during layout, after
         // this function and its parameter are gone.
         return make<LayoutBuilder>({.builder = [fail](BuildContext&, const BoxConstraints&) {
           return builtOrThrow(fail);
         }});
       },
       "building LayoutBuilder"},
      {"persistent header",
       [](std::shared_ptr<bool> fail) {
         return make<CustomScrollView>({.slivers = {make<SliverPersistentHeader>(
                                            {.delegate = std::make_shared<FlakyHeader>(fail)})}});
       },
       "building the header of SliverPersistentHeader"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WidgetTester t;
    auto fail = std::make_shared<bool>(true);
    t.pumpWidget(c.widget(fail));
    // Taking the errors also empties the pending list, which the count of zero after the second
    // pump depends on.
    auto errors = t.takeErrors();
    // A wrong count ends the whole test here, before errors[0] could be read out of range.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].context, c.context);
    EXPECT_EQ(runtime::errorText(errors[0].exception), "Bad state: boom");
    EXPECT_THAT(find::byType<ErrorWidget>(), findsOneWidget());
    EXPECT_EQ(t.takeScreenProblems().size(), 1u);  // the error box

    *fail = false;
    // Calling the factory again gives a new widget around the same flag, now false.
    t.pumpWidget(c.widget(fail));
    EXPECT_THAT(find::text("built"), findsOneWidget());
    EXPECT_THAT(find::byType<ErrorWidget>(), findsNothing());
    EXPECT_EQ(t.pendingErrorCount(), 0u);
  }
}

}  // namespace
}  // namespace ui
