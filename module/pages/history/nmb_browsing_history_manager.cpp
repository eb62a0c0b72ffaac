/*
 * Asks the host, over the main channel, for pages of browsing records and for deletions, and
 * groups loaded records under day headers. The three requests go through invoke, so a call that
 * cannot be sent reaches the caller as a failed future rather than an exception. Loading and
 * grouping are separate steps: getItems returns the bare page, and updateTimeItems then adds the
 * headers in place. Both updateTimeItems overloads share insertTimeItems and differ only in how a
 * record gets its label.
 */
#include "module/pages/history/nmb_browsing_history_manager.hpp"

#include <fmt/format.h>

#include <functional>
#include <utility>

#include "module/pages/history/browsable.hpp"
#include "module/pages/history/history_time.hpp"
#include "module/services/nmb_method_channel_manager.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/event_loop.hpp"
#include "platform/runtime/json.hpp"

namespace app {

namespace {

using LabelOf = std::function<std::string(const BasicContent&)>;

// Works in two passes, so labels are compared before any header shifts the array. Labels A, A, B
// with no previous row note headers at 0 and 2; inserting B's at 2 and then A's at 0 gives header
// A, A, A, header B, B. If previousLast is also labelled A, only B's header is added.
HistoryArray& insertTimeItems(const BasicContent* previousLast, HistoryArray& array,
                              const LabelOf& labelOf) {
  std::string previous = previousLast ? labelOf(*previousLast) : std::string();
  std::vector<std::pair<std::size_t, std::string>> headers;
  for (std::size_t i = 0; i < array.items.size(); ++i) {
    const auto& item = array.items[i];
    // A null entry leaves `previous` alone, so a run continues across it.
    if (!item) continue;
    std::string label = labelOf(*item);
    // An unlabelled record still becomes `previous`, so labels A, none, A produce two A headers.
    if (label != previous && !label.empty()) headers.emplace_back(i, label);
    previous = std::move(label);
  }
  // From the highest index down, so the lower ones stay valid.
  for (auto it = headers.rbegin(); it != headers.rend(); ++it) {
    runtime::debugPrint(fmt::format("insert time index={}, {}", it->first, it->second));
    array.items.insert(array.items.begin() + static_cast<std::ptrdiff_t>(it->first),
                       std::make_shared<HistoryTime>(it->second));
  }
  return array;
}

}  // namespace

NMBBrowsingHistoryManager::NMBBrowsingHistoryManager() : channel_(kMainChannelName) {}

runtime::Future<channels::Value> NMBBrowsingHistoryManager::invoke(
    const std::string& method, channels::Value arguments) const {
  try {
    return channel_.invokeMethod(method, std::move(arguments));
  } catch (...) {
    return runtime::Future<channels::Value>::error(std::current_exception());
  }
}

runtime::Future<HistoryArray> NMBBrowsingHistoryManager::getItems(std::int64_t start) const {
  return invoke("history.getItems", channels::Value::map({{"start", start}, {"count", kPageSize}}))
      .then([](const channels::Value& reply) {
        const runtime::Json object = runtime::json::decode(reply.asString());
        // Valid JSON can also be a list or a bare number, so the shape is checked before the page
        // is read from it.
        if (!object.is_object()) {
          throw runtime::TypeError(
              fmt::format("history page is {}, not an object", runtime::json::kindName(object)));
        }
        return HistoryArray::fromJson(object);
      });
}

runtime::Future<bool> NMBBrowsingHistoryManager::deleteItems(std::vector<std::string> ids,
                                                             std::vector<std::string> types) const {
  channels::ValueList idValues(ids.begin(), ids.end());
  channels::ValueList typeValues(types.begin(), types.end());
  return invoke("history.deleteItems",
                channels::Value::map({{"ids", channels::Value(std::move(idValues))},
                                      {"types", channels::Value(std::move(typeValues))}}))
      .then([](const channels::Value& reply) { return reply.asBool(); });
}

runtime::Future<bool> NMBBrowsingHistoryManager::deleteAll() const {
  return invoke("history.deleteAll").then([](const channels::Value& reply) {
    return reply.asBool();
  });
}

HistoryArray& NMBBrowsingHistoryManager::updateTimeItems(const BasicContent* previousLast,
                                                         HistoryArray& array) {
  return insertTimeItems(previousLast, array, [](const BasicContent& content) {
    return Browsable::getBrowsingDisplayTime(content);
  });
}

HistoryArray& NMBBrowsingHistoryManager::updateTimeItems(const BasicContent* previousLast,
                                                         HistoryArray& array,
                                                         const runtime::Clock& clock,
                                                         const runtime::TimeZone& zone) {
  // Capturing by reference is enough here: the labels are all computed before insertTimeItems
  // returns.
  return insertTimeItems(previousLast, array, [&](const BasicContent& content) {
    return Browsable::getBrowsingDisplayTime(content, clock, zone);
  });
}

}  // namespace app
