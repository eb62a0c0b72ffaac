/*
 * Turns a timeline entry into what the widget shows and where a tap leads. NMBSelkaWidgetEntryView
 * wraps ContentView in the dialog container, redacts placeholders and attaches the link;
 * ContentView later picks the card from the family in its environment.
 */
#include "NMBSelkaWidgetExtension/movie/nmb_selka_widget_entry_view.hpp"

#include "NMBSelkaWidgetExtension/movie/accessory_rectangular_movie_view.hpp"
#include "NMBSelkaWidgetExtension/movie/large_movie_view.hpp"
#include "NMBSelkaWidgetExtension/movie/medium_movie_view.hpp"
#include "NMBSelkaWidgetExtension/util/url_appending_query_items.hpp"
#include "NMBSelkaWidgetExtension/views/nmb_container_view.hpp"
#include "platform/widgetkit/widget_family.hpp"

namespace selka::movie {

viewkit::AnyView ContentView::body(const viewkit::EnvironmentValues& environment) const {
  const auto family = environment.get<widgetkit::WidgetFamilyKey>();
  // The large card is also the fallback: it serves unlisted families, and the rectangular one on a
  // system below 16.
  if (family == widgetkit::WidgetFamily::systemMedium) return MediumMovieView(entry.movieModel);
  if (family == widgetkit::WidgetFamily::accessoryRectangular &&
      environment.operatingSystemVersion.isAtLeast(16)) {
    return AccessoryRectangularMovieView(entry.movieModel);
  }
  return LargeMovieView(entry.movieModel);
}

std::optional<foundation::URL> NMBSelkaWidgetEntryView::tapLink(const TodayMovie& movie) {
  std::optional<foundation::URL> base;
  // A grant dialog takes precedence, and the film's own link is then not consulted. An empty film
  // link counts as none.
  if (movie.grantDialog) {
    base = movie.grantDialog->uri;
  } else if (movie.subject.uri && !movie.subject.uri->empty()) {
    base = foundation::URL::URLWithString(*movie.subject.uri);
  }
  if (!base) return std::nullopt;
  return appendingQueryItems(*base, {"source=home_selka_widget"});
}

viewkit::AnyView NMBSelkaWidgetEntryView::body(const viewkit::EnvironmentValues&) const {
  const auto& movie = *entry.movieModel.movie;
  viewkit::AnyView view =
      NMBContainerView<ContentView>({.content = ContentView(entry), .dialog = movie.grantDialog});
  if (entry.isPlaceholder) view = view.redacted(viewkit::RedactionReasons::placeholder());
  return view.widgetURL(tapLink(movie));
}

}  // namespace selka::movie
