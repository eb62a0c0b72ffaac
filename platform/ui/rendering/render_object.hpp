#pragma once
// The render tree: objects that lay out, paint and hit-test. Elements own their render objects;
// the tree itself only links them.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/foundation/debug_checks.hpp"
#include "platform/ui/gestures/hit_test.hpp"
#include "platform/ui/painting/canvas.hpp"
#include "platform/ui/painting/offset_layer.hpp"
#include "platform/ui/rendering/box_constraints.hpp"
#include "platform/ui/rendering/semantics_handle.hpp"

namespace ui {

class RenderObject;
class PipelineOwner;
class SemanticsOwner;
struct SemanticsConfiguration;

// Data a parent keeps on each child (its offset, flex factor, position in a stack ...).
class ParentData {
 public:
  virtual ~ParentData() = default;
};

enum class Clip { none, hardEdge, antiAlias, antiAliasWithSaveLayer };

// Paints render objects onto a canvas. A child that is a repaint boundary is recorded into its
// own layer (again only when it was marked as needing paint) and the canvas draws that layer.
class PaintingContext {
 public:
  explicit PaintingContext(Canvas& canvas) : canvas_(canvas) {}
  Canvas& canvas() { return canvas_; }

  using Painter = std::function<void(PaintingContext&, Offset)>;
  // Paints a child; an error in its paint is reported and the frame goes on.
  void paintChild(RenderObject& child, Offset offset);
  // Records a repaint boundary's picture into its layer, painted at offset in its parent's
  // coordinates (framework only: PipelineOwner and paintChild call it). Answers whether the
  // picture differs from the one the layer had (an equal one is not replaced, and keeps its
  // raster caches).
  static bool repaintCompositedChild(RenderObject& child, Offset offset);
  void pushClipRect(Offset offset, const Rect& clipRect, const Painter& painter,
                    Clip clip = Clip::hardEdge);
  void pushClipRRect(Offset offset, const RRect& clipRRect, const Painter& painter,
                     Clip clip = Clip::antiAlias);
  void pushClipPath(Offset offset, const Path& clipPath, const Painter& painter,
                    Clip clip = Clip::antiAlias);
  void pushTransform(Offset offset, const Matrix4& transform, const Painter& painter);
  // alpha 0..255
  void pushOpacity(Offset offset, int alpha, const Painter& painter);
  void pushColorFilter(Offset offset, const ColorFilter& filter, const Painter& painter);

 private:
  Canvas& canvas_;
};

// A render object's place in one of its owner's dirty lists.
struct DirtySlot {
  std::ptrdiff_t index = -1;  // -1: not listed
  bool inBatch = false;
};

// Keeps the render objects that need layout and decides when paint is due.
class PipelineOwner {
 public:
  explicit PipelineOwner(std::function<void()> onNeedVisualUpdate = {})
      : onNeedVisualUpdate_(std::move(onNeedVisualUpdate)) {}
  ~PipelineOwner();
  PipelineOwner(const PipelineOwner&) = delete;
  PipelineOwner& operator=(const PipelineOwner&) = delete;

  RenderObject* rootNode() const { return root_; }
  void setRootNode(RenderObject* root);

  void requestVisualUpdate();
  void flushLayout();
  bool needsPaint() const { return !nodesNeedingPaint_.empty(); }
  // Asks for the root's layer to be recorded again (its clean repaint boundaries are kept).
  void markNeedsPaint();
  // Records again the layers of the repaint boundaries marked as needing paint; answers whether
  // any was. The root always has a layer.
  bool flushPaint();
  // flushPaint(), then draws the root's layer on canvas when anything was recorded.
  bool flushPaint(Canvas& canvas);
  // The root's layer (null before the first paint).
  std::shared_ptr<const OffsetLayer> rootLayer() const;
  bool debugDoingLayout() const { return doingLayout_; }
  std::size_t layoutCount() const { return layoutCount_; }

  // Semantics are built after each frame while a handle from ensureSemantics() is held.
  SemanticsHandle ensureSemantics();
  // The semantics tree's owner, while semantics are on (null otherwise).
  SemanticsOwner* semanticsOwner() const;
  // Builds the semantics tree of the root when semantics are on.
  void flushSemantics();

