/*
 * Counts how often layers record their pictures, to show that a change is confined to the repaint
 * boundary around it. The widget tests pump a tree, change one thing through a captured setter, a
 * scroll controller or a gesture, pump again, and then compare record counts, frame counts and the
 * commands of the last frame. A count that stays put means the earlier picture was reused, while
 * the drawn commands prove that the screen is still right. The last test works on bare render
 * objects instead, and follows a child destroyed in the middle of a layout pass.
 */
#include "platform/ui/widgets/repaint_boundary.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/painting/picture.hpp"
#include "platform/ui/rendering/render_repaint_boundary.hpp"
#include "platform/ui/rendering/render_sizing.hpp"
#include "platform/ui/rendering/render_view.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/builder.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/ink_well.hpp"
#include "platform/ui/widgets/text.hpp"

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;

WidgetPtr swatch(Color color) {
  return make<ColoredBox>(
      {.color = color, .child = make<SizedBox>({.width = 20.0, .height = 20.0})});
}

// Colours come in drawing order, and from the whole frame, so rectangles in a kept picture appear
// beside newly recorded ones.
std::vector<Color> drawnRectColors(WidgetTester& t) {
  std::vector<Color> out;
  for (const auto* c : t.lastFrame().drawCommands())
    if (c->op == RecordingCanvas::Op::drawRect) out.push_back(c->paint.color);
  return out;
}

// The finder has to lead to a render object that owns a layer. Throwing here makes a wrong finder
// end the test with a message instead of dereferencing null.
const OffsetLayer& layerOf(WidgetTester& t, const testing::Finder& finder) {
  const auto& layer = t.renderObject(finder).layer();
  if (!layer) throw std::runtime_error("no layer");
  return *layer;
}

TEST(RepaintBoundaries, AChangeInsideRecordsOnlyTheBoundaryAndAStillFrameNothing) {
  WidgetTester t;
  Color inner(0xFF0000FF);
  StateSetter setInner;
  t.pumpWidget(make<Align>(
      {.alignment = Alignment::topLeft(),
       .child = make<Column>(
           {.children = {
                make<RepaintBoundary>({.key = valueKey("b"),
                                       .child = make<StatefulBuilder>(
                                           {.builder =
                                                [&](BuildContext&, const StateSetter& set) {
                                                  // Keeping the setter lets the test rebuild this
                                                  // subtree alone, from outside the tree.
                                                  setInner = set;
                                                  return swatch(inner);
                                                }})}),
                swatch(Color(0xFF00FF00))}})}));
  RenderView& view = t.binding().renderView();
  // Held as a pointer so that the comparison further down is about identity: an equal picture
  // recorded anew would not pass.
  auto rootPicture = view.layer()->picture();
  const OffsetLayer& boundary = layerOf(t, find::byKey(valueKey("b")));
  EXPECT_EQ(boundary.recordCount(), 1u);
  EXPECT_EQ(drawnRectColors(t), (std::vector<Color>{Color(0xFF0000FF), Color(0xFF00FF00)}));

  // Nothing changed: no frame, nothing recorded.
  std::size_t frames = view.frameCount();
  t.pump();
  EXPECT_EQ(view.frameCount(), frames);
  EXPECT_EQ(boundary.recordCount(), 1u);

  // The boundary records again; the root's picture (and the sibling in it) is kept.
  setInner([&] { inner = Color(0xFFFF0000); });
  t.pump();
  EXPECT_EQ(view.frameCount(), frames + 1);
  EXPECT_EQ(boundary.recordCount(), 2u);
  EXPECT_EQ(view.layer()->picture(), rootPicture);
  EXPECT_EQ(drawnRectColors(t), (std::vector<Color>{Color(0xFFFF0000), Color(0xFF00FF00)}));
}

