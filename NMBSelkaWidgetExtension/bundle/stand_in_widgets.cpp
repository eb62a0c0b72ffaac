/*
 * Builds widget configurations from a small record of details, with one provider type and one view
 * type behind them. The provider sends a GET to the widget's API path, keeps the reply's grant
 * dialog and wraps it in a dated entry; the view draws a card from that entry inside the dialog
 * container. The widgets' body methods only fill in the record and pass it to
 * standInConfiguration. Fetch results arrive through callbacks that capture copies, so none of
 * them refers back to the provider.
 */
#include "NMBSelkaWidgetExtension/bundle/stand_in_widgets.hpp"

#include <functional>
#include <limits>
#include <memory>

#include "NMBSelkaWidgetExtension/request/nmb_extension_request.hpp"
#include "NMBSelkaWidgetExtension/session/api_session.hpp"
#include "NMBSelkaWidgetExtension/views/nmb_container_view.hpp"
#include "NMBSelkaWidgetExtension/views/widget_configuration_margins.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/event_loop.hpp"
#include "platform/viewkit/gradient.hpp"
#include "platform/viewkit/stacks.hpp"
#include "platform/viewkit/text.hpp"

namespace selka {
namespace {

using widgetkit::WidgetFamily;

// GET of a widget's API path; the reply's grant dialog is all a stand-in keeps of it. A reply
// that is not an object, or whose dialog is malformed, fails like the real payload would.
class StandInPayloadRequest final : public NMBExtensionRequest<std::optional<NMBGrantDialog>> {
 public:
  explicit StandInPayloadRequest(std::string path) : path_(std::move(path)) {}
  foundation::HTTPMethod method() const override { return foundation::HTTPMethod::get; }
  std::string path() const override { return path_; }
  std::optional<NMBGrantDialog> response(const runtime::Json& object,
                                         const foundation::URLResponse&) const override {
    // The dialog is looked up by key, so a list such as [] is refused here and reaches load as a
    // failed result, not as an entry without a dialog.
    if (!object.is_object()) throw runtime::FormatException("the payload is not an object");
    return NMBGrantDialog::optionalFromJson(object);
  }

 private:
  std::string path_;
};

// getSnapshot and getTimeline both go through load and differ in how they take a failure: the
// snapshot falls back to the placeholder, the timeline stays without entries but keeps its reload
// policy.
class StandInProvider final : public widgetkit::TimelineProvider<StandInEntry> {
 public:
  StandInProvider(std::string apiPath, StandInDetails::Reload reload)
      : apiPath_(std::move(apiPath)), reload_(reload) {}

  StandInEntry placeholder(const widgetkit::TimelineProviderContext&) const override {
    return {.date = now(), .dialog = std::nullopt, .isPlaceholder = true};
  }

  void getSnapshot(const widgetkit::TimelineProviderContext& context,
                   widgetkit::Completion<StandInEntry> completion) const override {
    // Built before the fetch, as the callback holds no pointer to the provider. It is marked
    // isPlaceholder, so a failed snapshot is drawn redacted.
    auto fallback = placeholder(context);
    load([completion, fallback](std::optional<StandInEntry> entry) {
      completion(entry ? *entry : fallback);
    });
  }

  void getTimeline(
      const widgetkit::TimelineProviderContext&,
      widgetkit::Completion<widgetkit::Timeline<StandInEntry>> completion) const override {
    const auto start = now();
    // The wait counts from the request and not from the reply: an hourly widget that asks at 10:00
    // and is answered at 10:01 reloads after 11:00.
    const auto policy = reloadPolicy(start);
    load([completion, policy](std::optional<StandInEntry> entry) {
      widgetkit::Timeline<StandInEntry> timeline;
      // A failed load leaves the list empty, and the policy set below still brings the next
      // attempt unless it is never().
      if (entry) timeline.entries.push_back(*entry);
      timeline.policy = policy;
      completion(std::move(timeline));
    });
  }

 private:
  static runtime::Instant now() { return runtime::EventLoop::current().now(); }

  widgetkit::TimelineReloadPolicy reloadPolicy(runtime::Instant start) const {
    switch (reload_) {
      case StandInDetails::Reload::hourly:
        return widgetkit::TimelineReloadPolicy::after(start + runtime::seconds(3600));
      case StandInDetails::Reload::everyTwoHours:
        return widgetkit::TimelineReloadPolicy::after(start + runtime::seconds(7200));
      case StandInDetails::Reload::never:
        break;
    }
    return widgetkit::TimelineReloadPolicy::never();
  }

  // One entry from the widget's payload, or none when the fetch or the payload fails.
  void load(std::function<void(std::optional<StandInEntry>)> done) const {
    const auto start = now();
    // With no path there is nothing to fetch, so done runs before load returns, with an entry that
    // has no dialog. Callers must not count on the callback coming later.
    if (apiPath_.empty()) {
      done(StandInEntry{.date = start});
      return;
    }
    APISession::shared().session().send(
        StandInPayloadRequest(apiPath_),
        [done, start](foundation::Result<std::optional<NMBGrantDialog>> result) {
          // A lost connection, an error status and a payload that response() rejects all end here
          // in the same way, as no entry.
          if (!result.ok()) {
            done(std::nullopt);
            return;
          }
          done(StandInEntry{.date = start, .dialog = result.value()});
        });
  }

