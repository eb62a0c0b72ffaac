/*
 * Puts the hot-rank widget together: its configuration, the view of one timeline entry and the
 * link a tap opens. The configuration pairs the provider with a closure that builds an entry view
 * from each entry it is given. That view wraps the face in the grant-dialog container, then adds
 * redaction and the link. The face itself is chosen only when its body runs with an environment,
 * so the same entry view works for all supported families.
 */
#include "NMBSelkaWidgetExtension/hot_rank/subject_collection_widget.hpp"

#include <vector>

#include "NMBSelkaWidgetExtension/hot_rank/collection_accessory_rectangular_view.hpp"
#include "NMBSelkaWidgetExtension/hot_rank/collection_large_view.hpp"
#include "NMBSelkaWidgetExtension/hot_rank/collection_medium_view.hpp"
#include "NMBSelkaWidgetExtension/hot_rank/collection_small_view.hpp"
#include "NMBSelkaWidgetExtension/hot_rank/subject_collection_provider.hpp"
#include "NMBSelkaWidgetExtension/hot_rank/subject_item_parts.hpp"
#include "NMBSelkaWidgetExtension/views/nmb_container_view.hpp"
#include "NMBSelkaWidgetExtension/views/widget_configuration_margins.hpp"
#include "platform/widgetkit/widget_configuration.hpp"
#include "platform/widgetkit/widget_family.hpp"

namespace selka {
namespace {

using widgetkit::WidgetFamily;

namespace hot_rank_content {

// The face of the environment's family; families without one of their own get the small face.
struct ContentView : viewkit::View<ContentView> {
  // Held by shared pointer so that body can hand the payload to whichever face it picks without
  // copying the entry list each time it runs.
  std::shared_ptr<const NMBSubjectCollectionItemArray> collection;

  explicit ContentView(NMBSubjectCollectionItemArray c)
      : collection(std::make_shared<const NMBSubjectCollectionItemArray>(std::move(c))) {}

  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const {
    switch (environment.get<widgetkit::WidgetFamilyKey>()) {
      case WidgetFamily::systemMedium:
        return CollectionMediumView(collection);
      case WidgetFamily::systemLarge:
        return CollectionLargeView(collection);
      case WidgetFamily::accessoryRectangular:
        return CollectionAccessoryRectangularView(collection);
      // systemSmall has no case of its own and lands here as well.
      default:
        return CollectionSmallView(collection);
    }
  }
};

}  // namespace hot_rank_content
}  // namespace

widgetkit::WidgetConfiguration SubjectCollectionWidget::body(
    const viewkit::OperatingSystemVersion& os) const {
  std::vector<WidgetFamily> families{WidgetFamily::systemSmall, WidgetFamily::systemMedium,
                                     WidgetFamily::systemLarge};
  // The lock screen family does not exist before iOS 16, so it is offered only from there on:
  // version 15 gets three families, version 16 gets four.
  if (os.isAtLeast(16)) families.push_back(WidgetFamily::accessoryRectangular);
  return disableContentMarginsIfAvailable(
      widgetkit::StaticConfiguration(kind_, SubjectCollectionProvider(),
                                     [](const SubjectCollectionEntry& entry) {
                                       return SubjectCollectionWidgetEntryView(entry);
                                     })
          .configurationDisplayName("实时热门书影音")
          .description("根据图书、影视、音乐的实时热度与关注度，得出的综合排名")
          .supportedFamilies(std::move(families)));
}

std::optional<foundation::URL> subjectCollectionWidgetURL(
    const NMBSubjectCollectionItemArray& collection) {
  // The dialog's link takes precedence over the list's. This matches rowLink, which gives the rows
  // no links of their own while a dialog is present, leaving this one for the whole widget.
  const auto& link =
      collection.grantDialog ? collection.grantDialog->uri : collection.subjectCollection.uri;
  // A link that cannot take the query item gives the widget no tap link: a tap opens the app.
  return subject_item_parts::sourceLink(link);
}

viewkit::AnyView SubjectCollectionWidgetEntryView::body(const viewkit::EnvironmentValues&) const {
  viewkit::AnyView view = NMBContainerView<hot_rank_content::ContentView>(
      {.content = hot_rank_content::ContentView(entry.collection),
       .dialog = entry.collection.grantDialog});
  // Both branches set the state outright, so a real entry is marked unredacted rather than merely
  // left alone.
  view = entry.isPlaceholder ? view.redacted(viewkit::RedactionReasons::placeholder())
                             : view.unredacted();
  // Applied last, to the finished view, so the link belongs to the container with its content and
  // not to the face alone.
  return view.widgetURL(subjectCollectionWidgetURL(entry.collection));
}

}  // namespace selka
