#pragma once
// The pieces the hot-rank faces draw an entry with: its rank number, type badge, rating, the
// separator under a row, and the link of a row.
#include <optional>
#include <string_view>

#include "NMBSelkaWidgetExtension/hot_rank/nmb_subject_collection_item_array.hpp"
#include "platform/foundation/url.hpp"
#include "platform/viewkit/edge_insets.hpp"
#include "platform/viewkit/view.hpp"

namespace selka::subject_item_parts {

// The query item every hot-rank link carries.
inline constexpr std::string_view kSourceQueryItem = "source=home_subject_collection_widget";

// The rating's rated colour (opaque red 255, green 196, blue 108).
inline constexpr ui::Color kRatedColor{0xFFFFC46C};

// `link` with the source query item; none when the result is no URL.
std::optional<foundation::URL> sourceLink(const foundation::URL& link);
// The link of one row: the entry's link with the source item, or the entry's link unchanged
// when that gives no URL. None when the payload has a grant dialog: its rows are no links.
std::optional<foundation::URL> rowLink(const NMBSubjectCollectionItemArray& collection,
                                       const NMBSubjectItem& item);
// The row as a link to `link`, or the row itself without one.
viewkit::AnyView linked(viewkit::AnyView row, const std::optional<foundation::URL>& link);

// The texts of a row (title, badge, rating) take their width before the row's flexible space
// does, so they are cut only when the row is really too narrow.
inline constexpr double kRowTextPriority = 1;

// The title on one line, 13 pt medium; never narrower than its first character and the
// ellipsis.
viewkit::AnyView titleText(const NMBSubjectItem& item);
// The rank as a plain decimal integer in Optima 15 pt, bold and italic. Without a least width it
// keeps its size whole (the rows' trend and cover keep theirs with their paddings). With one it
// is a text of the row that gives way after the title, badge and rating: it keeps its whole
// text, or the least width when that is less, and takes what they leave it (a short title
// leaves it more); a 19-digit rank shrinks there down to half its size, then is cut with an
// ellipsis.
viewkit::AnyView rankText(const NMBSubjectItem& item,
                          std::optional<double> leastWidth = std::nullopt,
                          viewkit::EdgeInsets padding = {});
// The least part of the room beside the cover that a rank keeps, and where it stands among the
// row's texts: below the title, badge and rating, above the row's flexible space.
inline constexpr double kRankShare = 1.0 / 5;
inline constexpr double kRankPriority = 0.5;
// The trend asset at its natural size.
viewkit::AnyView trendIcon(const NMBSubjectItem& item);
// The type name on a white 10% plate with corners of 3, on one line at its own size. With a
// maximum width (plate included) a longer name is cut there with an ellipsis, so an odd server
// name cannot push the rating and the trend out of the row.
viewkit::AnyView typeBadge(const NMBSubjectItem& item,
                           std::optional<double> maxWidth = std::nullopt);
// The most of a row's width a type badge takes.
inline constexpr double kBadgeShare = 1.0 / 4;
// The rating text on one line, shrinking to half size before it is cut: rated 13 pt gold,
// otherwise 11 pt white at 50%.
viewkit::AnyView ratingText(const NMBSubjectItem& item, bool medium);
// A line one device pixel high, white at 10%.
viewkit::AnyView separator(double displayScale);
// Its height in points. A row line over a separator is this much lower than the row, so that the
// two fit the row's height.
double separatorHeight(double displayScale);

}  // namespace selka::subject_item_parts
