/*
 * Compile-time limits on distance, speed and time; the drag recognizer tests pointer travel and
 * release speed against some of them.
 */
#pragma once
// Gesture thresholds, in logical pixels and runtime durations.
#include "platform/runtime/clock.hpp"

namespace ui {

inline constexpr double kTouchSlop = 18.0;
// Comes to 36, compared with straight-line distance: a move of (20, 20) is about 28.3 long and not
// yet a pan.
inline constexpr double kPanSlop = kTouchSlop * 2;
inline constexpr double kMinFlingVelocity = 50.0;
inline constexpr double kMaxFlingVelocity = 8000.0;
inline constexpr runtime::Duration kPressTimeout = runtime::milliseconds(100);
inline constexpr runtime::Duration kLongPressTimeout = runtime::milliseconds(500);
inline constexpr runtime::Duration kDoubleTapTimeout = runtime::milliseconds(300);
inline constexpr double kDoubleTapSlop = 100.0;

}  // namespace ui
