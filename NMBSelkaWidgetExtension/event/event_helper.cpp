/*
 * Puts an event name at the head of a list in the app group's user defaults, building the new list
 * inside a single update callback.
 */
#include "NMBSelkaWidgetExtension/event/event_helper.hpp"

#include <string>

#include "NMBSelkaWidgetExtension/request/app_group.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/runtime/debug_print.hpp"

namespace selka {

void EventHelper::log(std::string_view event) {
  const auto suite = foundation::UserDefaults::initWithSuiteName(kAppGroupSuiteName);
  if (!suite) return;
  const bool stored = suite->updateObjectForKey(
      kWidgetEventListKey,
      [&](std::optional<foundation::PropertyValue> old)
          -> std::optional<foundation::PropertyValue> {
        foundation::PropertyValue::Array events{foundation::PropertyValue(std::string(event))};
        // Old entries are kept only if all of them are texts; a single one of another type drops
        // the whole old list. With b, a stored, logging c gives c, b, a.
        if (old && old->array()) {
          const auto& entries = *old->array();
          bool allTexts = true;
          for (const auto& entry : entries) allTexts = allTexts && entry.text() != nullptr;
          if (allTexts) events.insert(events.end(), entries.begin(), entries.end());
        }
        return foundation::PropertyValue(std::move(events));
      });
  if (!stored) runtime::debugPrint("widget event log: the event could not be stored");
}

}  // namespace selka
