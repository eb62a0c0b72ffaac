#pragma once

#include <string>

#include "NMBSelkaWidgetExtension/hot_rank/nmb_subject_collection_item_array.hpp"
#include "NMBSelkaWidgetExtension/request/nmb_widget_request.hpp"

namespace selka {

// GET of the real-time hot rank: the default parameters, signed, as the URL query.
class SubjectCollectionRequest final : public NMBWidgetRequest<NMBSubjectCollectionItemArray> {
 public:
  foundation::HTTPMethod method() const override { return foundation::HTTPMethod::get; }
  std::string path() const override { return "/api/v2/widget/subject_realtime_hot_rank"; }
  // The reply as a payload; one that does not decode fails with the unexpected-object error.
  NMBSubjectCollectionItemArray response(const runtime::Json& object,
                                         const foundation::URLResponse& urlResponse) const override;
};

}  // namespace selka
