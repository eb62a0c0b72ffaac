/*
 * Sends a line of text to the installed sink, or to stderr when there is none. The sink is shared
 * by all threads under a mutex.
 */
#include "platform/runtime/debug_print.hpp"

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

namespace runtime {
namespace {
std::mutex& sinkMutex() {
  static std::mutex m;
  return m;
}
DebugPrintSink& sink() {
  static DebugPrintSink s;
  return s;
}
}  // namespace

void debugPrint(std::string_view text) {
  // The sink is copied and then called outside the lock, so it may itself print or replace the
  // sink without deadlock.
  DebugPrintSink current;
  {
    std::lock_guard lock(sinkMutex());
    current = sink();
  }
  if (current) {
    current(text);
    return;
  }
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

DebugPrintSink setDebugPrintSink(DebugPrintSink s) {
  std::lock_guard lock(sinkMutex());
  return std::exchange(sink(), std::move(s));
}

}  // namespace runtime
