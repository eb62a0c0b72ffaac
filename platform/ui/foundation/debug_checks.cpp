/*
 * Holds the process-wide switch for the screen checks and carries a found problem through the
 * general error reporting and back. reportScreenProblem() wraps the typed problem in ErrorDetails,
 * and an error hook can recover it with screenProblemOf(). Reporting does not consult the switch,
 * so testing it is up to the caller.
 */
#include "platform/ui/foundation/debug_checks.hpp"

#include <atomic>

#include "platform/runtime/text.hpp"
#include "platform/ui/foundation/error_reporting.hpp"

namespace ui {

namespace {
std::atomic<bool>& enabledFlag() {
  // A function-local static is initialised on first use, so even another file's static initialiser
  // can read the flag.
  static std::atomic<bool> enabled{false};
  return enabled;
}
}  // namespace

bool debugChecksEnabled() { return enabledFlag().load(std::memory_order_relaxed); }

// exchange() reads the old setting and writes the new one in a single atomic step;
// DebugChecksScope keeps the result to restore it.
bool setDebugChecksEnabled(bool enabled) { return enabledFlag().exchange(enabled); }

const char* screenProblemKindName(ScreenProblemKind kind) {
  switch (kind) {
    case ScreenProblemKind::overflow:
      return "overflow";
    case ScreenProblemKind::cutText:
      return "cut text";
    case ScreenProblemKind::unreadableText:
      return "unreadable text";
    case ScreenProblemKind::squeezedView:
      return "squeezed view";
    case ScreenProblemKind::overlappingText:
      return "overlapping text";
    case ScreenProblemKind::errorBox:
      return "error box";
    case ScreenProblemKind::missingGlyph:
      return "missing glyph";
  }
  return "screen problem";
}

ScreenProblem::ScreenProblem(ScreenProblemKind kind, std::string description, std::string where)
    : Error(std::move(description)), kind_(kind), where_(std::move(where)) {}

std::string ScreenProblem::toString() const {
  return where_.empty() ? description() : description() + " (" + where_ + ")";
}

void reportScreenProblem(const ScreenProblem& problem) {
  // make_exception_ptr stores its own copy, so the caller's problem need not outlive this call.
  reportError({std::make_exception_ptr(problem), kScreenChecksLibrary, ""});
}

std::string debugTextExcerpt(std::string_view text, std::size_t maxCharacters) {
  std::string out = runtime::graphemePrefix(text, maxCharacters);
  // Compared before the ellipsis is added, because that adds bytes. The replacements below swap
  // one byte for one and leave the length alone.
  const bool cut = out.size() < text.size();
  for (char& c : out)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  if (cut) out += "\u2026";
  return out;
}

const ScreenProblem* screenProblemOf(const ErrorDetails& details) {
  // Rethrowing a null exception_ptr is undefined behaviour, so this test must come first.
  if (!details.exception) return nullptr;
  try {
    // An exception_ptr does not expose its type; rethrowing lets the catch clauses sort it out.
    std::rethrow_exception(details.exception);
  } catch (const ScreenProblem& problem) {
    // The exception object lives as long as the exception_ptr in details.
    return &problem;
  } catch (...) {
    return nullptr;
  }
}

}  // namespace ui
