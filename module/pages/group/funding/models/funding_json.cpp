/*
 * Reads lists of texts out of JSON objects; the required and the optional form differ in how they
 * fetch the list and share one loop for its elements.
 */
#include "module/pages/group/funding/models/funding_json.hpp"

#include "module/models/record_json.hpp"

namespace app::funding_json {
namespace {

namespace rj = record_json;

std::vector<std::string> fundingTexts(const runtime::Json& list, std::string_view key) {
  std::vector<std::string> out;
  out.reserve(list.size());
  std::size_t index = 0;
  for (const runtime::Json& element : list) {
    // The key is the outer step and the index the inner one: the third text of "users_icon" is
    // read within "users_icon" and then indexSegment(2). The returned 0 is a dummy that isn't
    // used.
    rj::within(key, [&] {
      return rj::within(rj::indexSegment(index), [&] {
        out.push_back(runtime::json::asText(element, "element"));
        return 0;
      });
    });
    ++index;
  }
  return out;
}

}  // namespace

std::vector<std::string> requiredTextList(const runtime::Json& object, std::string_view key) {
  return fundingTexts(runtime::json::requiredList(object, key), key);
}

std::optional<std::vector<std::string>> optionalTextList(const runtime::Json& object,
                                                         std::string_view key) {
  const runtime::Json* list = runtime::json::optionalList(object, key);
  // Checked before the list is dereferenced. An empty list is not none: it gives an empty vector.
  if (list == nullptr) return std::nullopt;
  return fundingTexts(*list, key);
}

}  // namespace app::funding_json
