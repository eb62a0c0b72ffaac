// The semantics tree: built after a frame only while a handle is held; Semantics labels and
// flags, MergeSemantics as one node, Text's own label, and the finders by label and flag.
#include "platform/ui/widgets/semantics.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/errors.hpp"
#include "platform/ui/rendering/semantics_owner.hpp"
#include "platform/ui/testing/finder_matchers.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/text.hpp"

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;

// A tappable banner: an icon-like box, the text, another box.
WidgetPtr banner(bool merged) {
  WidgetPtr row =
      make<Row>({.children = {make<SizedBox>({.width = 16, .height = 16}),
                              make<Text>("Short of beans", {.semanticsLabel = "You are short"}),
                              make<Text>(">")}});
  WidgetPtr button = make<Semantics>(
      {.button = true, .child = make<GestureDetector>({.onTap = [] {}, .child = row})});
  return merged ? make<MergeSemantics>({.child = button}) : button;
}

TEST(Semantics, TheTreeIsBuiltAfterAFrameOnlyWhileAHandleIsHeld) {
  WidgetTester t;
  t.pumpWidget(make<Center>({.child = banner(true)}));
  EXPECT_EQ(t.binding().pipelineOwner().semanticsOwner(), nullptr);
  EXPECT_THROW(find::bySemanticsLabel("x").evaluate(), runtime::StateError);
  {
    SemanticsHandle handle = t.ensureSemantics();
    EXPECT_TRUE(t.scheduler().hasScheduledFrame()) << "taking a handle asks for a frame";
    t.pump();
    const SemanticsOwner* owner = t.binding().pipelineOwner().semanticsOwner();
    ASSERT_NE(owner, nullptr);
    ASSERT_NE(owner->rootSemanticsNode(), nullptr);
    // A second handle keeps it on after the first goes.
    SemanticsHandle second = t.ensureSemantics();
    handle.dispose();
    t.pump();
    EXPECT_NE(t.binding().pipelineOwner().semanticsOwner(), nullptr);
  }
  EXPECT_EQ(t.binding().pipelineOwner().semanticsOwner(), nullptr);
}

TEST(Semantics, MergeSemanticsAnnouncesItsSubtreeAsOneButton) {
  struct Case {
    const char* name;
    bool merged;
    std::size_t nodesUnderRoot;
    const char* buttonLabel;
    const char* foundByLabel;  // a label that exactly one node has
  };
  const Case cases[] = {
      // The text's own label stands for its text; the other text joins on a line of its own.
      {"merged", true, 1, "You are short\n>", "You are short\n>"},
      // Unmerged, the button has no label and each text is a node under it.
      {"not merged", false, 3, "", ">"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WidgetTester t;
    SemanticsHandle handle = t.ensureSemantics();
    t.pumpWidget(make<Center>({.child = banner(c.merged)}));
    const SemanticsNode* root = t.binding().pipelineOwner().semanticsOwner()->rootSemanticsNode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->countNodes() - 1, c.nodesUnderRoot);
    EXPECT_THAT(find::bySemanticsFlag(SemanticsFlag::isButton), testing::findsOneWidget());
    const SemanticsNode& button = t.getSemantics(find::bySemanticsFlag(SemanticsFlag::isButton));
    EXPECT_EQ(button.label, c.buttonLabel);
    EXPECT_TRUE(button.hasFlag(SemanticsFlag::isButton));
    EXPECT_EQ(button.rect, t.getRect(find::byType<GestureDetector>()));
    // The text inside is announced by the merged button, not on its own.
    EXPECT_EQ(&t.getSemantics(find::text("Short of beans")) == &button, c.merged);
    EXPECT_EQ(find::bySemanticsLabel("You are short").count(), c.merged ? 0u : 1u);
    EXPECT_THAT(find::bySemanticsLabel(c.foundByLabel), testing::findsOneWidget());
  }
}

}  // namespace
}  // namespace ui
