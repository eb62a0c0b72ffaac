/*
 * Feeds the hitmap widget with entries, from the network or from the sample in the bundle.
 * getSnapshot() and getTimeline() both go through fetchEntry(), which reduces the reply to an
 * entry or none; they differ in what none becomes, the sample or an empty timeline. placeholder()
 * has to return at once, so it uses the sample without a fetch.
 */
#include "NMBSelkaWidgetExtension/hitmap/subject_hitmap_provider.hpp"

#include <string>

#include "NMBSelkaWidgetExtension/hitmap/subject_hitmap_request.hpp"
#include "NMBSelkaWidgetExtension/session/api_session.hpp"
#include "platform/foundation/bundle.hpp"
#include "platform/foundation/calendar.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/event_loop.hpp"

namespace selka {
namespace {

runtime::Instant now() { return runtime::EventLoop::current().now(); }

}  // namespace

SubjectHitmapEntry SubjectHitmapProvider::sampleEntry() {
  const auto path = foundation::Bundle::mainBundle()->pathForResource("hitmap", "json");
  if (!path) throw runtime::StateError("the extension's bundle has no hitmap.json");
  const auto bytes = foundation::FileManager::defaultManager().contentsAtPath(*path);
  if (!bytes) throw runtime::StateError("the extension's hitmap.json cannot be read");
  try {
    // Only decoding is inside the try: the two errors above already say what is wrong and pass
    // through unwrapped.
    auto result = SubjectHitmapResult::fromJson(runtime::json::decode(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())));
    return {.date = now(), .isPlaceholder = true, .result = std::move(result)};
  } catch (const runtime::Error& e) {
    throw runtime::StateError("the extension's hitmap.json does not decode: " + e.toString());
  }
}

void SubjectHitmapProvider::fetchEntry(
    std::function<void(std::optional<SubjectHitmapEntry>)> completion) {
  auto& session = APISession::shared().session();
  // Must come before send(), or it would cancel the new request as well.
  session.cancelRequests<SubjectHitmapRequest>();
  session.send(SubjectHitmapRequest(), [completion = std::move(completion)](
                                           foundation::Result<SubjectHitmapResult> reply) {
    // Calling an empty std::function would throw std::bad_function_call, so a missing completion
    // ends here.
    if (!completion) return;
    if (!reply.ok()) {
      completion(std::nullopt);
      return;
    }
    completion(SubjectHitmapEntry{.date = now(), .isPlaceholder = false, .result = reply.value()});
  });
}

runtime::Instant SubjectHitmapProvider::reloadDate(runtime::Instant from) {
  return foundation::Calendar::current()
      .dateByAdding(foundation::Calendar::Component::hour, 1, from)
      .value_or(from + runtime::seconds(3600));
}

SubjectHitmapEntry SubjectHitmapProvider::placeholder(
    const widgetkit::TimelineProviderContext&) const {
  return sampleEntry();
}

void SubjectHitmapProvider::getSnapshot(
    const widgetkit::TimelineProviderContext&,
    widgetkit::Completion<SubjectHitmapEntry> completion) const {
  fetchEntry([completion](std::optional<SubjectHitmapEntry> entry) {
    if (entry) {
      completion(std::move(*entry));
      return;
    }
    // The sample is read only once the fetch has failed, and its entry has isPlaceholder set.
    completion(sampleEntry());
  });
}

void SubjectHitmapProvider::getTimeline(
    const widgetkit::TimelineProviderContext&,
    widgetkit::Completion<widgetkit::Timeline<SubjectHitmapEntry>> completion) const {
  // Taken before the fetch, so the hour runs from the request: asked at 10:00 and answered at
  // 10:01, the entry is dated 10:01 and the reload stays at 11:00.
  const auto reload = reloadDate(now());
  fetchEntry([completion, reload](std::optional<SubjectHitmapEntry> entry) {
    widgetkit::Timeline<SubjectHitmapEntry> timeline;
    if (entry) timeline.entries.push_back(std::move(*entry));
    // A failed fetch still completes: nothing to show, and another try in an hour.
    timeline.policy = widgetkit::TimelineReloadPolicy::after(reload);
    completion(std::move(timeline));
  });
}

}  // namespace selka
