#pragma once
// The system's side of asking a provider: a snapshot or a timeline as a future that fails with
// ProviderTimeout when the provider has not answered within the time-out (on the event loop's
// clock), so a provider that never completes is reported instead of waited on.
#include <string>

#include "platform/runtime/errors.hpp"
#include "platform/runtime/future.hpp"
#include "platform/widgetkit/widget_configuration.hpp"

namespace widgetkit {

class ProviderTimeout : public runtime::Error {
 public:
  using Error::Error;
  std::string typeName() const override { return "ProviderTimeout"; }
  std::string toString() const override { return "ProviderTimeout: " + message(); }
};

runtime::Future<AnyTimelineEntry> requestSnapshot(const WidgetConfiguration& configuration,
                                                  const TimelineProviderContext& context,
                                                  runtime::Duration timeout);
runtime::Future<AnyTimeline> requestTimeline(const WidgetConfiguration& configuration,
                                             const TimelineProviderContext& context,
                                             runtime::Duration timeout);

}  // namespace widgetkit
