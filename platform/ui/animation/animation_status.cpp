/*
 * Maps each status to a string literal, so the result never needs freeing; a value outside the
 * enum falls through to the dismissed text.
 */
#include "platform/ui/animation/animation_status.hpp"

namespace ui {

const char* toString(AnimationStatus status) {
  switch (status) {
    case AnimationStatus::dismissed:
      return "AnimationStatus.dismissed";
    case AnimationStatus::forward:
      return "AnimationStatus.forward";
    case AnimationStatus::reverse:
      return "AnimationStatus.reverse";
    case AnimationStatus::completed:
      return "AnimationStatus.completed";
  }
  return "AnimationStatus.dismissed";
}

}  // namespace ui
