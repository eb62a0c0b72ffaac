#pragma once

namespace ui {

// resumed: visible and taking input; inactive: visible but not taking input; hidden: not shown;
// paused: in the background; detached: running without a view.
enum class AppLifecycleState { resumed, inactive, hidden, paused, detached };

const char* toString(AppLifecycleState state);

}  // namespace ui
