/*
 * Handles the hot-rank reply in two steps: a parser thins out the entry list while reading the
 * text, then response turns the remaining JSON into the payload struct. The parser may drop an
 * entry only after it has decoded, because response can no longer see what was dropped.
 */
#include "NMBSelkaWidgetExtension/hot_rank/subject_collection_request.hpp"

#include "platform/foundation/data_parser.hpp"
#include "platform/foundation/session_task_error.hpp"
#include "platform/runtime/errors.hpp"

namespace selka {
namespace {

class DrawnEntriesParser final : public foundation::DataParser {
 public:
  std::string contentType() const override { return "application/json"; }
  runtime::Json parse(std::string_view data) const override {
    // An empty body is no JSON text, so it is passed on as an empty object for response to judge.
    if (data.empty()) return runtime::Json::object();
    return runtime::json::decodeFilteringList(data, "subject_collection_items",
                                              [](const runtime::Json& entry, std::size_t index) {
                                                // Indexes 0 to 4 are kept without a check, as
                                                // response decodes them anyway; index 5 is the first
                                                // one tested here.
                                                if (index < kMostEntriesDrawn) return true;
                                                try {
                                                  (void)NMBSubjectItem::fromJson(entry);
                                                  return false;
                                                } catch (const runtime::Error&) {
                                                  return true;
                                                }
                                              });
  }
};

}  // namespace

std::shared_ptr<const foundation::DataParser> SubjectCollectionRequest::dataParser() const {
  // The parser has no state, so one instance, built on first use, serves all requests.
  static const auto parser = std::make_shared<const DrawnEntriesParser>();
  return parser;
}

NMBSubjectCollectionItemArray SubjectCollectionRequest::response(
    const runtime::Json& object, const foundation::URLResponse&) const {
  try {
    return NMBSubjectCollectionItemArray::fromJson(object);
  } catch (const runtime::Error&) {
    // The decoder's own message is dropped: the failure names what came instead.
    throw foundation::SessionTaskError::unexpectedObject(
        "a hot-rank payload, not " + std::string(runtime::json::kindName(object)) +
        " of that shape");
  }
}

}  // namespace selka