TEST(RepaintBoundaries, AScrollMovesTheRowsLayersWithoutRecordingThem) {
  WidgetTester t;
  auto controller = std::make_shared<ScrollController>();
  t.pumpWidget(ListView::builder(
      {.controller = controller,
       .itemBuilder = [](BuildContext&, int i) -> WidgetPtr {
         return make<SizedBox>(
             {.key = valueKey(i), .height = 50.0, .child = make<Text>("row " + std::to_string(i))});
       },
       .itemCount = 100}));
  // The key sits on the row's own box, while the layer belongs to the boundary the list wraps
  // around it, hence the search upwards.
  auto rowLayer = [&](int i) -> const OffsetLayer& {
    return layerOf(t, find::ancestor(find::byKey(valueKey(i)), find::byType<RepaintBoundary>()));
  };
  // Device bounds include the offset of the layer the text sits in, so this is the position on
  // screen. A text that was not drawn gives -1, which no expectation here accepts.
  auto textTop = [&](const std::string& text) {
    for (const auto* c : t.lastFrame().drawCommands())
      if (c->text() == text) return c->deviceBounds().top;
    return -1.0;
  };
  // Rows are 50 high, so row 3 starts at 3 * 50 = 150.
  EXPECT_EQ(textTop("row 3"), 150);
  EXPECT_EQ(rowLayer(3).recordCount(), 1u);

  controller->jumpTo(70);
  t.pump();
  // Drawn where the scroll put it, from the picture recorded before.
  EXPECT_EQ(textTop("row 3"), 150 - 70);
  EXPECT_EQ(rowLayer(3).recordCount(), 1u);
  // The render tree has to agree with the drawn frame, or hit testing would miss what is on
  // screen.
  EXPECT_EQ(t.getRect(find::text("row 3")).top, 150 - 70);
  // A row that came into view is recorded once.
  EXPECT_EQ(rowLayer(12).recordCount(), 1u);
  // Row 12 starts at 12 * 50 = 600 in the list, so the scroll of 70 brings its top to 530.
  EXPECT_EQ(textTop("row 12"), 600 - 70);
}

TEST(RepaintBoundaries, AListRebuiltWithTheSameRowsRecordsNothing) {
  WidgetTester t;
  StateSetter rebuild;
  t.pumpWidget(make<StatefulBuilder>({.builder = [&](BuildContext&, const StateSetter& set) {
    rebuild = set;
    return ListView::builder(
        {.itemBuilder = [](BuildContext&, int i) -> WidgetPtr {
           return make<Padding>(
               {.padding = EdgeInsets::all(8), .child = make<Text>("row " + std::to_string(i))});
         },
         .itemCount = 100});
  }}));
  RenderView& view = t.binding().renderView();
  std::size_t frames = view.frameCount();

  rebuild([] {});
  t.pump();
  // The list laid out again (its delegate is new) and recorded the root again: the same picture,
  // so there is no new frame to draw.
  EXPECT_EQ(view.frameCount(), frames);
  EXPECT_EQ(view.layer()->recordCount(), 2u);
}

