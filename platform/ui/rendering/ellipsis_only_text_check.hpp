#pragma once
// Screen check beside the cut-text one: a text cut so far that its ellipsis is all it shows. The
// reader sees that something is there, never what (a title squeezed to "…" by its neighbours).
#include <optional>

#include "platform/ui/foundation/debug_checks.hpp"

namespace ui {

class RenderParagraph;

// The problem when the paragraph's last layout left only its ellipsis visible of a text that
// has more to show (whitespace aside); none otherwise, also for a text that is itself "…".
std::optional<ScreenProblem> debugEllipsisOnlyProblem(const RenderParagraph& paragraph);

}  // namespace ui
