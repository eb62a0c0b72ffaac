#pragma once

#include <functional>

namespace ui {

// dismissed: stopped at the start; forward/reverse: running towards the end/start;
// completed: stopped at the end.
enum class AnimationStatus { dismissed, forward, reverse, completed };

using AnimationStatusListener = std::function<void(AnimationStatus)>;

const char* toString(AnimationStatus status);

}  // namespace ui
