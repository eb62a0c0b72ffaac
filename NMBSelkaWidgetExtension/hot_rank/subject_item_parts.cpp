#include "NMBSelkaWidgetExtension/hot_rank/subject_item_parts.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "NMBSelkaWidgetExtension/util/url_appending_query_items.hpp"
#include "platform/runtime/text.hpp"
#include "platform/viewkit/button.hpp"
#include "platform/viewkit/color.hpp"
#include "platform/viewkit/image.hpp"
#include "platform/viewkit/shapes.hpp"
#include "platform/viewkit/text.hpp"

namespace selka::subject_item_parts {

using namespace viewkit;

namespace {
const ui::Color kPartsWhite(0xFFFFFFFF);
}  // namespace

std::optional<foundation::URL> sourceLink(const foundation::URL& link) {
  return appendingQueryItems(link, {std::string(kSourceQueryItem)});
}

std::optional<foundation::URL> rowLink(const NMBSubjectCollectionItemArray& collection,
                                       const NMBSubjectItem& item) {
  if (collection.grantDialog) return std::nullopt;
  return sourceLink(item.uri).value_or(item.uri);
}

AnyView linked(AnyView row, const std::optional<foundation::URL>& link) {
  if (!link) return row;
  return Link(*link, std::move(row));
}

AnyView titleText(const NMBSubjectItem& item) {
  const Font font = Font::system(13, Font::Weight::medium);
  AnyView title = Text(item.title).font(font).lineLimit(1);
  // However long the texts beside it, the title keeps its first character before the ellipsis.
  // Only that character is taken: a server's title may be hundreds of thousands long.
  const std::string first = runtime::graphemePrefix(item.title, 1);
  if (!first.empty()) title = title.frame({.minWidth = lineWidthOf(first + "\u2026", font)});
  return title.layoutPriority(kRowTextPriority);
}

AnyView rankText(const NMBSubjectItem& item, std::optional<double> leastWidth, EdgeInsets padding) {
  const std::string digits = std::to_string(item.rank);
  auto rank = Text(digits).font(Font::custom("Optima", 15).bold().italicised());
  if (!leastWidth) return rank.fixedSize().padding(padding);
  // Whole at its size, or the part of the row it is given, whichever is less (rounded up, so
  // that a whole rank is never cut for a fraction of a point); the least width is kept outside
  // the padding, which a frame would not pass on.
  const Font font = Font::custom("Optima", 15).bold().italicised();
  const double least = std::ceil(std::min(lineWidthOf(digits, font), std::max(*leastWidth, 0.0))) +
                       padding.leading + padding.trailing;
  return rank.lineLimit(1).minimumScaleFactor(0.5).padding(padding).frame(
      {.minWidth = std::isfinite(least) ? least : 0.0, .alignment = Alignment::leading()});
}

AnyView trendIcon(const NMBSubjectItem& item) {
  return Image::named(item.trendIconName()).fixedSize();
}

AnyView typeBadge(const NMBSubjectItem& item, std::optional<double> maxWidth) {
  // A badge is one line of its own length: the title beside it gives way, never a badge of a
  // usual name; only a name longer than its share of the row is cut.
  constexpr double kSidePadding = 3;
  AnyView name = Text(item.typeName).font(Font::system(9)).lineLimit(1);
  if (maxWidth) name = name.frame({.maxWidth = std::max(*maxWidth - 2 * kSidePadding, 0.0)});
  return name
      .padding(
          EdgeInsets{.top = 1.5, .leading = kSidePadding, .bottom = 1.5, .trailing = kSidePadding})
      .background(kPartsWhite.withOpacity(0.1))
      .clipShape(ClipShape::roundedRectangle(3))
      .fixedSize()
      .layoutPriority(kRowTextPriority);
}

AnyView ratingText(const NMBSubjectItem& item, bool medium) {
  const bool rated = item.isRated();
  const auto weight = medium ? Font::Weight::medium : Font::Weight::regular;
  return Text(item.ratingText())
      .font(Font::system(rated ? 13 : 11, weight))
      .foregroundColor(rated ? kRatedColor : kPartsWhite.withOpacity(0.5))
      .lineLimit(1)
      .minimumScaleFactor(0.5)
      .layoutPriority(kRowTextPriority);
}

double separatorHeight(double displayScale) { return 1 / (displayScale > 0 ? displayScale : 1); }

AnyView separator(double displayScale) {
  return Rectangle()
      .fill(kPartsWhite.withOpacity(0.1))
      .frame({.height = separatorHeight(displayScale)});
}

}  // namespace selka::subject_item_parts
