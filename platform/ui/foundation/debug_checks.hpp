#pragma once
// Checks that a screen shows what it means to: children that fit their flex, texts that are not
// cut, texts readable against what lies under them and not painted over each other, widgets that
// built (not the error box in their place). They cost time, so they run only where turned on
// (tests and the demo host); a release build clips and carries on as before.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/runtime/errors.hpp"

namespace ui {

struct ErrorDetails;

// Whether the screen checks run (off unless turned on).
bool debugChecksEnabled();
// Turns them on or off; answers the previous setting.
bool setDebugChecksEnabled(bool enabled);

// Turns the checks on (or off) for its lifetime and then restores the previous setting.
class DebugChecksScope {
 public:
  explicit DebugChecksScope(bool enabled = true) : previous_(setDebugChecksEnabled(enabled)) {}
  ~DebugChecksScope() { setDebugChecksEnabled(previous_); }
  DebugChecksScope(const DebugChecksScope&) = delete;
  DebugChecksScope& operator=(const DebugChecksScope&) = delete;

 private:
  bool previous_;
};

enum class ScreenProblemKind {
  // A flex whose children do not fit along its main axis.
  overflow,
  // A text cut without an ellipsis: no room for a whole line, lines past its height, or a line
  // wider than its box.
  cutText,
  // A text whose contrast with what lies under it is too low to read.
  unreadableText,
  // A fixed-size view given less room than its size.
  squeezedView,
  // Two texts painted over each other.
  overlappingText,
  // A widget that failed to build, shown as the error box.
  errorBox,
  // A text with a character no font has a glyph for (drawn as a box).
  missingGlyph,
};

// "overflow", "cut text", "unreadable text", "squeezed view", "overlapping text", "error box",
// "missing glyph".
const char* screenProblemKindName(ScreenProblemKind kind);

// One problem a screen check found. Reported as an error (library "screen checks"), so it
// reaches whatever collects the toolkit's errors.
class ScreenProblem final : public runtime::Error {
 public:
  ScreenProblem(ScreenProblemKind kind, std::string description, std::string where);
  ScreenProblemKind kind() const { return kind_; }
  // What is wrong ("A RenderFlex overflowed by 12.5 pixels on the right.").
  const std::string& description() const { return message(); }
  // Where on the screen: the render object and the widgets that made it, or the text.
  const std::string& where() const { return where_; }
  std::string typeName() const override { return "ScreenProblem"; }
  // The description, then ", at " and where when known.
  std::string toString() const override;

 private:
  ScreenProblemKind kind_;
  std::string where_;
};

// The library named on reported screen problems.
inline constexpr const char* kScreenChecksLibrary = "screen checks";

// Reports the problem through the toolkit's error reporting.
void reportScreenProblem(const ScreenProblem& problem);

// A text as a problem names it: its first characters, "…" when there were more, line breaks
// shown as spaces.
std::string debugTextExcerpt(std::string_view text, std::size_t maxCharacters = 40);

// The problem an error report carries, or null when it is another kind of error.
const ScreenProblem* screenProblemOf(const ErrorDetails& details);

}  // namespace ui
