// The exported entry of libApp.so: the host application calls it once after loading the module.

#include <string>
#include <vector>

#include "module/main/main.hpp"
#include "platform/channels/method_channel.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/errors.hpp"

// Returns 2 for unusable parameters, 1 when start-up threw, and 0 once app::main has returned; the
// interface itself starts in a later turn.
extern "C" __attribute__((visibility("default"))) int nimbo_app_main(
    channels::BinaryMessenger* messenger, int argc, const char* const* argv,
    const char* initialUrl) {
  if (!messenger || argc < 0 || (argc > 0 && !argv)) return 2;
  std::vector<std::string> arguments;
  // A null entry becomes an empty text, so the other arguments keep their positions.
  for (int i = 0; i < argc; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
  channels::setDefaultBinaryMessenger(messenger);
  try {
    // No exception may leave this C function, so all are caught here.
    app::main(arguments, initialUrl ? initialUrl : "");
  } catch (...) {
    runtime::debugPrint("start-up failed: " + runtime::errorText(std::current_exception()));
    return 1;
  }
  return 0;
}
