#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/test_host/test_host.hpp"
#include "platform/runtime/json.hpp"

namespace host {

// The browsing history the host application keeps, for the demo: a list of entries served a
// page at a time to "history.getItems" {"start", "count"} (as the JSON text of {"start",
// "count", "total", "items"}), with entries removed by "history.deleteItems" {"ids", "types"}
// and "history.deleteAll" when their scripted answer is true.
//
// A browsing time that starts with "today" or "today-N" ("today 09:30:00", "today-2 21:00:00")
// is the wall time on that day of the demo's clock in the local zone, so the demo always has
// entries of today and of earlier days.
class DemoHistory {
 public:
  explicit DemoHistory(runtime::Json entries) : entries_(std::move(entries)) {}

  // The whole history from the fixture answer of "history.getItems": an object with "items"
  // (or the JSON text of one). None for any other answer, which then stays a fixed answer.
  static std::optional<DemoHistory> fromReply(const channels::Value& reply);
  // The same from the answer as the fixture file reads, not first made a channel value.
  static std::optional<DemoHistory> fromReply(runtime::Json reply);

  // Answers the three history methods on `host` (deletes answer `deleteItemsAnswer` and
  // `deleteAllAnswer`, and remove entries only when that answer is true).
  static void install(TestHost& host, std::shared_ptr<DemoHistory> history,
                      channels::Value deleteItemsAnswer, channels::Value deleteAllAnswer);

  HostReply getItems(const channels::Value& arguments) const;
  // Removes the entries whose id and type are both named at the same position.
  void deleteItems(const channels::Value& arguments);
  void deleteAll() { entries_ = runtime::Json::array(); }
  std::size_t size() const { return entries_.size(); }

  // "today-N HH:MM:SS" as "YYYY-MM-DD HH:MM:SS" of the local zone; other texts unchanged.
  static std::string resolveDay(const std::string& text);

 private:
  runtime::Json entries_;
};

}  // namespace host
