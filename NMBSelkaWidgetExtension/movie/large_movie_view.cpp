#include "NMBSelkaWidgetExtension/movie/large_movie_view.hpp"

#include <string>
#include <vector>

#include "NMBSelkaWidgetExtension/movie/date_component.hpp"
#include "NMBSelkaWidgetExtension/movie/movie_card_style.hpp"
#include "platform/viewkit/color.hpp"
#include "platform/viewkit/geometry_reader.hpp"
#include "platform/viewkit/gradient.hpp"
#include "platform/viewkit/image.hpp"
#include "platform/viewkit/shapes.hpp"
#include "platform/viewkit/stacks.hpp"
#include "platform/viewkit/text.hpp"

namespace selka::movie {
namespace {

using namespace viewkit;

const ui::Color kInfoGrey = viewkit::Color::gray().value;
const ui::Color kCoverWhite(0xFFFFFFFF);

// The subtitle's lines, without empty ones.
std::vector<std::string> subtitleLines(const std::optional<std::string>& subtitle) {
  std::vector<std::string> lines;
  if (!subtitle) return lines;
  std::size_t from = 0;
  while (from <= subtitle->size()) {
    const auto end = subtitle->find('\n', from);
    const auto piece =
        subtitle->substr(from, end == std::string::npos ? std::string::npos : end - from);
    if (!piece.empty()) lines.push_back(piece);
    if (end == std::string::npos) break;
    from = end + 1;
  }
  return lines;
}

}  // namespace

AnyView TopCoverView::body(const EnvironmentValues&) const {
  const auto model = movieModel;
  return GeometryReader([model](const GeometryProxy& geometry) {
    const viewkit::Color tint(movieTintColor(*model.movie));
    ViewList layers{
        model.posterImage().resizable().scaledToFill().frame(
            {.width = geometry.size.width, .height = geometry.size.height}),
        LinearGradient({tint.opacity(0).value, tint.opacity(0.1).value, tint.opacity(0.5).value},
                       UnitPoint::top(), UnitPoint::bottom())
            .frame({.width = geometry.size.width, .height = geometry.size.height}),
    };
    if (!model.movie->comment.content.empty()) {
      layers.push_back(VStack(HorizontalAlignment::leading, 3,
                              ViewList{Spacer(), viewkit::Image::named("ic_quote_widget"),
                                       Text(model.movie->comment.content)
                                           .font(Font::system(14, Font::Weight::medium))
                                           .lineSpacing(4)
                                           .lineLimit(3)})
                           .foregroundColor(kCoverWhite)
                           .padding(15)
                           .frame({.width = geometry.size.width,
                                   .height = geometry.size.height,
                                   .alignment = Alignment::leading()}));
    }
    return ViewList{ZStack(Alignment::leading(), std::move(layers))};
  });
}

AnyView MovieRatingView::body(const EnvironmentValues&) const {
  ViewList row;
  for (const char* star : ratingStarAssets(ratingValue)) row.push_back(viewkit::Image::named(star));
  row.push_back(Text("栗坊评分" + ratingText(ratingValue))
                    .font(Font::system(11))
                    .foregroundColor(kInfoGrey)
                    .padding({.leading = 3})
                    // The text takes what it needs before the spacer.
                    .layoutPriority(1));
  row.push_back(Spacer());
  return HStack(VerticalAlignment::center, 1, std::move(row));
}

AnyView MovieInfoView::body(const EnvironmentValues& environment) const {
  const bool from17 = environment.operatingSystemVersion.isAtLeast(17);
  const auto lines = subtitleLines(movie->subject.subtitle);
  ViewList column{
      Text("《" + movie->subject.title + "》")
          .font(Font::system(17, Font::Weight::medium))
          .padding({.leading = from17 ? 0.0 : -8.0, .bottom = -4}),
      AnyView(MovieRatingView(movie->subject.rating.value)).padding({.bottom = -4}),
      Text(lines.empty() ? std::string() : lines[0])
          .font(Font::system(10))
          .foregroundColor(kInfoGrey)
          .lineSpacing(3)
          .lineLimit(lines.size() <= 1 ? 2 : 1),
  };
  if (lines.size() >= 2) {
    column.push_back(Text(lines[1])
                         .font(Font::system(10))
                         .foregroundColor(kInfoGrey)
                         .lineLimit(1)
                         .padding({.top = -4}));
  }
  return HStack(VerticalAlignment::center, 10,
                ViewList{Rectangle()
                             .fill(ui::Color::fromRGBO(217, 217, 217, 1.0))
                             .frame({.width = 1, .height = 66}),
                         VStack(HorizontalAlignment::leading, std::nullopt, std::move(column))})
      .padding({.top = 10});
}

AnyView LargeDateView::body(const EnvironmentValues& environment) const {
  const DateComponent date(drawingMoment(environment));
  const double hairline = environment.displayScale > 0 ? 1 / environment.displayScale : 1;
  return VStack(
             HorizontalAlignment::center, std::nullopt,
             ViewList{
                 Text(date.day)
                     .font(Font::system(56, Font::Weight::light))
                     .padding({.bottom = -17}),
                 HStack(VerticalAlignment::center, std::nullopt,
                        ViewList{Text(date.month).font(Font::system(10)).padding({.trailing = -3}),
                                 Rectangle().frame({.width = hairline, .height = 9}),
                                 Text(date.week).font(Font::system(10)).padding({.leading = -3})})
                     .padding({.bottom = -6}),
                 Text(date.lunarDate).font(Font::system(10))})
      .padding({.trailing = 7});
}

AnyView LargeMovieView::body(const EnvironmentValues&) const {
  return VStack(ViewList{
      AnyView(TopCoverView(movieModel)).clipped(),
      HStack(VerticalAlignment::center, 15,
             // The date block gets its size first, then the film, then the spacer.
             ViewList{AnyView(MovieInfoView(movieModel.movie)).layoutPriority(1), Spacer(),
                      AnyView(LargeDateView()).layoutPriority(2)})
          .padding({.top = 5, .leading = 15, .bottom = 20, .trailing = 15}),
  });
}

}  // namespace selka::movie
