/*
 * Shows a score as a row of star icons with the number beside it, and lets the user change it when
 * it isn't display-only. The state keeps the score as a count of stars, converted from points on
 * the way in and back to points for the text and the callback. Taps set whole or half stars, while
 * drags set a continuous count. Each change goes through setState, and the next build picks the
 * icons from the new count.
 */
#include "module/widgets/star_rating/star_rating_widget.hpp"

#include <algorithm>
#include <cmath>

#include "module/services/image_loader.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/utils.hpp"
#include "platform/runtime/number_text.hpp"
#include "platform/ui/rendering/render_box.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {

namespace {

// One star: the icon scaled to fit its box.
class RatingWidget final : public ui::StatelessWidget {
 public:
  RatingWidget(std::string imageName, double size) : imageName(std::move(imageName)), size(size) {}
  ui::WidgetPtr build(ui::BuildContext& context) const override {
    // Without a MediaQuery above it, the icon is loaded for a pixel ratio of 1.
    const auto* metrics = ui::MediaQuery::maybeOf(context);
    return ui::make<ui::SizedBox>({
        .width = size,
        .height = size,
        .child = ui::make<ui::Image>({.image = ImageLoader::loadLocalImage(
                                          imageName, metrics ? metrics->devicePixelRatio : 1.0),
                                      .fit = ui::BoxFit::contain}),
    });
  }
  std::string imageName;
  double size;
};

class StarRatingWidgetState final : public ui::State<StarRatingWidget> {
 public:
  void initState() override {
    ratingImage_ = StarRatingImage::createStarRatingImage(widget().style);
    starCount_ = countFor(widget().rating);
  }

  void didUpdateWidget(const StarRatingWidget& old) override {
    // An unchanged rating keeps the user's own choice.
    if (old.rating != widget().rating && !(std::isnan(old.rating) && std::isnan(widget().rating))) {
      starCount_ = countFor(widget().rating);
    }
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& w = widget();
    const auto& colors = NMBColors::current(context);
    // buildStar adds to this sum for each star, so it has to restart from zero on each build.
    filledCount_ = 0;
    // An editable widget with score 0 still shows its empty stars, since they are what the user
    // taps.
    if (w.isDisplayOnly && score(w.rating) == 0) {
      return lineBox(18, ui::make<ui::Text>(oneLineText(w.nullRatingReason),
                                            oneLine(NMBTextStyles::h5(colors.neutral4))));
    }
    // The null check comes first; with no MediaQuery the light icons are used.
    const bool dark = ui::MediaQuery::maybeOf(context) &&
                      ui::MediaQuery::platformBrightnessOf(context) == ui::Brightness::dark;
    ui::WidgetList stars;
    for (int i = 0; i < StarRatingWidget::kStarCount; ++i) {
      stars.push_back(buildStar(i, dark));
    }
    // The number isn't rounded to the icons: a rating of 7.3 is 3.65 stars, drawn as three full,
    // one half and one empty, yet the text keeps the 7.3.
    return ui::make<ui::Row>(
        {.children = {
             ui::make<ui::Container>({
                 .alignment = ui::Alignment::centerLeft(),
                 .height = w.height,
                 .margin = ui::EdgeInsets{0, 0, StarRatingWidget::kStarsSpacing, 0},
                 .child = ui::make<ui::Row>(
                     {.mainAxisSize = ui::MainAxisSize::min, .children = std::move(stars)}),
             }),
             ui::make<ui::Expanded>(
                 {.child = lineBox(
                      w.height,
                      ui::make<ui::Text>(runtime::doubleToString(starCount_ * perItemRating()),
                                         oneLine(NMBTextStyles::h5(colors.orangeBright))))}),
         }});
  }

 private:
  // The number and the reason are one line, ended by an ellipsis when too wide; their box is
  // `height` tall at least and grows to the line's own height so the text is never cut.
  static ui::TextArgs oneLine(ui::TextStyle style) {
    return {.style = std::move(style), .overflow = ui::TextOverflow::ellipsis, .maxLines = 1};
  }
  static ui::WidgetPtr lineBox(double height, ui::WidgetPtr text) {
    return ui::make<ui::ConstrainedBox>(
        {.constraints = ui::BoxConstraints::of({.minHeight = height}),
         .child = ui::make<ui::Align>({.alignment = ui::Alignment::centerLeft(),
                                       .widthFactor = 1,
                                       .heightFactor = 1,
                                       .child = std::move(text)})});
  }
  // Points per star: 2 for a maximum of 10. An unusable maximum gives 0, which countFor tests
  // before dividing, so every score then becomes 0.
  double perItemRating() const {
    const double max = widget().maxRating;
    return std::isfinite(max) && max > 0 ? max / StarRatingWidget::kStarCount : 0;
  }
  // The score as given, not held to the scale: 11 fills every star and reads 11.0, -3 fills
  // none and reads -3.0. One that is not a number counts as no score.
  static double score(double rating) { return std::isnan(rating) ? 0 : rating; }
  double countFor(double rating) const {
    const double per = perItemRating();
    return per == 0 ? 0 : score(rating) / per;
  }

