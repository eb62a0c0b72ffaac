/*
 * Runs the layout, paint and semantics passes over a tree of render objects. markNeedsLayout and
 * markNeedsPaint climb from a changed object to one that can be redone by itself, which joins a
 * dirty list of the PipelineOwner and asks for a visual update. flushLayout then takes the
 * shallowest nodes first, and flushPaint the deepest, recording pictures into layers through
 * PaintingContext. Layout has to come before paint, because each finished layout marks its object
 * for painting. An exception from performLayout or paint is reported and the pass goes on.
 */
#include "platform/ui/rendering/render_object.hpp"

#include <algorithm>
#include <exception>
#include <typeinfo>

#include "platform/runtime/errors.hpp"
#include "platform/runtime/type_name.hpp"
#include "platform/ui/foundation/error_reporting.hpp"
#include "platform/ui/rendering/semantics_owner.hpp"

namespace ui {

// Call this from inside a catch block: elsewhere std::current_exception gives a null pointer and
// the report has no error in it.
void reportRenderingError(const std::string& context) {
  reportError({std::current_exception(), "rendering library", context});
}

// ---- PaintingContext ----

void PaintingContext::paintChild(RenderObject& child, Offset offset) {
  if (child.isRepaintBoundary()) {
    // A boundary that only moved keeps its picture; the layer is drawn shifted.
    if (child.needsPaint_ || !child.layer_ || !child.layer_->picture())
      repaintCompositedChild(child, offset);
    // The layer exists even on a first paint, because the repaint above creates it.
    child.layer_->setOffset(offset);
    canvas_.drawLayer(child.layer_, offset);
    return;
  }
  // Cleared before painting, so that a mark made while paint runs is not swallowed by the early
  // return in markNeedsPaint.
  child.needsPaint_ = false;
  try {
    child.paint(*this, offset);
  } catch (...) {
    reportRenderingError("during paint() of " + child.debugName());
  }
}

// Records the child into its own layer and returns whether the layer got a new picture. An equal
// recording is thrown away and the old picture stays.
bool PaintingContext::repaintCompositedChild(RenderObject& child, Offset offset) {
  if (!child.layer_) child.layer_ = std::make_shared<OffsetLayer>();
  OffsetLayer& layer = *child.layer_;
  // A picture replaced after at most one use is probably changing every frame (an animation).
  bool changing = layer.picture() && layer.picture()->useCount() <= 1;
  PictureRecorder recorder;
  if (layer.picture()) recorder.reserve(layer.picture()->commands().size());
  PaintingContext context(recorder);
  child.needsPaint_ = false;
  try {
    child.paint(context, offset);
  } catch (...) {
    reportRenderingError("during paint() of " + child.debugName());
  }
  auto picture = recorder.finish(changing);
  layer.noteRecorded();
  layer.setOffset(offset);
  // Pictures are recorded with the offset in their coordinates, so they are compared only when
  // both were made at the same offset.
  if (layer.picture() && layer.pictureOffset() == offset && picture->sameAs(*layer.picture()))
    return false;
  layer.setPicture(std::move(picture), offset);
  return true;
}

namespace {

// Paints inside a clip that `applyClip(antiAlias)` sets on the canvas; Clip::none paints as is.
template <class ApplyClip>
void paintClipped(PaintingContext& context, Offset offset, const PaintingContext::Painter& painter,
                  Clip clip, const ApplyClip& applyClip) {
  if (clip == Clip::none) {
    painter(context, offset);
    return;
  }
  context.canvas().save();
  // Every clip kind other than none and hardEdge gets smooth edges.
  applyClip(clip != Clip::hardEdge);
  painter(context, offset);
  context.canvas().restore();
}

}  // namespace

void PaintingContext::pushClipRect(Offset offset, const Rect& r, const Painter& painter,
                                   Clip clip) {
  paintClipped(*this, offset, painter, clip, [&](bool antiAlias) {
    canvas_.clipRect(r.shift(offset), ClipOp::intersect, antiAlias);
  });
}

void PaintingContext::pushClipRRect(Offset offset, const RRect& r, const Painter& painter,
                                    Clip clip) {
  paintClipped(*this, offset, painter, clip, [&](bool antiAlias) {
    canvas_.clipRRect({r.rect.shift(offset), r.radius}, antiAlias);
  });
}

void PaintingContext::pushClipPath(Offset offset, const Path& p, const Painter& painter,
                                   Clip clip) {
  paintClipped(*this, offset, painter, clip,
               [&](bool antiAlias) { canvas_.clipPath(p.shift(offset), antiAlias); });
}

void PaintingContext::pushTransform(Offset offset, const Matrix4& transform,
                                    const Painter& painter) {
  // The pair of translations makes the transform act about the offset instead of the canvas
  // origin. With offset 10 and a scale of 2, x = 15 goes to 5, then 10, then 20, while x = 10
  // stays where it is.
  canvas_.save();
  canvas_.translate(offset.dx, offset.dy);
  canvas_.transform(transform);
  canvas_.translate(-offset.dx, -offset.dy);
  painter(*this, offset);
  canvas_.restore();
}

void PaintingContext::pushOpacity(Offset offset, int alpha, const Painter& painter) {
  Paint p;
  p.color = Color::fromARGB(std::clamp(alpha, 0, 255), 0, 0, 0);
  // The painter draws into one layer that is then faded as a whole, so overlapping shapes do not
  // show through each other.
  canvas_.saveLayer(std::nullopt, p);
  painter(*this, offset);
  canvas_.restore();
}

void PaintingContext::pushColorFilter(Offset offset, const ColorFilter& filter,
                                      const Painter& painter) {
  Paint p;
  p.colorFilter = filter;
  canvas_.saveLayer(std::nullopt, p);
  painter(*this, offset);
  canvas_.restore();
}

// ---- PipelineOwner ----

PipelineOwner::~PipelineOwner() = default;

PipelineOwner::SemanticsState::SemanticsState() = default;
// Defined here, where SemanticsOwner is a complete type, as destroying the unique_ptr to it
// requires.
PipelineOwner::SemanticsState::~SemanticsState() = default;

// Counts handles: the first creates the semantics owner and giving up the last destroys it, so
// callers must hold on to theirs for as long as they need the tree.
SemanticsHandle PipelineOwner::ensureSemantics() {
  if (semantics_->handles++ == 0) {
    semantics_->owner = std::make_unique<SemanticsOwner>();
    // The tree is built after the next frame.
    requestVisualUpdate();
  }
  // Held weakly, so a handle that outlives the pipeline neither keeps the state alive nor touches
  // it.
  std::weak_ptr<SemanticsState> state = semantics_;
  return SemanticsHandle([state] {
    auto s = state.lock();
    if (s && --s->handles == 0) s->owner.reset();
  });
}

SemanticsOwner* PipelineOwner::semanticsOwner() const { return semantics_->owner.get(); }

void PipelineOwner::flushSemantics() {
  if (semantics_->owner && root_) semantics_->owner->rebuild(*root_);
}

void PipelineOwner::setRootNode(RenderObject* root) {
  if (root_ == root) return;
  if (root_) root_->detach();
  root_ = root;
  if (root_) root_->attach(*this);
  markNeedsPaint();
}

void PipelineOwner::requestVisualUpdate() {
  if (onNeedVisualUpdate_) onNeedVisualUpdate_();
}

// Slots nulled by remove do not count as work, so the vectors' own sizes would not do here.
bool PipelineOwner::DirtyList::empty() const {
  for (RenderObject* node : pending)
    if (node) return false;
  for (RenderObject* node : batch)
    if (node) return false;
  return true;
}

// An index of zero or more means the node is already listed; this keeps a node from appearing
// twice.
void PipelineOwner::DirtyList::add(RenderObject* node, DirtySlot& slot) {
  if (slot.index >= 0) return;
  slot.index = static_cast<std::ptrdiff_t>(pending.size());
  slot.inBatch = false;
  pending.push_back(node);
}

// Leaves a null in place of the node instead of erasing it. Erasing would shift the indices stored
// in other nodes' slots and upset a flush that is walking the batch.
void PipelineOwner::DirtyList::remove(DirtySlot& slot) {
  if (slot.index < 0) return;
  auto& list = slot.inBatch ? batch : pending;
  auto i = static_cast<std::size_t>(slot.index);
  if (i < list.size()) list[i] = nullptr;
  slot = DirtySlot{};
}

// Moves the pending nodes into the batch, dropping nulls, and leaves pending free for nodes marked
// while the batch is worked through. Sorting moves the nodes, so their slots are written again
// afterwards; remove relies on them.
template <class Less>
void PipelineOwner::DirtyList::takeBatch(DirtySlot RenderObject::*slot, Less less) {
  batch.clear();
  for (RenderObject* node : pending)
    if (node) batch.push_back(node);
  pending.clear();
  std::sort(batch.begin(), batch.end(), less);
  for (std::size_t i = 0; i < batch.size(); ++i)
    (batch[i]->*slot) = DirtySlot{static_cast<std::ptrdiff_t>(i), true};
}

void PipelineOwner::addNodeNeedingLayout(RenderObject* node) {
  nodesNeedingLayout_.add(node, node->layoutSlot_);
}

void PipelineOwner::addNodeNeedingPaint(RenderObject* node) {
  nodesNeedingPaint_.add(node, node->paintSlot_);
}

// Takes the node out of the owner's lists. Both detach and the destructor call it, so the lists do
// not keep a pointer to a destroyed node.
void PipelineOwner::removeNode(RenderObject* node) {
  nodesNeedingLayout_.remove(node->layoutSlot_);
  nodesNeedingPaint_.remove(node->paintSlot_);
  if (node->debugProblemListed_) {
    node->debugProblemListed_ = false;
    std::replace(layoutProblemCandidates_.begin(), layoutProblemCandidates_.end(), node,
                 static_cast<RenderObject*>(nullptr));
  }
}

void PipelineOwner::reportLayoutProblems() {
  if (layoutProblemCandidates_.empty()) return;
  std::vector<RenderObject*> candidates;
  // Swapped out first, so a node noted during the checks lands in the fresh list and waits for the
  // next round.
  candidates.swap(layoutProblemCandidates_);
  for (RenderObject* node : candidates) {
    if (!node) continue;
    node->debugProblemListed_ = false;
    if (node->owner_ != this || node->needsLayout_) continue;
    std::optional<ScreenProblem> problem;
    try {
      problem = node->debugLayoutProblem();
    } catch (...) {
      reportRenderingError("while checking the layout of " + node->debugName());
      continue;
    }
    if (!problem) {
      // Once the layout fits again the mark is cleared, so a later problem is reported anew; while
      // a problem lasts it is reported once.
      node->debugProblemReported_ = false;
      continue;
    }
    if (node->debugProblemReported_) continue;
    node->debugProblemReported_ = true;
    reportScreenProblem(*problem);
  }
}

void PipelineOwner::flushLayout() {
  doingLayout_ = true;
  auto& list = nodesNeedingLayout_;
  // Repeats because laying out one batch can mark further nodes, which gather in pending. Shallow
  // nodes go first, since an ancestor's layout often cleans the nodes below it.
  while (!list.pending.empty()) {
    list.takeBatch(&RenderObject::layoutSlot_,
                   [](RenderObject* a, RenderObject* b) { return a->depth() < b->depth(); });
    for (std::size_t i = 0; i < list.batch.size(); ++i) {
      RenderObject* node = list.batch[i];
      // A node destroyed meanwhile left null in its slot.
      if (!node) continue;
      // Freed before the layout, so the node can be listed again if it is marked during it.
      node->layoutSlot_ = DirtySlot{};
      // A node laid out by an ancestor earlier in this loop is clean by now and not visited.
      if (node->needsLayout_ && node->owner_ == this) {
        ++layoutCount_;
        if (node->relayoutBoundary_ == node) {
          node->layoutWithoutResize();
        } else {
          // Laid out in place (see canLayoutInPlace): the parent follows when its result changed.
          const std::optional<Size> before = node->layoutResultForParent();
          node->layoutWithoutResize();
          if (node->parent_ && node->layoutResultForParent() != before)
            node->parent_->markNeedsLayout();
        }
      }
    }
    list.batch.clear();
  }
  doingLayout_ = false;
  // Runs after the last batch, so problems are judged on the finished layout and not on a passing
  // state.
  reportLayoutProblems();
}

void PipelineOwner::markNeedsPaint() {
  if (root_) root_->markNeedsPaint();
}

// Handles one batch; nodes marked while it paints stay pending for the next call. True means at
// least one layer got a new picture, not merely that something was recorded.
bool PipelineOwner::flushPaint() {
  auto& list = nodesNeedingPaint_;
  if (list.pending.empty()) return false;
  // Deeper boundaries first: an ancestor that repaints after them finds them clean.
  list.takeBatch(&RenderObject::paintSlot_,
                 [](RenderObject* a, RenderObject* b) { return a->depth() > b->depth(); });
  bool painted = false;
  for (std::size_t i = 0; i < list.batch.size(); ++i) {
    RenderObject* node = list.batch[i];
    if (!node) continue;
    node->paintSlot_ = DirtySlot{};
    if (!node->needsPaint_ || node->owner_ != this || !node->hasOwnLayer()) continue;
    // A boundary its parent never painted (a row kept beyond the view) has no place yet: its
    // parent records it when it paints it.
    if (!node->layer_ && node->parent_) continue;
    // Reuses the offset of the last paint, since the parent is not asked here. A root without a
    // layer starts at the default offset.
    Offset at = node->layer_ ? node->layer_->offset() : Offset{};
    if (PaintingContext::repaintCompositedChild(*node, at)) painted = true;
  }
  list.batch.clear();
  return painted;
}

bool PipelineOwner::flushPaint(Canvas& canvas) {
  // When no picture changed, the canvas is left untouched.
  if (!flushPaint()) return false;
  if (auto layer = rootLayer()) canvas.drawLayer(layer, layer->offset());
  return true;
}

std::shared_ptr<const OffsetLayer> PipelineOwner::rootLayer() const {
  return root_ ? root_->layer_ : nullptr;
}

// ---- RenderObject ----

RenderObject::RenderObject() = default;

RenderObject::~RenderObject() {
  // Done first so that no flush meets this address after the object is gone.
  if (owner_) owner_->removeNode(this);
  if (parent_) {
    RenderObject* p = parent_;
    parent_ = nullptr;
    p->removeChildFromElement(this);
  }
}

void RenderObject::setupParentData(RenderObject& child) {
  if (!child.parentData_) child.parentData_ = std::make_unique<ParentData>();
}

void RenderObject::attach(PipelineOwner& owner) {
  owner_ = &owner;
  // A mark made while detached reached no owner. Clearing the flag first gets past the early
  // return in markNeedsLayout, so the mark is made again. An object without a boundary is left
  // alone: its parent's layout will reach it.
  if (needsLayout_ && relayoutBoundary_) {
    needsLayout_ = false;
    markNeedsLayout();
  }
  // Make sure what was marked while detached reaches this owner.
  needsPaint_ = false;
  markNeedsPaint();
  visitChildren([&](RenderObject& c) { c.attach(owner); });
}

void RenderObject::detach() {
  // Has to run before owner_ is cleared, as the owner holds the lists to be cleaned.
  if (owner_) owner_->removeNode(this);
  owner_ = nullptr;
  visitChildren([](RenderObject& c) { c.detach(); });
}

void RenderObject::visitChildren(const std::function<void(RenderObject&)>&) const {}

void RenderObject::setChildFromElement(RenderObject*) {
  throw runtime::StateError(debugName() + " does not take a child");
}

void RenderObject::setChildrenFromElements(const std::vector<RenderObject*>&) {
  throw runtime::StateError(debugName() + " does not take children");
}

void RenderObject::removeChildFromElement(RenderObject*) {}

// Depths only grow: under a parent at depth 3, a child at 1 moves to 4 and its descendants follow
// as needed, while one at 6 stays. A child must be deeper than its parent, because both flushes
// sort by depth.
void RenderObject::redepthChild(RenderObject& child) {
  if (child.depth_ <= depth_) {
    child.depth_ = depth_ + 1;
    child.visitChildren([&](RenderObject& c) { child.redepthChild(c); });
  }
}

// The parent data is set up before the child is linked or laid out. The depth may come after
// attaching, because the dirty lists are sorted only when flushed.
void RenderObject::adoptChild(RenderObject& child) {
  setupParentData(child);
  child.parent_ = this;
  markNeedsLayout();
  markNeedsPaint();
  if (owner_) child.attach(*owner_);
  redepthChild(child);
}

void RenderObject::dropChild(RenderObject& child) {
  // Objects in the subtree may point to a boundary above it, which would be wrong once they are
  // moved elsewhere.
  child.cleanRelayoutBoundary();
  child.parent_ = nullptr;
  if (child.owner_) child.detach();
  markNeedsLayout();
  markNeedsPaint();
}

void RenderObject::cleanRelayoutBoundary() {
  // Stops at an object that is its own boundary, since nothing below it refers to a boundary
  // further up.
  if (relayoutBoundary_ != this) {
    relayoutBoundary_ = nullptr;
    visitChildren([](RenderObject& c) { c.cleanRelayoutBoundary(); });
  }
}

void RenderObject::propagateRelayoutBoundary() {
  if (relayoutBoundary_ == this) return;
  RenderObject* parentBoundary = parent_ ? parent_->relayoutBoundary_ : nullptr;
  if (parentBoundary != relayoutBoundary_) {
    relayoutBoundary_ = parentBoundary;
    visitChildren([](RenderObject& c) { c.propagateRelayoutBoundary(); });
  }
}

void RenderObject::markNeedsLayout() {
  if (needsLayout_) {
    // Still make sure the owner knows when this is a boundary that was never scheduled.
    if (relayoutBoundary_ == this && owner_ && !owner_->doingLayout_) {
      owner_->addNodeNeedingLayout(this);
      owner_->requestVisualUpdate();
    }
    return;
  }
  // Without a boundary the object has not been laid out in its present place, so the mark is
  // passed up and an ancestor's layout will come down to it.
  if (!relayoutBoundary_) {
    needsLayout_ = true;
    if (parent_) markParentNeedsLayout();
    return;
  }
  if (relayoutBoundary_ != this) {
    // Queues just this object, and flushLayout compares its result before and after. If that
    // differs, the parent is marked then.
    if (canLayoutInPlace()) {
      needsLayout_ = true;
      owner_->addNodeNeedingLayout(this);
      owner_->requestVisualUpdate();
      return;
    }
    layoutQueried_ = false;
    markParentNeedsLayout();
  } else {
    needsLayout_ = true;
    if (owner_) {
      owner_->addNodeNeedingLayout(this);
      owner_->requestVisualUpdate();
    }
  }
}

bool RenderObject::canLayoutInPlace() const {
  // The parent's last layout stands (it is clean, and not laying out now) and read nothing of
  // this object but its result: laying this out again with the same constraints and an equal
  // result leaves every other layout as it is.
  return owner_ && parent_ && !owner_->performingLayout_ && !parent_->needsLayout_ &&
         hasConstraints_ && !layoutQueried_ && !laidTwiceInParentPass_ &&
         !doingThisLayoutWithCallback_ && !sizedByParent() && layoutResultForParent().has_value();
}

void RenderObject::markParentNeedsLayout() {
  needsLayout_ = true;
  // During a layout callback the mark stops here, because this object is already being laid out.
  if (parent_ && !doingThisLayoutWithCallback_) parent_->markNeedsLayout();
}

// Makes the object its own boundary, so that flushLayout can start from it without a parent
// calling layout.
void RenderObject::scheduleInitialLayout() {
  relayoutBoundary_ = this;
  needsLayout_ = true;
  if (owner_) {
    owner_->addNodeNeedingLayout(this);
    owner_->requestVisualUpdate();
  }
}

void RenderObject::layout(const Constraints& constraints, bool parentUsesSize) {
  if (parent_) {
    // Each run of the parent's performLayout has its own pass number, so equal numbers mean a
    // second layout within one run. The parent may have used the first result, which
    // canLayoutInPlace could not compare, so it refuses such an object.
    laidTwiceInParentPass_ = laidInParentPass_ == parent_->layoutPass_;
    laidInParentPass_ = parent_->layoutPass_;
  }
  // A boundary is an object whose new layout cannot affect its parent: the parent ignores its
  // size, the constraints alone settle it, or there is no parent. An object that is not a boundary
  // therefore has a parent to take one from.
  bool isBoundary = !parentUsesSize || sizedByParent() || constraints.isTight() || !parent_;
  RenderObject* boundary = isBoundary ? this : parent_->relayoutBoundary_;
  // updateConstraints stands first so that it runs on the first layout too; the other order would
  // skip it.
  bool changed = updateConstraints(constraints) || !hasConstraints_;
  hasConstraints_ = true;
  // A clean object with unchanged constraints is not laid out again, but a new boundary still has
  // to reach the descendants that share it.
  if (!needsLayout_ && !changed) {
    if (boundary != relayoutBoundary_) {
      relayoutBoundary_ = boundary;
      visitChildren([](RenderObject& c) { c.propagateRelayoutBoundary(); });
    }
    return;
  }
  relayoutBoundary_ = boundary;
  if (sizedByParent()) {
    try {
      performResize();
    } catch (...) {
      reportRenderingError("during performResize() of " + debugName());
    }
  }
  runPerformLayout();
  // Cleared even when performLayout threw, so a failing object is not tried again until something
  // marks it.
  needsLayout_ = false;
  markNeedsPaint();
}

void RenderObject::layoutWithoutResize() {
  runPerformLayout();
  needsLayout_ = false;
  markNeedsPaint();
}

void RenderObject::runPerformLayout() {
  static thread_local std::uint64_t passes = 0;
  layoutPass_ = ++passes;
  // Kept in a local so the count goes down on the same owner it went up on, even if owner_ changes
  // during the layout.
  PipelineOwner* owner = owner_;
  if (owner) ++owner->performingLayout_;
  try {
    performLayout();
  } catch (...) {
    reportRenderingError("during performLayout() of " + debugName());
  }
  if (owner) --owner->performingLayout_;
}

void RenderObject::invokeLayoutCallback(const std::function<void()>& callback) {
  doingThisLayoutWithCallback_ = true;
  try {
    callback();
  } catch (...) {
    // The flag must come down on failure too, or later marks would stop at this object and never
    // reach its parent.
    doingThisLayoutWithCallback_ = false;
    throw;
  }
  doingThisLayoutWithCallback_ = false;
}

void RenderObject::markNeedsPaint() {
  // Relies on the objects from here up to the one with a layer having been marked along with this
  // one.
  if (needsPaint_) return;
  needsPaint_ = true;
  if (hasOwnLayer()) {
    if (owner_) {
      owner_->addNodeNeedingPaint(this);
      owner_->requestVisualUpdate();
    }
    return;
  }
  parent_->markNeedsPaint();
}

void RenderObject::paint(PaintingContext&, Offset) {}

void RenderObject::applyPaintTransform(const RenderObject&, Matrix4&) const {}

// A null ancestor, or one that is not above this object, makes the chain run up to the root.
Matrix4 RenderObject::getTransformTo(const RenderObject* ancestor) const {
  std::vector<const RenderObject*> chain;
  for (const RenderObject* r = this; r; r = r->parent_) {
    chain.push_back(r);
    if (r == ancestor) break;
  }
  Matrix4 m;
  // chain: this, its parent, ..., the ancestor (or the root). Apply from the top down.
  for (std::size_t i = chain.size(); i-- > 1;) {
    const RenderObject* parent = chain[i];
    const RenderObject* child = chain[i - 1];
    parent->applyPaintTransform(*child, m);
  }
  return m;
}

std::string RenderObject::debugName() const { return runtime::unqualifiedTypeName(typeid(*this)); }

std::string RenderObject::debugWhere() const {
  std::string creators = debugCreatorChain();
  return creators.empty() ? debugName() : debugName() + ", at " + creators;
}

std::vector<ScreenProblem> debugLayoutProblemsIn(const RenderObject& root) {
  std::vector<ScreenProblem> out;
  std::function<void(const RenderObject&)> visit = [&](const RenderObject& node) {
    // An object still waiting for layout has no result to judge, but its children are visited all
    // the same.
    if (!node.needsLayout()) {
      if (auto problem = node.debugLayoutProblem()) out.push_back(std::move(*problem));
    }
    node.visitChildren([&](RenderObject& child) { visit(child); });
  };
  visit(root);
  return out;
}

void RenderObject::debugNoteLayoutProblem(bool hasProblem) {
  if (!owner_ || debugProblemListed_ || !debugChecksEnabled()) return;
  // One that reported before is judged again, so that it may report anew once it has fitted.
  if (!hasProblem && !debugProblemReported_) return;
  // Keeps the object from being listed twice. The check itself waits for reportLayoutProblems,
  // after the layout pass.
  debugProblemListed_ = true;
  owner_->layoutProblemCandidates_.push_back(this);
}

}  // namespace ui
