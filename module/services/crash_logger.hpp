#pragma once

#include <exception>
#include <string>

namespace app {

// Hands every error that escapes the module's code to the host's crash reporting.
class CrashLogger {
 public:
  // Sends "postException" without waiting; a failed report is dropped, not reported again.
  // The missing-image error ("Bad state: no image bytes") is not a crash and is not sent.
  static void postException(std::exception_ptr error, const std::string& stack = "null");
  // The toolkit's error hook: the same report for the details' exception.
  static void postQuillaError(std::exception_ptr error, const std::string& stack = "null");
};

}  // namespace app
