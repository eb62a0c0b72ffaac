/*
 * Decodes JSON text, reading empty input as an empty object without decoding.
 */
#include "platform/foundation/data_parser.hpp"

namespace foundation {

runtime::Json JSONDataParser::parse(std::string_view data) const {
  if (data.empty()) return runtime::Json::object();
  return runtime::json::decode(data);
}

}  // namespace foundation