 private:
  friend class RenderObject;
  // Reports the layout problems (screen checks) that the final layout of the flush still has.
  void reportLayoutProblems();
  void addNodeNeedingLayout(RenderObject* node);
  void addNodeNeedingPaint(RenderObject* node);
  void removeNode(RenderObject* node);

  std::function<void()> onNeedVisualUpdate_;
  RenderObject* root_ = nullptr;
  // Each node is listed at most once and knows its slot; a node that goes away clears its slot
  // in place, so neither adding nor removing searches. A flush works on the batch it took.
  struct DirtyList {
    std::vector<RenderObject*> pending;
    std::vector<RenderObject*> batch;
    bool empty() const;
    void add(RenderObject* node, DirtySlot& slot);
    void remove(DirtySlot& slot);
    // Moves the pending nodes into the batch, in the order given.
    template <class Less>
    void takeBatch(DirtySlot RenderObject::*slot, Less less);
  };
  DirtyList nodesNeedingLayout_;
  DirtyList nodesNeedingPaint_;
  bool doingLayout_ = false;
  // How many performLayout calls are running (a mark made inside one goes up the usual way).
  int performingLayout_ = 0;
  std::size_t layoutCount_ = 0;
  // Objects whose last layout had a problem, or that reported one before: judged once the flush
  // is over, so a layout under trial constraints that a later one replaced reports nothing.
  std::vector<RenderObject*> layoutProblemCandidates_;
  // Shared with the handles, which may outlive the owner.
  struct SemanticsState {
    int handles = 0;
    std::unique_ptr<SemanticsOwner> owner;
    SemanticsState();
    ~SemanticsState();
  };
  std::shared_ptr<SemanticsState> semantics_ = std::make_shared<SemanticsState>();
};

class RenderObject : public HitTestTarget {
 public:
  RenderObject();
  ~RenderObject() override;

  RenderObject* parent() const { return parent_; }
  // Whether this is a RenderBox: child management and layout ask often, without a cast.
  bool isBox() const { return isBox_; }
  ParentData* parentData() const { return parentData_.get(); }
  void setParentData(std::unique_ptr<ParentData> data) { parentData_ = std::move(data); }
  // Gives a new child the parent data this parent needs.
  virtual void setupParentData(RenderObject& child);
  int depth() const { return depth_; }
  PipelineOwner* owner() const { return owner_; }
  bool attached() const { return owner_ != nullptr; }

  virtual void attach(PipelineOwner& owner);
  virtual void detach();
  virtual void visitChildren(const std::function<void(RenderObject&)>& visitor) const;

  // Child management as elements drive it. Single-child objects take setChildFromElement;
  // containers take setChildrenFromElements (the full list in order). A child being destroyed
  // calls removeChildFromElement on its parent.
  virtual void setChildFromElement(RenderObject* child);
  virtual void setChildrenFromElements(const std::vector<RenderObject*>& children);
  virtual void removeChildFromElement(RenderObject* child);

  // Layout.
  void markNeedsLayout();
  void markParentNeedsLayout();
  bool needsLayout() const { return needsLayout_; }
  void layout(const Constraints& constraints, bool parentUsesSize = false);
  bool hasConstraints() const { return hasConstraints_; }
  virtual bool sizedByParent() const { return false; }
  virtual void performResize() {}
  virtual void performLayout() = 0;
  // Runs a callback that may change the subtree during this object's layout (LayoutBuilder).
  void invokeLayoutCallback(const std::function<void()>& callback);
  void scheduleInitialLayout();

  // Paint. A repaint boundary paints into a layer of its own: marking it as needing paint does
  // not repaint its parent, and its parent repainting (a scroll) reuses its layer.
  virtual bool isRepaintBoundary() const { return false; }
  bool needsPaint() const { return needsPaint_; }
  void markNeedsPaint();
  // The retained layer of a repaint boundary (or the root); null until first painted.
  const std::shared_ptr<OffsetLayer>& layer() const { return layer_; }
  virtual void paint(PaintingContext& context, Offset offset);
  // Multiplies `transform` by the transform from this object's coordinates to the child's paint
  // coordinates (offset, scale...).
  virtual void applyPaintTransform(const RenderObject& child, Matrix4& transform) const;
  // Transform from this object's coordinates to the ancestor's (the root when null).
  Matrix4 getTransformTo(const RenderObject* ancestor) const;
  virtual Rect paintBounds() const = 0;

