#pragma once

#include <memory>
#include <string>
#include <vector>

#include "module/models/history_array.hpp"
#include "platform/channels/method_channel.hpp"
#include "platform/runtime/clock.hpp"
#include "platform/runtime/date_time.hpp"
#include "platform/runtime/future.hpp"

namespace app {

// The host's browsing history: pages of records, deleting chosen entries or all of them. Each
// history page owns one, with a channel object of its own on the main channel's name (it
// registers no handler).
class NMBBrowsingHistoryManager {
 public:
  static constexpr std::int64_t kPageSize = 20;

  NMBBrowsingHistoryManager();

  // "history.getItems" {"start", "count": 20}: the reply must be a text holding a JSON object,
  // read as a page of records. Fails on an error reply, any other reply, or a failing record.
  runtime::Future<HistoryArray> getItems(std::int64_t start) const;
  // "history.deleteItems" {"ids", "types"} (parallel lists): the host's boolean answer.
  runtime::Future<bool> deleteItems(std::vector<std::string> ids,
                                    std::vector<std::string> types) const;
  // "history.deleteAll": the host's boolean answer.
  runtime::Future<bool> deleteAll() const;

  // Puts a day header before the first record of every run of records with the same day label
  // (continuing from previousLast, the last row already shown, when given); a record with no
  // label gets none and ends the run. Changes `array` in place and returns it.
  static HistoryArray& updateTimeItems(const BasicContent* previousLast, HistoryArray& array);
  static HistoryArray& updateTimeItems(const BasicContent* previousLast, HistoryArray& array,
                                       const runtime::Clock& clock, const runtime::TimeZone& zone);

  const channels::MethodChannel& channel() const { return channel_; }

 private:
  // Never throws: a call that cannot be sent answers a failed future.
  runtime::Future<channels::Value> invoke(const std::string& method,
                                          channels::Value arguments = {}) const;

  channels::MethodChannel channel_;
};

}  // namespace app
