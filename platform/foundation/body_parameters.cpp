#include "platform/foundation/body_parameters.hpp"

#include "platform/foundation/url_encoded_serialization.hpp"

namespace foundation {

// Strict: invalid UTF-8 in a text makes dump() throw, which fails the request build.
std::string JSONBodyParameters::buildEntity() const { return object_.dump(); }

std::string FormURLEncodedBodyParameters::buildEntity() const {
  return URLEncodedSerialization::string(pairs_);
}

}  // namespace foundation
