/*
 * Appends entries to a JSON object in call order, refusing a repeated key, and hands the finished
 * object over.
 */
#include "platform/runtime/json_writer.hpp"

#include <string>

#include "platform/runtime/errors.hpp"

namespace runtime::json {

ObjectWriter::ObjectWriter() : object_(Json::object()) {}

ObjectWriter& ObjectWriter::append(std::string_view key, Json value) {
  auto& entries = *object_.get_ptr<Json::object_t*>();
  for (const auto& entry : entries) {
    if (entry.first == key) {
      std::string message = "JSON key \"";
      message.append(key).append("\" written twice");
      throw StateError(message);
    }
  }
  entries.emplace_back(std::string(key), std::move(value));
  return *this;
}

Json ObjectWriter::take() {
  Json result = std::move(object_);
  // Moving leaves the old value null, and append needs an object to reach the entries, so a new
  // one is put in place.
  object_ = Json::object();
  return result;
}

}  // namespace runtime::json
