/*
 * Reports a paragraph whose overflowing text is cut until just its ellipsis shows. The overflow
 * settings are checked first, then the laid-out text, then the whole text, so a problem comes back
 * only when there was more to read.
 */
#include "platform/ui/rendering/ellipsis_only_text_check.hpp"

#include <string>
#include <string_view>

#include "platform/ui/rendering/render_paragraph.hpp"

namespace ui {
namespace {

// The result points into the given text, which must outlive it.
std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

std::optional<ScreenProblem> debugEllipsisOnlyProblem(const RenderParagraph& paragraph) {
  if (paragraph.config().overflow != TextOverflow::ellipsis || !paragraph.didOverflow()) {
    return std::nullopt;
  }
  const auto& laidOut = paragraph.textPainter().paragraph();
  if (!laidOut) return std::nullopt;
  // Kept in a named string because trimmed returns a view into it.
  const std::string visible = laidOut->visibleText();
  if (trimmed(visible) != kEllipsis) return std::nullopt;
  const std::string whole = paragraph.plainText();
  const std::string_view content = trimmed(whole);
  // Blank text, or text that is itself an ellipsis, has lost nothing.
  if (content.empty() || content == kEllipsis) return std::nullopt;
  return ScreenProblem(ScreenProblemKind::cutText,
                       "A text is cut to nothing but its ellipsis: its box of " +
                           std::to_string(static_cast<int>(paragraph.size().width)) +
                           " pixels shows none of it.",
                       "\"" + debugTextExcerpt(whole) + "\", " + paragraph.debugWhere());
}

}  // namespace ui
