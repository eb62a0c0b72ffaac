/*
 * Builds the hit path while keeping a stack of global-to-local matrices, so each added target
 * captures the transform in force at that moment.
 */
#include "platform/ui/gestures/hit_test.hpp"

namespace ui {

namespace {
const Matrix4& identityMatrix() {
  static const Matrix4 m;
  return m;
}
}  // namespace

void HitTestResult::add(HitTestTarget& target) {
  path_.push_back({&target, target.aliveToken(), currentTransform()});
}

void HitTestResult::pushTransform(const Matrix4& parentToChild) {
  // The child's matrix multiplies on the left, so a global point passes through the outer
  // transforms first.
  transforms_.push_back(parentToChild * currentTransform());
}

void HitTestResult::pushOffset(Offset o) {
  pushTransform(Matrix4::translationValues(-o.dx, -o.dy));
}

void HitTestResult::popTransform() {
  if (!transforms_.empty()) transforms_.pop_back();
}

const Matrix4& HitTestResult::currentTransform() const {
  return transforms_.empty() ? identityMatrix() : transforms_.back();
}

}  // namespace ui
