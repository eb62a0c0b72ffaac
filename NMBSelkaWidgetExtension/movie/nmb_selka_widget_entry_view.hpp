#pragma once

#include <optional>

#include "NMBSelkaWidgetExtension/movie/simple_entry.hpp"
#include "platform/foundation/url.hpp"
#include "platform/viewkit/view.hpp"

namespace selka::movie {

// The card of the widget's family: medium, lock-screen rectangle, or large for every other.
struct ContentView : viewkit::View<ContentView> {
  SimpleEntry entry;
  explicit ContentView(SimpleEntry e) : entry(std::move(e)) {}
  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

// The widget's view of an entry: the card in the grant-dialog container, redacted for the
// placeholder, with the tap link: the dialog's link, else the film's, with the widget named as
// the source.
struct NMBSelkaWidgetEntryView : viewkit::View<NMBSelkaWidgetEntryView> {
  SimpleEntry entry;
  explicit NMBSelkaWidgetEntryView(SimpleEntry e) : entry(std::move(e)) {}
  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;

  // None when there is no base link or the joined text is no URL.
  static std::optional<foundation::URL> tapLink(const TodayMovie& movie);
};

}  // namespace selka::movie
