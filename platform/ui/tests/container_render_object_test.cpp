/*
 * Checks how render objects with child lists keep their children's parent pointers right. A stack
 * and a viewport are given new lists, a child of the wrong kind and an early end, and after these
 * steps the test looks at the parent pointers, the list or the error.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/runtime/errors.hpp"
#include "platform/ui/rendering/container_render_object_mixin.hpp"
#include "platform/ui/rendering/render_sizing.hpp"
#include "platform/ui/rendering/render_stack.hpp"
#include "platform/ui/scrolling/render_sliver.hpp"
#include "platform/ui/scrolling/render_viewport.hpp"

namespace ui {
namespace {

// Both kinds of child list: a stack of boxes and a viewport of slivers.
TEST(ContainerRenderObjectTest, ChildListsAdoptDropAndRefuseOtherKinds) {
  // The children are plain locals declared before their parents, so they outlive them and can be
  // asked for their parent afterwards.
  RenderConstrainedBox a(BoxConstraints{}), b(BoxConstraints{});
  RenderSliverToBoxAdapter sliver;
  {
    RenderStack stack(Alignment::topLeft(), StackFit::loose, Clip::hardEdge);
    stack.setChildrenFromElements({&a, &b});
    EXPECT_EQ(a.parent(), &stack);
    stack.setChildrenFromElements({&b});
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(stack.childCount(), 1u);
    try {
      stack.setChildrenFromElements({&b, &sliver});
      ADD_FAILURE() << "a sliver in a stack";
    } catch (const runtime::ArgumentError& e) {
      EXPECT_EQ(e.message(), "RenderStack takes box children");
    }
    // The refused call leaves the earlier list whole, although b came before the sliver in the new
    // one.
    EXPECT_EQ(stack.children(), std::vector<RenderBox*>{&b});
  }
  // A list that goes first leaves its children without a parent.
  EXPECT_EQ(b.parent(), nullptr);

  // The optional lets reset() destroy the viewport while the sliver is still in scope.
  std::optional<RenderViewport> viewport(std::in_place, AxisDirection::down, nullptr);
  viewport->setChildrenFromElements({&sliver});
  EXPECT_EQ(sliver.parent(), &*viewport);
  EXPECT_THROW(viewport->setChildrenFromElements({&a}), runtime::ArgumentError);
  viewport->removeChildFromElement(&sliver);
  EXPECT_EQ(sliver.parent(), nullptr);
  viewport->setChildrenFromElements({&sliver});
  viewport.reset();
  EXPECT_EQ(sliver.parent(), nullptr);
}

}  // namespace
}  // namespace ui