// A rebuild that gives a picture or a transform what they had records nothing again; an ink
// well showing its highlight paints the new one.
TEST(RepaintBoundaries, ARebuildThatChangesNothingRecordsNothing) {
  // Made once and captured by reference, so both builds hand over the very same bitmap and the
  // rebuild has nothing new to show.
  const BitmapPtr bitmap = Bitmap::filled(4, 4, 0xFF2040A0);
  struct Case {
    const char* name;
    std::function<WidgetPtr(Color)> build;  // the colour only shows as an ink highlight
    bool press;
    std::size_t records;  // after the rebuild with another colour
  };
  const Case cases[] = {
      {"a picture",
       [&](Color) { return make<RawImage>({.image = bitmap, .width = 20.0, .height = 20.0}); },
       false, 1},
      {"a transform",
       [](Color) {
         return make<Transform>(
             {.transform = Matrix4::translationValues(2, 3), .child = swatch(Color(0xFF00FF00))});
       },
       false, 1},
      {"an ink well highlighted",
       [](Color c) {
         return make<InkWell>(
             {.onTap = [] {}, .highlightColor = c, .child = swatch(Color(0xFF00FF00))});
       },
       true, 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    WidgetTester t;
    StateSetter rebuild;
    Color color(0x40FF0000);
    t.pumpWidget(make<Align>({.alignment = Alignment::topLeft(),
                              .child = make<RepaintBoundary>(
                                  {.key = valueKey("b"),
                                   .child = make<StatefulBuilder>(
                                       {.builder = [&](BuildContext&, const StateSetter& set) {
                                         rebuild = set;
                                         return k.build(color);
                                       }})})}));
    std::optional<testing::TestGesture> finger;
    // A press adds a recording of its own: the first frame is 1, the highlight 2, and the
    // highlight in its new colour 3. Without a press the colour is not visible, and the count
    // stays at 1. The point (10, 10) is the middle of the 20 x 20 swatch.
    if (k.press) {
      finger.emplace(t.startGesture({10, 10}));
      t.pump();
    }
    rebuild([&] { color = Color(0x400000FF); });
    t.pump();
    EXPECT_EQ(layerOf(t, find::byKey(valueKey("b"))).recordCount(), k.records);
    if (k.press) {
      // The highlight is the last rectangle drawn, after the green swatch.
      EXPECT_EQ(drawnRectColors(t).back(), Color(0x400000FF));
      finger->up();
    }
  }
}

TEST(RepaintBoundaries, ListsWrapEachChildUnlessAskedNotTo) {
  for (bool add : {true, false}) {
    SCOPED_TRACE(add);
    WidgetTester t;
    t.pumpWidget(ListView::builder({.addRepaintBoundaries = add,
                                    .itemBuilder = [](BuildContext&, int i) -> WidgetPtr {
                                      return make<Text>("row " + std::to_string(i));
                                    },
                                    .itemCount = 3}));
    EXPECT_EQ(find::byType<RepaintBoundary>().evaluate().size(), add ? 3u : 0u);
    // Pumping the second list replaces the first one, so a single boundary is expected here and
    // not four. It covers the list built from ready children, as the one above covers the list
    // built on demand.
    t.pumpWidget(make<ListView>({.addRepaintBoundaries = add, .children = {make<Text>("only")}}));
    EXPECT_EQ(find::byType<RepaintBoundary>().evaluate().size(), add ? 1u : 0u);
  }
}

// A parent that destroys its child during its own layout (as a layout callback does).
class DroppingBox final : public RenderProxyBox {
 public:
  // Owns the child, which the tree itself refers to by a plain pointer; resetting it is what
  // destroys the node.
  std::unique_ptr<RenderBox> owned;
  // Off for the first layout, so that parent and child can both become clean before the drop is
  // armed.
  bool dropOnLayout = false;
  void performLayout() override {
    // The child goes before the base class lays out, so it must have left the parent's child slot
    // by then, or that layout would reach a destroyed node.
    if (dropOnLayout) invokeLayoutCallback([this] { owned.reset(); });
    RenderProxyBox::performLayout();
  }
};

TEST(RepaintBoundaries, ANodeDestroyedWhileLaterInTheDirtyListIsSkipped) {
  PipelineOwner owner;
  RenderView view(ViewConfiguration{{100, 100}, 1.0});
  owner.setRootNode(&view);
  view.prepareInitialFrame();
  DroppingBox parent;
  auto child = std::make_unique<RenderConstrainedBox>(BoxConstraints{});
  auto* childPtr = child.get();
  parent.owned = std::move(child);
  parent.setChild(childPtr);
  view.setChild(&parent);
  owner.flushLayout();
  // The child has to start clean, so that the change of constraints below is what puts it on the
  // dirty list.
  ASSERT_FALSE(childPtr->needsLayout());
  // Both are their own relayout boundaries (tight constraints): both are listed, the parent
  // first. Laying the parent out destroys the child, which must not be visited after.
  childPtr->setAdditionalConstraints(BoxConstraints::tightFor(50.0, 50.0));
  parent.dropOnLayout = true;
  // Marked after the child although it is to be laid out first, so the order of these calls does
  // not itself put the parent in front.
  parent.markNeedsLayout();
  owner.flushLayout();
  EXPECT_EQ(parent.child(), nullptr);
  // Painting is flushed only if some is pending, and must then report success with the child gone.
  EXPECT_FALSE(owner.needsPaint() && !owner.flushPaint());
  // The parent is declared after the view and so is destroyed before it; unlinking it here keeps
  // the view from holding a dangling child.
  view.setChild(nullptr);
}

}  // namespace
}  // namespace ui
