#pragma once

#include <string>

#include "NMBSelkaWidgetExtension/hot_rank/nmb_subject_collection_item_array.hpp"
#include "NMBSelkaWidgetExtension/request/nmb_widget_request.hpp"

namespace selka {

// The most entries a face draws (the large face's five rows).
inline constexpr std::size_t kMostEntriesDrawn = 5;

// GET of the real-time hot rank: the default parameters, signed, as the URL query.
class SubjectCollectionRequest final : public NMBWidgetRequest<NMBSubjectCollectionItemArray> {
 public:
  // JSON, read keeping of the entries only those a face draws: each later entry is checked as
  // it is read (one that does not decode is kept, so that the payload fails as a whole) and
  // then let go. A reply near the cap holds thousands the widget never shows.
  std::shared_ptr<const foundation::DataParser> dataParser() const override;
  foundation::HTTPMethod method() const override { return foundation::HTTPMethod::get; }
  std::string path() const override { return "/api/v2/widget/subject_realtime_hot_rank"; }
  // The reply as a payload; one that does not decode fails with the unexpected-object error.
  NMBSubjectCollectionItemArray response(const runtime::Json& object,
                                         const foundation::URLResponse& urlResponse) const override;
};

}  // namespace selka
