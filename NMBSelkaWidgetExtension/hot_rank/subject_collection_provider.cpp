/*
 * Supplies the hot-rank widget with timeline entries, either from a request through the shared API
 * session or from a sample payload in the bundle. Snapshot and timeline share one fetch helper
 * that folds any failure into an empty optional, and each decides for itself what stands in for
 * the missing entry. The callbacks capture what they need by value, because the reply may arrive
 * after the asking method has returned.
 */
#include "NMBSelkaWidgetExtension/hot_rank/subject_collection_provider.hpp"

#include <functional>
#include <optional>
#include <string>

#include "NMBSelkaWidgetExtension/hot_rank/subject_collection_request.hpp"
#include "NMBSelkaWidgetExtension/session/api_session.hpp"
#include "platform/foundation/bundle.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/event_loop.hpp"

namespace selka {
namespace {

runtime::Instant hotRankNow() { return runtime::EventLoop::current().now(); }

// Sends one hot-rank request; `done` gets the entry of the reply, or none on any failure.
void fetchHotRank(std::function<void(std::optional<SubjectCollectionEntry>)> done) {
  APISession::shared().session().send(
      SubjectCollectionRequest(),
      [done = std::move(done)](foundation::Result<NMBSubjectCollectionItemArray> result) {
        // The error goes no further than this: callers learn only that there is no entry.
        if (!result.ok()) {
          done(std::nullopt);
          return;
        }
        // Dated when the reply is handled, not when the request was sent.
        done(SubjectCollectionEntry{
            .date = hotRankNow(), .isPlaceholder = false, .collection = result.value()});
      });
}

}  // namespace

SubjectCollectionEntry sampleEntry() {
  const std::string name(kSubjectCollectionSampleResource);
  const auto path = foundation::Bundle::mainBundle()->pathForResource(name, "json");
  if (!path) throw runtime::StateError("the bundle has no resource " + name + ".json");
  const auto data = foundation::FileManager::defaultManager().contentsAtPath(*path);
  if (!data) throw runtime::StateError("cannot read the resource " + name + ".json");
  const std::string text(data->begin(), data->end());
  try {
    return SubjectCollectionEntry{.date = hotRankNow(),
                                  .isPlaceholder = true,
                                  .collection = NMBSubjectCollectionItemArray::fromJsonText(text)};
  } catch (const runtime::Error& e) {
    // Rethrown as StateError like the two checks above, so callers meet one error type for a bad
    // resource, with the decoder's message kept in the text.
    throw runtime::StateError("the resource " + name + ".json does not decode: " + e.toString());
  }
}

SubjectCollectionEntry SubjectCollectionProvider::placeholder(
    const widgetkit::TimelineProviderContext&) const {
  return sampleEntry();
}

void SubjectCollectionProvider::getSnapshot(
    const widgetkit::TimelineProviderContext&,
    widgetkit::Completion<SubjectCollectionEntry> completion) const {
  fetchHotRank([completion](std::optional<SubjectCollectionEntry> entry) {
    // The sample is read only when there is no entry; a successful fetch does not touch the
    // bundle.
    completion(entry ? *std::move(entry) : sampleEntry());
  });
}

void SubjectCollectionProvider::getTimeline(
    const widgetkit::TimelineProviderContext&,
    widgetkit::Completion<widgetkit::Timeline<SubjectCollectionEntry>> completion) const {
  // Taken when the system asks, before the request goes out.
  const auto reload = widgetkit::TimelineReloadPolicy::after(hotRankNow() + runtime::seconds(3600));
  // The reload time is carried in, not worked out on reply: asked at 10:00:00 and answered at
  // 10:00:20, the entry is dated 10:00:20 but the reload stays at 11:00:00.
  fetchHotRank([completion, reload](std::optional<SubjectCollectionEntry> entry) {
    widgetkit::Timeline<SubjectCollectionEntry> timeline;
    if (entry) timeline.entries.push_back(*std::move(entry));
    // Set with or without an entry, so an empty timeline is asked for again too.
    timeline.policy = reload;
    completion(std::move(timeline));
  });
}

}  // namespace selka
