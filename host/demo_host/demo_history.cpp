/*
 * Answers a test host's history calls from a JSON list held in memory. A recorded reply is reduced
 * to its "items" list, and install binds the handlers to one shared DemoHistory, so a deletion
 * shows in the next page read. Relative days such as "today-1" stay as written in the list and
 * become dates only in the entries sent out, which needs a current event loop for its clock.
 * Arguments of the wrong kind read as zero or as empty text.
 */
#include "host/demo_host/demo_history.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <limits>

#include "platform/channels/json_value.hpp"
#include "platform/runtime/date_time.hpp"
#include "platform/runtime/event_loop.hpp"
#include "platform/runtime/reg_exp.hpp"

namespace host {

using channels::Value;

namespace {

std::int64_t intArgument(const Value& arguments, const char* key) {
  if (!arguments.isMap()) return 0;
  const Value& v = arguments[key];
  return v.isInt() ? v.asInt() : 0;
}

std::vector<std::string> textList(const Value& arguments, const char* key) {
  std::vector<std::string> out;
  if (!arguments.isMap() || !arguments[key].isList()) return out;
  // An item that is not text still takes a place, because ids and types are paired by position.
  for (const Value& v : arguments[key].asList()) out.push_back(v.isString() ? v.asString() : "");
  return out;
}

std::string textField(const runtime::Json& entry, const char* key) {
  if (!entry.is_object() || !entry.contains(key) || !entry[key].is_string()) return "";
  return entry[key].get<std::string>();
}

}  // namespace

std::optional<DemoHistory> DemoHistory::fromReply(const Value& reply) {
  if (!reply.isString() && !reply.isMap()) return std::nullopt;
  // Text is wrapped as a JSON string, which the other overload then decodes; a map is converted
  // directly.
  return fromReply(reply.isString() ? runtime::Json(reply.asString())
                                    : channels::valueToJson(reply));
}

std::optional<DemoHistory> DemoHistory::fromReply(runtime::Json reply) {
  if (reply.is_string()) {
    try {
      reply = runtime::json::decode(reply.get<std::string>());
    } catch (...) {
      return std::nullopt;
    }
  }
  if (!reply.is_object() || !reply.contains("items") || !reply["items"].is_array()) {
    return std::nullopt;
  }
  // The reply's other fields are dropped; getItems works out start, count and total itself.
  return DemoHistory(std::move(reply["items"]));
}

// Each handler holds its own shared pointer, so the history lives as long as any of them.
void DemoHistory::install(TestHost& host, std::shared_ptr<DemoHistory> history,
                          Value deleteItemsAnswer, Value deleteAllAnswer) {
  host.respond("history.getItems", [history](const channels::MethodCall& call) {
    return history->getItems(call.arguments);
  });
  host.respond("history.deleteItems",
               [history, deleteItemsAnswer](const channels::MethodCall& call) {
                 // Only an answer of true changes the list; false or a value of another kind is
                 // sent back with the entries untouched.
                 if (deleteItemsAnswer.isBool() && deleteItemsAnswer.asBool())
                   history->deleteItems(call.arguments);
                 return HostReply::success(deleteItemsAnswer);
               });
  host.respond("history.deleteAll", [history, deleteAllAnswer](const channels::MethodCall&) {
    if (deleteAllAnswer.isBool() && deleteAllAnswer.asBool()) history->deleteAll();
    return HostReply::success(deleteAllAnswer);
  });
}

HostReply DemoHistory::getItems(const Value& arguments) const {
  const auto size = static_cast<std::int64_t>(entries_.size());
  const std::int64_t start = std::clamp<std::int64_t>(intArgument(arguments, "start"), 0, size);
  // Start is clamped first, so the upper bound here cannot be negative. With 5 entries, start 3
  // and count 10 give entries 3 and 4 and a reported count of 2; start 9 becomes 5 and gives an
  // empty page.
  const std::int64_t count =
      std::clamp<std::int64_t>(intArgument(arguments, "count"), 0, size - start);
  runtime::Json items = runtime::Json::array();
  for (std::int64_t i = start; i < start + count; ++i) {
    // A copy, so the stored entry keeps its relative day and is resolved afresh on each call.
    runtime::Json entry = entries_[static_cast<std::size_t>(i)];
    if (entry.is_object() && entry.contains("browsing_time") &&
        entry["browsing_time"].is_string()) {
      entry["browsing_time"] = resolveDay(entry["browsing_time"].get<std::string>());
    }
    items.push_back(std::move(entry));
  }
  runtime::Json page = runtime::Json::object();
  page["start"] = start;
  page["count"] = count;
  page["total"] = size;
  page["items"] = std::move(items);
  return HostReply::success(Value(runtime::json::encode(page)));
}

void DemoHistory::deleteItems(const Value& arguments) {
  const auto ids = textList(arguments, "ids");
  const auto types = textList(arguments, "types");
  runtime::Json kept = runtime::Json::array();
  for (const auto& entry : entries_) {
    bool named = false;
    // Id and type must match at the same position; whatever the longer list has beyond the shorter
    // is ignored.
    for (std::size_t i = 0; i < ids.size() && i < types.size(); ++i) {
      if (ids[i] == textField(entry, "id") && types[i] == textField(entry, "type")) named = true;
    }
    if (!named) kept.push_back(entry);
  }
  entries_ = std::move(kept);
}

// Takes "today", an optional number of days back and an optional tail that starts with a space;
// other text is returned unchanged. On the 10th, "today-2 08:30" becomes the date of the 8th
// followed by " 08:30".
std::string DemoHistory::resolveDay(const std::string& text) {
  static const runtime::RegExp pattern(R"(^today(?:-(\d{1,4}))?( .*)?$)");
  const auto match = pattern.firstMatch(text);
  if (!match) return text;
  const std::string back = match->group(1).value_or("");
  // The pattern allows at most four digits, so the conversion cannot overflow.
  const int daysBack = back.empty() ? 0 : std::stoi(back);
  const runtime::Instant now = runtime::EventLoop::current().clock().now();
  const auto zone = runtime::TimeZone::local();
  // The offset is added before rounding down, so the day changes at local midnight: 23:30 UTC at
  // three hours ahead is already the next day.
  const auto local = now + zone->offsetAt(now);
  const auto day = std::chrono::floor<std::chrono::days>(local) - std::chrono::days(daysBack);
  const std::chrono::year_month_day date(day);
  return fmt::format("{:04}-{:02}-{:02}{}", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                     match->group(2).value_or(""));
}

}  // namespace host