  std::string apiPath_;
  StandInDetails::Reload reload_;
};

// The stand-in's own content: the widget's name on a tinted card that fills the widget.
struct StandInContentView : viewkit::View<StandInContentView> {
  std::string displayName;
  std::string kind;

  StandInContentView(std::string name, std::string k)
      : displayName(std::move(name)), kind(std::move(k)) {}

  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const {
    using namespace viewkit;
    const bool lockScreen =
        widgetkit::isAccessoryFamily(environment.get<widgetkit::WidgetFamilyKey>());
    AnyView texts =
        VStack(
            HorizontalAlignment::leading, 4,
            ViewList{
                Text(displayName).font(Font::system(lockScreen ? 13 : 17, Font::Weight::semibold)),
                Text(kind).font(Font::system(lockScreen ? 10 : 12)).opacity(0.7)})
            .lineLimit(1);
    constexpr double kFill = std::numeric_limits<double>::infinity();
    // Accessory families return before the gradient is added: the lock screen tints pixels by
    // their coverage, so a filled card would show as a solid block.
    if (lockScreen) {
      return texts.frame(
          {.maxWidth = kFill, .maxHeight = kFill, .alignment = Alignment::leading()});
    }
    // A tinted card, so a blur over it shows.
    return texts.foregroundColor(ui::Color(0xFFFFFFFF))
        .padding(16)
        .frame({.maxWidth = kFill, .maxHeight = kFill, .alignment = Alignment::bottomLeading()})
        .background(LinearGradient({ui::Color(0xFF3C8D6B), ui::Color(0xFF1B3A4B)},
                                   UnitPoint::topLeading(), UnitPoint::bottomTrailing()));
  }
};

// The entry view: the card in the grant-dialog container, redacted as a placeholder, and a tap
// that opens the dialog's link when there is a dialog.
struct StandInEntryView : viewkit::View<StandInEntryView> {
  StandInEntryView(StandInEntry e, std::string name, std::string k)
      : entry(std::move(e)), displayName(std::move(name)), kind(std::move(k)) {}
  StandInEntry entry;
  std::string displayName;
  std::string kind;

  viewkit::AnyView body(const viewkit::EnvironmentValues&) const {
    viewkit::AnyView view = NMBContainerView<StandInContentView>(
        {.content = StandInContentView(displayName, kind), .dialog = entry.dialog});
    if (entry.isPlaceholder) view = view.redacted(viewkit::RedactionReasons::placeholder());
    std::optional<foundation::URL> link;
    // Without a dialog the link stays nullopt, so the card itself names no address for a tap.
    if (entry.dialog) link = entry.dialog->uri;
    return view.widgetURL(link);
  }
};

// Appends to its own copy, so the accessory family comes last: on 16, medium and large become
// medium, large, accessoryRectangular.
std::vector<WidgetFamily> withLockScreenFrom16(std::vector<WidgetFamily> families,
                                               const viewkit::OperatingSystemVersion& os) {
  if (os.isAtLeast(16)) families.push_back(WidgetFamily::accessoryRectangular);
  return families;
}

}  // namespace

widgetkit::WidgetConfiguration standInConfiguration(StandInDetails details) {
  // The view closure copies the kind and the name because the returned configuration outlives the
  // details parameter.
  auto configuration =
      widgetkit::StaticConfiguration(
          details.kind, StandInProvider(details.apiPath, details.reload),
          [name = details.displayName, kind = details.kind](const StandInEntry& entry) {
            return StandInEntryView(entry, name, kind);
          })
          .configurationDisplayName(details.displayName)
          .description(details.description)
          .supportedFamilies(details.families);
  return details.disablesContentMargins ? disableContentMarginsIfAvailable(configuration)
                                        : configuration;
}

widgetkit::WidgetConfiguration NMBSelkaWidget::body(
    const viewkit::OperatingSystemVersion& os) const {
  // This path has no leading slash, unlike the hot-rank one; the request still goes to
  // /api/v2/calendar/today.
  return standInConfiguration({
      .kind = kind_,
      .displayName = "电影日历",
      .description = "每日电影推荐",
      .families = withLockScreenFrom16({WidgetFamily::systemMedium, WidgetFamily::systemLarge}, os),
      .apiPath = "api/v2/calendar/today",
      .reload = StandInDetails::Reload::everyTwoHours,
  });
}

widgetkit::WidgetConfiguration SubjectCollectionWidget::body(
    const viewkit::OperatingSystemVersion& os) const {
  // The reload is left out, so the hourly default of StandInDetails applies: 3600 seconds after
  // the request.
  return standInConfiguration({
      .kind = kind_,
      .displayName = "实时热门书影音",
      .description = "根据图书、影视、音乐的实时热度与关注度，得出的综合排名",
      .families = withLockScreenFrom16(
          {WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge}, os),
      .apiPath = "/api/v2/widget/subject_realtime_hot_rank",
  });
}

}  // namespace selka
