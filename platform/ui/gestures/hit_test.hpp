#pragma once
// Hit testing: the path of targets under a point, innermost first, each with the transform from
// global to its local coordinates.
#include <memory>
#include <vector>

#include "platform/runtime/lifetime_flag.hpp"
#include "platform/ui/foundation/matrix4.hpp"
#include "platform/ui/gestures/pointer_event.hpp"

namespace ui {

struct HitTestEntry;

class HitTestTarget {
 public:
  HitTestTarget() = default;
  virtual ~HitTestTarget() = default;
  HitTestTarget(const HitTestTarget&) = delete;
  HitTestTarget& operator=(const HitTestTarget&) = delete;
  virtual void handleEvent(const PointerEvent& event, const HitTestEntry& entry) = 0;
  runtime::LifetimeFlag::Observer aliveToken() const { return alive_.observer(); }

 private:
  runtime::LifetimeFlag alive_;
};

struct HitTestEntry {
  HitTestTarget* target = nullptr;
  runtime::LifetimeFlag::Observer alive;
  Matrix4 transform;  // global -> local
  // The target still exists.
  bool isAlive() const { return alive.alive(); }
};

class HitTestResult {
 public:
  const std::vector<HitTestEntry>& path() const { return path_; }
  void add(HitTestTarget& target);
  // Appends an entry found by another hit test (its transform kept as is).
  void addEntry(const HitTestEntry& entry) { path_.push_back(entry); }
  // Transforms from the parent's coordinates into a child's, applied until popTransform().
  void pushTransform(const Matrix4& parentToChild);
  void pushOffset(Offset childOffsetInParent);
  void popTransform();
  const Matrix4& currentTransform() const;

 private:
  std::vector<HitTestEntry> path_;
  std::vector<Matrix4> transforms_;
};

}  // namespace ui
