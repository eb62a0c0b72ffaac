#include "NMBSelkaWidgetExtension/movie/accessory_rectangular_movie_view.hpp"

#include <limits>
#include <string>

#include "NMBSelkaWidgetExtension/movie/movie_card_style.hpp"
#include "platform/viewkit/image.hpp"
#include "platform/viewkit/stacks.hpp"
#include "platform/viewkit/text.hpp"

namespace selka::movie {
namespace {

using namespace viewkit;

constexpr double kFill = std::numeric_limits<double>::infinity();

// The comment as one run: its line feeds dropped, the pieces joined without a space.
std::string withoutLineFeeds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c != '\n') out.push_back(c);
  }
  return out;
}

}  // namespace

AnyView AccessoryRectangularMovieView::body(const EnvironmentValues& environment) const {
  const auto& movie = *movieModel.movie;
  const bool from17 = environment.operatingSystemVersion.isAtLeast(17);
  ViewList rows{
      HStack(VerticalAlignment::center, 0,
             ViewList{
                 viewkit::Image::named("ic_widgets_logo"),
                 Text("《" + movie.subject.title + "》")
                     .font(Font::system(14))
                     .lineLimit(1)
                     .padding({.leading = from17 ? 7.0 : 0.0})
                     // The title fills the line up to the rating, which so stands at the
                     // trailing edge (a spacer would share the line with the title and cut it).
                     .frame({.maxWidth = kFill, .alignment = Alignment::leading()}),
                 Text(ratingText(movie.subject.rating.value)).font(Font::system(14)).opacity(0.5)})
          .padding({.top = 1})};
  if (!movie.comment.content.empty()) {
    rows.push_back(Text(withoutLineFeeds(movie.comment.content))
                       .font(Font::system(12))
                       .lineSpacing(2.5)
                       .lineLimit(2)
                       .frame({.maxWidth = kFill, .alignment = Alignment::leading()}));
  }
  return VStack(HorizontalAlignment::center, std::nullopt, std::move(rows));
}

}  // namespace selka::movie
