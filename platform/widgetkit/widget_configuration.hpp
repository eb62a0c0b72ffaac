#pragma once
// A widget's configuration: its kind, the texts of the widget gallery, the families it offers,
// how the system places it (content margins, container background) and the provider and view
// that make its content. Modifiers answer a changed copy:
//
//   StaticConfiguration("Clock", ClockProvider(), [](const ClockEntry& e) { return ClockView(e); })
//       .configurationDisplayName("Clock")
//       .supportedFamilies({WidgetFamily::systemSmall})
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/ui/foundation/geometry.hpp"
#include "platform/viewkit/operating_system_version.hpp"
#include "platform/widgetkit/any_timeline_entry.hpp"
#include "platform/widgetkit/timeline_provider.hpp"

namespace widgetkit {

// The provider of a configuration, with its entries made into AnyTimelineEntry.
class ErasedTimelineProvider {
 public:
  virtual ~ErasedTimelineProvider() = default;
  virtual AnyTimelineEntry placeholder(const TimelineProviderContext& context) const = 0;
  virtual void getSnapshot(const TimelineProviderContext& context,
                           Completion<AnyTimelineEntry> completion) const = 0;
  virtual void getTimeline(const TimelineProviderContext& context,
                           Completion<AnyTimeline> completion) const = 0;
};

class WidgetConfiguration {
 public:
  WidgetConfiguration(std::string kind, std::shared_ptr<const ErasedTimelineProvider> provider);

  WidgetConfiguration configurationDisplayName(std::string name) const;
  WidgetConfiguration description(std::string text) const;
  WidgetConfiguration supportedFamilies(std::vector<WidgetFamily> families) const;
  // Lets the content reach the widget's edges (systems from 17 on; earlier ones have no margins).
  WidgetConfiguration contentMarginsDisabled() const;
  // Whether the system may drop the container background (systems from 17 on).
  WidgetConfiguration containerBackgroundRemovable(bool removable) const;

  const std::string& kind() const { return kind_; }
  const std::string& displayName() const { return displayName_; }
  const std::string& descriptionText() const { return description_; }
  const std::vector<WidgetFamily>& families() const { return families_; }
  bool supports(WidgetFamily family) const;
  bool areContentMarginsDisabled() const { return marginsDisabled_; }
  bool isContainerBackgroundRemovable() const { return backgroundRemovable_; }

  // The margins the system puts around the content on `os` (16 points on home-screen families
  // from 17 on, unless disabled; none on the lock screen and on earlier systems).
  ui::EdgeInsets contentMargins(WidgetFamily family,
                                const viewkit::OperatingSystemVersion& os) const;

  const ErasedTimelineProvider& provider() const { return *provider_; }

 private:
  std::string kind_;
  std::shared_ptr<const ErasedTimelineProvider> provider_;
  std::string displayName_;
  std::string description_;
  std::vector<WidgetFamily> families_;
  bool marginsDisabled_ = false;
  bool backgroundRemovable_ = true;
};

namespace detail {

template <class P, class Content>
class TypedProvider final : public ErasedTimelineProvider {
 public:
  using E = typename P::Entry;
  TypedProvider(std::string kind, std::shared_ptr<const P> provider, Content content)
      : kind_(std::move(kind)), provider_(std::move(provider)), content_(std::move(content)) {}

  AnyTimelineEntry placeholder(const TimelineProviderContext& context) const override {
    return wrap(provider_->placeholder(context));
  }
  void getSnapshot(const TimelineProviderContext& context,
                   Completion<AnyTimelineEntry> completion) const override {
    auto self = shared();
    provider_->getSnapshot(context,
                           Completion<E>("snapshot of " + kind_, [self, completion](E entry) {
                             completion(self->wrap(std::move(entry)));
                           }));
  }
  void getTimeline(const TimelineProviderContext& context,
                   Completion<AnyTimeline> completion) const override {
    auto self = shared();
    provider_->getTimeline(
        context, Completion<Timeline<E>>("timeline of " + kind_, [self, completion](Timeline<E> t) {
          AnyTimeline out{{}, t.policy};
          for (auto& e : t.entries) out.entries.push_back(self->wrap(std::move(e)));
          completion(std::move(out));
        }));
  }

  void setSelf(std::weak_ptr<const TypedProvider> self) { self_ = std::move(self); }

 private:
  std::shared_ptr<const TypedProvider> shared() const { return self_.lock(); }
  AnyTimelineEntry wrap(E entry) const {
    auto value = std::make_shared<const E>(std::move(entry));
    AnyTimelineEntry out;
    out.date = value->date;
    out.value = *value;
    out.view = [content = content_, value]() { return viewkit::AnyView(content(*value)); };
    return out;
  }

  std::string kind_;
  std::shared_ptr<const P> provider_;
  Content content_;
  std::weak_ptr<const TypedProvider> self_;
};

}  // namespace detail

// A configuration without user-editable options: `content` makes the view of each entry.
template <class P, class Content>
requires std::is_base_of_v<TimelineProvider<typename P::Entry>, P> WidgetConfiguration
StaticConfiguration(std::string kind, P provider, Content content) {
  using Box = detail::TypedProvider<P, Content>;
  auto box = std::make_shared<Box>(kind, std::make_shared<const P>(std::move(provider)),
                                   std::move(content));
  box->setSelf(box);
  return WidgetConfiguration(std::move(kind), std::move(box));
}

}  // namespace widgetkit
