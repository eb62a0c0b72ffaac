#pragma once

#include <string>

#include "NMBSelkaWidgetExtension/hitmap/subject_hitmap_result.hpp"
#include "NMBSelkaWidgetExtension/request/nmb_widget_request.hpp"

namespace selka {

// GET "/api/v2/widget/hitmap" with the extension's default parameters, signed. A reply that
// does not decode as a SubjectHitmapResult fails with the layer's response error.
class SubjectHitmapRequest final : public NMBWidgetRequest<SubjectHitmapResult> {
 public:
  static constexpr const char* kPath = "/api/v2/widget/hitmap";

  // JSON, read keeping of the days only those the rows can show (the last
  // SubjectHitmapResult::kShownDays): each day is checked as it is read (one that does not
  // decode is kept, so that the payload fails as a whole) and the rest let go. A reply near the
  // cap holds years of days.
  std::shared_ptr<const foundation::DataParser> dataParser() const override;
  foundation::HTTPMethod method() const override { return foundation::HTTPMethod::get; }
  std::string path() const override { return kPath; }
  SubjectHitmapResult response(const runtime::Json& object,
                               const foundation::URLResponse& urlResponse) const override;
};

}  // namespace selka
