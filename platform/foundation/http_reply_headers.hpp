#pragma once
// The header fields of an HTTP reply as a transport receives them, one line at a time.
#include <string_view>
#include <utility>

#include "platform/foundation/url_request.hpp"

namespace foundation {

class HTTPReplyHeaders {
 public:
  // Takes one line as received, its line break included. A status line starts the fields of the
  // next response afresh (each response of a redirect chain, or the one after an interim 100,
  // has its own); a line without a name is skipped. False when the reply is to be refused: a
  // name or value that holds a CR or another control character could split or smuggle fields
  // further on.
  bool readLine(std::string_view line);

  const HTTPHeaderFields& fields() const { return fields_; }
  HTTPHeaderFields takeFields() { return std::move(fields_); }
  void clear() { fields_.clear(); }

 private:
  HTTPHeaderFields fields_;
};

}  // namespace foundation