  virtual std::string debugName() const;
  // The widgets that made this object, nearest first ("Row ← SizedBox ← PriceTag"); empty when
  // unknown. The element that creates it sets the describer.
  void setDebugCreator(std::function<std::string()> describe) {
    debugCreator_ = std::move(describe);
  }
  std::string debugCreatorChain() const { return debugCreator_ ? debugCreator_() : std::string(); }
  // The object and its creators, to say where a problem is ("RenderFlex, at Row ← PriceTag").
  std::string debugWhere() const;
  // Screen checks: the problem the last layout left (an overflow, a cut text), if any. Judged
  // after each layout flush for objects that called debugNoteLayoutProblem in their layout.
  virtual std::optional<ScreenProblem> debugLayoutProblem() const { return std::nullopt; }
  // What this object announces to accessibility (nothing by default).
  virtual void describeSemanticsConfiguration(SemanticsConfiguration&) const {}

  // For containers being destroyed: their children no longer have a parent.
  void clearParentLink() { parent_ = nullptr; }

 protected:
  struct BoxProtocol {};
  // For RenderBox.
  explicit RenderObject(BoxProtocol) : isBox_(true) {}
  // What a parent reads of this object's layout (a box: its size), when that is all it reads;
  // nothing when the parent may read more. An object whose parent uses its size and reads only
  // this lays out again by itself, with its last constraints, and its parent only when this
  // changed.
  virtual std::optional<Size> layoutResultForParent() const { return std::nullopt; }
  // Called when an ancestor reads more of this object's layout than its result (intrinsic sizes,
  // baselines, a dry layout): until its next mark, a change lays out its parent again.
  void noteLayoutQueried() const { layoutQueried_ = true; }
  void adoptChild(RenderObject& child);
  void dropChild(RenderObject& child);
  // Store constraints; answer whether they differ from the last ones.
  virtual bool updateConstraints(const Constraints& constraints) = 0;
  void redepthChild(RenderObject& child);
  // Called at the end of performLayout by objects that can have a layout problem.
  void debugNoteLayoutProblem(bool hasProblem);

 private:
  friend class PipelineOwner;
  friend class PaintingContext;
  bool hasOwnLayer() const { return isRepaintBoundary() || !parent_; }
  void layoutWithoutResize();
  void runPerformLayout();
  bool canLayoutInPlace() const;
  void cleanRelayoutBoundary();
  void propagateRelayoutBoundary();

  RenderObject* parent_ = nullptr;
  const bool isBox_ = false;
  std::unique_ptr<ParentData> parentData_;
  int depth_ = 0;
  PipelineOwner* owner_ = nullptr;
  RenderObject* relayoutBoundary_ = nullptr;
  bool needsLayout_ = true;
  bool needsPaint_ = true;
  DirtySlot layoutSlot_;
  DirtySlot paintSlot_;
  std::shared_ptr<OffsetLayer> layer_;
  bool hasConstraints_ = false;
  bool doingThisLayoutWithCallback_ = false;
  mutable bool layoutQueried_ = false;
  // The pass of this object's last performLayout, and the parent's pass in which this was last
  // laid out: a child laid out twice in one pass (under different constraints, perhaps) gives its
  // parent more than its last result, and does not lay out alone.
  std::uint64_t layoutPass_ = 0;
  std::uint64_t laidInParentPass_ = 0;
  bool laidTwiceInParentPass_ = false;
  std::function<std::string()> debugCreator_;
  // Listed among the owner's problem candidates; reported its present problem already (a
  // problem is reported once, until the object is free of it).
  bool debugProblemListed_ = false;
  bool debugProblemReported_ = false;
};

// The layout problems the subtree shows now (whether reported before or not), in tree order:
// what a screen that has settled still has.
std::vector<ScreenProblem> debugLayoutProblemsIn(const RenderObject& root);

// Turns the current exception into an error report for the rendering library.
void reportRenderingError(const std::string& context);

}  // namespace ui
