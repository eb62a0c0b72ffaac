#pragma once

#include "NMBSelkaWidgetExtension/movie/today_movie.hpp"
#include "NMBSelkaWidgetExtension/request/nmb_widget_request.hpp"

namespace selka::movie {

// GET of the day's movie. The path is signed as declared, without a leading "/"; the URL is
// the same as with one.
class SubjectCalendarRequest final : public NMBWidgetRequest<TodayMovie> {
 public:
  foundation::HTTPMethod method() const override { return foundation::HTTPMethod::get; }
  std::string path() const override { return "api/v2/calendar/today"; }
  // The payload read strictly from the parsed reply; anything else fails with the layer's
  // unexpected-object error carrying the reply.
  TodayMovie response(const runtime::Json& object,
                      const foundation::URLResponse& urlResponse) const override;
};

}  // namespace selka::movie