  ui::WidgetPtr buildStar(int index, bool dark) {
    // How much of the count is left for this star. At 3.65 stars, index 3 gets 0.65 and shows
    // half; index 4 gets -0.35 and shows empty. The bounds belong to the lower icon, so exactly
    // 0.25 is empty and exactly 0.75 is half.
    const double above = starCount_ - index;
    std::string name;
    if (above <= 0.25) {
      name = ratingImage_.empty;
    } else if (above <= 0.75) {
      name = ratingImage_.half;
      filledCount_ += 0.5;
    } else {
      name = ratingImage_.full;
      filledCount_ += 1;
    }
    // Dark icons share the base name, so each one needs a host image with this suffix.
    if (dark) name += "_dark";
    ui::WidgetPtr star = ui::make<ui::GestureDetector>({
        .onTapDown = [this,
                      index](const ui::TapDownDetails& d) { onTap(index, d.localPosition.dx); },
        .onHorizontalDragUpdate =
            [this](const ui::DragUpdateDetails& d) { onDrag(d.globalPosition); },
        .onHorizontalDragEnd = [this](const ui::DragEndDetails&) { onDragEnd(); },
        .child = ui::make<ui::Padding>({.padding = widget().starPadding,
                                        .child = ui::make<RatingWidget>(name, widget().starSize)}),
    });
    // Blocks the gestures when display-only, so the handlers above need no check of their own.
    return ui::make<ui::IgnorePointer>({.ignoring = widget().isDisplayOnly, .child = star});
  }

  void report(double count) {
    if (widget().onRatingChanged) widget().onRatingChanged(count * perItemRating());
  }

  void onTap(int index, double x) {
    double count;
    // Only the first star can clear the rating, and only when the count is exactly 1 or 0.5; after
    // a drag to 0.8, a tap there sets a half or a whole star as usual.
    if (index > 0 || (starCount_ != 1 && starCount_ != 0.5)) {
      // `x` is measured within the tapped star: with size 12, a tap on the third star at x 4 gives
      // 2.5 stars, or 5 points, and at x 9 it gives 3 stars, or 6 points.
      count = x <= widget().starSize / 2 ? index + 0.5 : index + 1;
    } else {
      // A second tap on a one-star or half-star rating clears it.
      count = 0;
    }
    setState([&] { starCount_ = std::max(0.0, count); });
    report(starCount_);
  }

  void onDrag(ui::Offset globalPosition) {
    // The position is converted to this whole widget's box, not one star's, so a drag can run
    // across all the stars.
    auto* box = dynamic_cast<ui::RenderBox*>(context().findRenderObject());
    if (!box) return;
    const double cell = widget().starSize + widget().starPadding.horizontal();
    // A cell is the star plus its horizontal padding, 13 by default, so x 30 gives about 2.31
    // stars. A cell of no width gives 0 instead of a division by zero.
    const double raw = cell > 0 ? box->globalToLocal(globalPosition).dx / cell : 0;
    setState([&] {
      starCount_ = std::isnan(raw) ? 0 : std::clamp(raw, 0.0, double{StarRatingWidget::kStarCount});
    });
    // The half-star-rounded score on screen before this move.
    report(filledCount_);
  }

  void onDragEnd() {
    // Reports the exact count, not the half-star one: 2.31 stars reads as about 4.6 points.
    report(starCount_);
    filledCount_ = 0;
  }

  StarRatingImage ratingImage_;
  // Counted in stars, not points. A given rating may take it outside 0 to 5, while drags are
  // clamped to that range.
  double starCount_ = 0;
  double filledCount_ = 0;
};

}  // namespace

std::unique_ptr<ui::StateBase> StarRatingWidget::createState() const {
  return std::make_unique<StarRatingWidgetState>();
}

}  // namespace app
