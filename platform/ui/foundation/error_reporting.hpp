#pragma once

#include <exception>
#include <functional>
#include <string>

namespace ui {

// One error caught by the toolkit (build, layout, paint, gesture, image or scheduler code) that
// must not bring the frame down.
struct ErrorDetails {
  std::exception_ptr exception;
  // The part of the toolkit that caught it ("widgets library", "scheduler library", ...).
  std::string library;
  // What it was doing ("while building Foo", "during a scheduler callback").
  std::string context;
};

using ErrorHook = std::function<void(const ErrorDetails&)>;

// Replaces the hook and returns the previous one. An empty hook restores the default, which
// prints the error's text through runtime::debugPrint.
ErrorHook setErrorHook(ErrorHook hook);

// Hands the error to the current hook. Never throws: a hook that throws is reported by the
// default printer instead.
void reportError(const ErrorDetails& details) noexcept;

// What the default hook does: prints the error's text through runtime::debugPrint. Never
// throws.
void printErrorDetails(const ErrorDetails& details) noexcept;

// The text the default hook prints.
std::string describeErrorDetails(const ErrorDetails& details);

}  // namespace ui
