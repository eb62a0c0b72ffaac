#pragma once

// Reading and writing helpers shared by the content records. Each field form of the records has
// one reader here; nested reads add their key to the error so a failure names where it happened
// ("reshared_status.author: \"name\" must be a text, not an integer").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/errors.hpp"
#include "platform/runtime/json.hpp"
#include "platform/runtime/json_reads.hpp"
#include "platform/runtime/json_writer.hpp"

namespace app::record_json {

using runtime::Json;
using Writer = runtime::json::ObjectWriter;

// A record reading failure with the path of keys from the record being read down to the value.
class ReadError : public runtime::TypeError {
 public:
  ReadError(std::string path, std::string detail)
      : runtime::TypeError(path + ": " + detail),
        path_(std::move(path)),
        detail_(std::move(detail)) {}
  const std::string& path() const { return path_; }
  const std::string& detail() const { return detail_; }

 private:
  std::string path_;
  std::string detail_;
};

// Rethrows a reading failure with `segment` ("author", "[3]") in front of its path.
[[noreturn]] void rethrowWithin(std::string_view segment, const runtime::TypeError& error);

// The path segment of a list element: "[3]".
std::string indexSegment(std::size_t index);

// Runs a nested read; its failure gets `segment` in front of its path.
template <class Read>
auto within(std::string_view segment, Read&& read) -> decltype(read()) {
  try {
    return read();
  } catch (const runtime::TypeError& error) {
    rethrowWithin(segment, error);
  }
}

// The record's JSON value, which must be an object.
const Json& object(const Json& json, std::string_view record);

// Field forms.
std::string text(const Json& object, std::string_view key);  // empty if absent
std::optional<std::string> optionalText(const Json& object, std::string_view key);
std::string requiredText(const Json& object, std::string_view key);
std::int64_t integer(const Json& object, std::string_view key, std::int64_t absent = 0);
std::optional<std::int64_t> optionalInteger(const Json& object, std::string_view key);
double real(const Json& object, std::string_view key);  // 0 if absent
bool flag(const Json& object, std::string_view key);    // false if absent
std::optional<bool> optionalFlag(const Json& object, std::string_view key);
// A list taken over without conversion.
Json requiredList(const Json& object, std::string_view key);

template <class Read>
auto optionalRecord(const Json& object, std::string_view key, Read&& read)
    -> std::optional<decltype(read(object))> {
  const Json* value = runtime::json::optionalObject(object, key);
  if (value == nullptr) return std::nullopt;
  return within(key, [&] { return read(*value); });
}

template <class Read>
auto requiredRecord(const Json& object, std::string_view key, Read&& read)
    -> decltype(read(object)) {
  const Json& value = runtime::json::requiredObject(object, key);
  return within(key, [&] { return read(value); });
}

template <class Read>
auto recordList(const Json& list, std::string_view key, Read&& read)
    -> std::vector<decltype(read(list))> {
  std::vector<decltype(read(list))> records;
  records.reserve(list.size());
  std::size_t index = 0;
  for (const Json& element : list) {
    within(key, [&] {
      return within(indexSegment(index), [&] {
        records.push_back(read(runtime::json::asObject(element, "element")));
        return 0;
      });
    });
    ++index;
  }
  return records;
}

template <class Read>
auto optionalRecordList(const Json& object, std::string_view key, Read&& read)
    -> std::optional<std::vector<decltype(read(object))>> {
  const Json* list = runtime::json::optionalList(object, key);
  if (list == nullptr) return std::nullopt;
  return recordList(*list, key, read);
}

template <class Read>
auto requiredRecordList(const Json& object, std::string_view key, Read&& read)
    -> std::vector<decltype(read(object))> {
  return recordList(runtime::json::requiredList(object, key), key, read);
}

// Writers: none as null, nested records by their own toJson.
template <class Record>
Json recordOrNull(const std::optional<Record>& record) {
  return record ? record->toJson() : Json(nullptr);
}

template <class Record>
Json recordList(const std::vector<Record>& records) {
  Json list = Json::array();
  auto& elements = *list.get_ptr<Json::array_t*>();
  elements.reserve(records.size());
  for (const auto& record : records) elements.push_back(record.toJson());
  return list;
}

template <class Record>
Json recordListOrNull(const std::optional<std::vector<Record>>& records) {
  return records ? recordList(*records) : Json(nullptr);
}

}  // namespace app::record_json
