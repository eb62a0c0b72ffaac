/*
 * Trims a hitmap reply while it is being parsed, then decodes what is left. ShownDaysParser moves
 * valid days out of the list into a short queue and puts the queue back as "data"; response()
 * turns that object into a SubjectHitmapResult.
 */
#include "NMBSelkaWidgetExtension/hitmap/subject_hitmap_request.hpp"

#include <deque>
#include <iterator>

#include "platform/foundation/data_parser.hpp"
#include "platform/foundation/session_task_error.hpp"
#include "platform/runtime/errors.hpp"

namespace selka {
namespace {

class ShownDaysParser final : public foundation::DataParser {
 public:
  std::string contentType() const override { return "application/json"; }
  runtime::Json parse(std::string_view data) const override {
    // An empty body counts as {}, which reads as a result with no fields set.
    if (data.empty()) return runtime::Json::object();
    std::deque<runtime::Json> shown;  // the last days read
    bool undecodable = false;
    auto root = runtime::json::decodeFilteringList(
        data, "data", [&](const runtime::Json& day, std::size_t index) {
          // A key given twice: its last list is the one read.
          if (index == 0) {
            shown.clear();
            undecodable = false;
          }
          try {
            (void)SubjectHitmapResult::dayFromJson(day);
          } catch (const runtime::Error&) {
            undecodable = true;
            return true;
          }
          shown.push_back(day);
          // Of 40 days, the first 7 are dropped and the last 33 stay, in their order.
          if (shown.size() > SubjectHitmapResult::kShownDays) shown.pop_front();
          return false;
        });
    // With a bad day the root goes on as it is, for SubjectHitmapResult::fromJson to reject.
    if (undecodable || !root.is_object()) return root;
    const auto days = root.find("data");
    if (days != root.end() && days->is_array()) {
      *days = runtime::Json::array_t(std::make_move_iterator(shown.begin()),
                                     std::make_move_iterator(shown.end()));
    }
    return root;
  }
};

}  // namespace

std::shared_ptr<const foundation::DataParser> SubjectHitmapRequest::dataParser() const {
  // The parser has no fields and keeps its state in parse(), so one instance can serve all
  // requests.
  static const auto parser = std::make_shared<const ShownDaysParser>();
  return parser;
}

SubjectHitmapResult SubjectHitmapRequest::response(const runtime::Json& object,
                                                   const foundation::URLResponse&) const {
  try {
    return SubjectHitmapResult::fromJson(object);
  } catch (const runtime::Error&) {
    // The error carries the parsed value; the cause is dropped.
    throw foundation::SessionTaskError::unexpectedObject(object.dump());
  }
}

}  // namespace selka
