/*
 * Runs four checks over a binding's screen, layout first and then the three on its texts, and
 * turns each problem into one line. find keeps no state, so its result can be passed to add later;
 * check does both at once. What has been listed before is decided on the line without the screen's
 * name.
 */
#include "platform/ui_raster/screen_problem_log.hpp"

#include <algorithm>

#include "platform/ui/foundation/debug_checks.hpp"
#include "platform/ui/rendering/render_object.hpp"
#include "platform/ui/rendering/render_view.hpp"
#include "platform/ui/widgets/widgets_binding.hpp"
#include "platform/ui_raster/legibility.hpp"
#include "platform/ui_raster/missing_glyphs.hpp"
#include "platform/ui_raster/text_overlap.hpp"

namespace ui {
namespace {

std::string describe(ScreenProblemKind kind, const std::string& description,
                     const std::string& where) {
  return std::string(screenProblemKindName(kind)) + ": " + description + " At: " + where;
}

}  // namespace

void ScreenProblemLog::check(const std::string& screen, WidgetsBinding& binding) {
  add(screen, find(binding));
}

std::vector<std::string> ScreenProblemLog::find(WidgetsBinding& binding) {
  std::vector<std::string> found;
  for (const auto& p : debugLayoutProblemsIn(binding.renderView()))
    found.push_back(describe(p.kind(), p.description(), p.where()));
  for (const auto& t : findIllegibleTexts(binding))
    found.push_back(describe(ScreenProblemKind::unreadableText, t.description(), t.where()));
  for (const auto& t : findOverlappingTexts(binding))
    found.push_back(describe(ScreenProblemKind::overlappingText, t.description(), t.where()));
  for (const auto& t : findMissingGlyphs(binding))
    found.push_back(describe(ScreenProblemKind::missingGlyph, t.description(), t.where()));
  return found;
}

void ScreenProblemLog::add(const std::string& screen, const std::vector<std::string>& found) {
  for (const auto& line : found) {
    // A line found on "Home" and again on "Settings" is kept as "Home: ..." alone. Since seen_
    // grows inside the loop, a repeat within one list is dropped too.
    if (std::find(seen_.begin(), seen_.end(), line) != seen_.end()) continue;
    seen_.push_back(line);
    lines_.push_back(screen + ": " + line);
  }
}

}  // namespace ui
