#include "platform/ui/foundation/error_reporting.hpp"

#include <utility>

#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/errors.hpp"

namespace ui {

namespace {

ErrorHook& currentHook() {
  static ErrorHook hook;
  return hook;
}

void printError(const ErrorDetails& details) noexcept {
  try {
    runtime::debugPrint(describeErrorDetails(details));
  } catch (...) {
    // Nothing sensible is left to do with an error we cannot even print.
  }
}

}  // namespace

void printErrorDetails(const ErrorDetails& details) noexcept { printError(details); }

std::string describeErrorDetails(const ErrorDetails& details) {
  std::string text =
      "Error caught by " +
      (details.library.empty() ? std::string("an unknown library") : details.library);
  if (!details.context.empty()) text += " " + details.context;
  text += ": ";
  text += details.exception ? runtime::errorText(details.exception) : std::string("(no exception)");
  return text;
}

ErrorHook setErrorHook(ErrorHook hook) {
  ErrorHook previous = std::move(currentHook());
  currentHook() = std::move(hook);
  return previous;
}

void reportError(const ErrorDetails& details) noexcept {
  // Copy so a hook that replaces itself while running stays alive until it returns.
  ErrorHook hook;
  try {
    hook = currentHook();
  } catch (...) {
  }
  if (!hook) {
    printError(details);
    return;
  }
  try {
    hook(details);
  } catch (...) {
    printError(details);
    printError(
        ErrorDetails{std::current_exception(), "foundation library", "while reporting an error"});
  }
}

}  // namespace ui
