/*
 * Builds the medium card from three layers of one size: the poster, a gradient in the tint colour,
 * and the text. MediumMovieView prepares the text first, with the date column beside the film
 * block of MovieView, and hands it with a copy of the model to a GeometryReader closure, which
 * sizes the layers. The date comes from drawingMoment and not from the payload, while the film
 * texts, the poster and the tint come from the shared movie.
 */
#include "NMBSelkaWidgetExtension/movie/medium_movie_view.hpp"

#include <string>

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

const ui::Color kMediumWhite(0xFFFFFFFF);
const ui::Color kBadgeText = ui::Color::fromARGB(255, 52, 16, 0);
const ui::Color kBadgeBackground = ui::Color::fromARGB(255, 255, 172, 45);
// The platform's default padding.
constexpr double kDefaultPadding = 16;

// The negative paddings pull the three rows, and the month and week around their divider, closer
// together than the text boxes alone would allow.
AnyView dateColumn(const EnvironmentValues& environment) {
  const DateComponent date(drawingMoment(environment));
  // One device pixel in points: at scale 3 the divider is 1/3 point wide. A scale of zero or less
  // gives 1 point instead of a division by zero.
  const double hairline = environment.displayScale > 0 ? 1 / environment.displayScale : 1;
  return VStack(
      HorizontalAlignment::center, std::nullopt,
      ViewList{Text(date.day).font(Font::system(50, Font::Weight::light)).padding({.bottom = -14}),
               HStack(VerticalAlignment::center, std::nullopt,
                      ViewList{Text(date.month).font(Font::system(9)).padding({.trailing = -4}),
                               Rectangle().frame({.width = hairline, .height = 9}),
                               Text(date.week).font(Font::system(9)).padding({.leading = -4})})
                   .padding({.bottom = -6}),
               Text(date.lunarDate).font(Font::system(9))});
}

}  // namespace

AnyView MovieView::body(const EnvironmentValues& environment) const {
  const bool from17 = environment.operatingSystemVersion.isAtLeast(17);
  // The order of the badge's modifiers matters: the inner padding comes before the background so
  // that the colour covers it, the clip then rounds the coloured box, and the negative leading
  // padding comes last to move the finished badge towards the title. Before version 17 that shift
  // is 10 points instead of 3.
  ViewList lines{HStack(VerticalAlignment::center, std::nullopt,
                        ViewList{Text("《" + movie->subject.title + "》")
                                     .font(Font::system(14, Font::Weight::medium))
                                     .padding({.leading = from17 ? 0.0 : -5.0}),
                                 Text("栗坊评分" + ratingText(movie->subject.rating.value))
                                     .font(Font::system(9, Font::Weight::medium))
                                     .foregroundColor(kBadgeText)
                                     .padding({.top = 2, .leading = 5, .bottom = 2, .trailing = 5})
                                     .background(kBadgeBackground)
                                     .clipShape(ClipShape::roundedRectangle(8))
                                     .padding({.leading = from17 ? -3.0 : -10.0})})};
  // An empty comment adds no line at all, otherwise the card would show a bare pair of quotation
  // marks.
  if (!movie->comment.content.empty()) {
    lines.push_back(Text("\"" + movie->comment.content + "\"")
                        .font(Font::system(12, Font::Weight::medium))
                        .lineLimit(3)
                        .lineSpacing(2));
  }
  return VStack(HorizontalAlignment::leading, 4, std::move(lines));
}

AnyView MediumMovieView::body(const EnvironmentValues& environment) const {
  const auto model = movieModel;
  AnyView content =
      VStack(
          HorizontalAlignment::leading, std::nullopt,
          ViewList{
              Spacer(),
              HStack(VerticalAlignment::bottom, 15,
                     // The date column gets its size first, then the film.
                     ViewList{
                         dateColumn(environment).layoutPriority(2),
                         AnyView(MovieView(model.movie)).padding({.bottom = -1}).layoutPriority(1)})
                  // The row gets its height before the spacer above it.
                  .layoutPriority(1)})
          .foregroundColor(kMediumWhite)
          .padding(kDefaultPadding);
  // The card's size is known only inside the reader, so the layers are put together there. The
  // closure captures copies and not the view itself, so it does not depend on how long the view
  // lives.
  return GeometryReader([model, content](const GeometryProxy& geometry) {
    const viewkit::Color tint(movieTintColor(*model.movie));
    const FrameOptions full{.width = geometry.size.width,
                            .height = geometry.size.height,
                            .alignment = Alignment::leading()};
    // Later children lie on top: the gradient covers the poster and the text covers both. The tint
    // goes from clear at the top to half opacity at the bottom, where the spacer has pushed the
    // white text.
    return ViewList{ZStack(Alignment::leading(),
                           ViewList{model.posterImage().resizable().scaledToFill().frame(full),
                                    LinearGradient({tint.opacity(0).value, tint.opacity(0.5).value},
                                                   UnitPoint::top(), UnitPoint::bottom())
                                        .frame(full),
                                    content.frame(full)})};
  });
}

}  // namespace selka::movie
