/*
 * Gives pages their screen metrics, small shared widgets, text helpers and a way to stop an
 * overscroll bounce. Safe-area insets and screen size come from the navigator's context, while the
 * widget builders and text measuring use the caller's context for pixel ratio, palette and default
 * style. Images go through ImageLoader with that pixel ratio, a missing URL becoming the empty
 * one. The text helpers are plain functions that keep no state.
 */
#include "module/utils/utils.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "module/main/app_globals.hpp"
#include "module/services/image_loader.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/ui/animation/curves.hpp"
#include "platform/ui/scrolling/scroll_position.hpp"
#include "platform/ui/text/text_painter.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/circle_avatar.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/stack.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {

namespace {

// Reads the metrics through the navigator's own context, which is why padding() and screenSize()
// take no BuildContext. They must not be called before the navigator has a context, or this
// throws.
const ui::MediaQueryData& navigatorMetrics() {
  auto* context = navigatorKey()->currentContext();
  if (!context) throw runtime::StateError("Null check operator used on a null value");
  return ui::MediaQuery::of(*context);
}

}  // namespace

ui::EdgeInsets Utils::padding() { return navigatorMetrics().viewPadding; }

ui::Size Utils::screenSize() { return navigatorMetrics().size; }

// At a device pixel ratio of 3 this gives about 0.33, at 2 it gives 0.5.
double Utils::separatorThickness(ui::BuildContext& context) {
  return 1.0 / ui::MediaQuery::devicePixelRatioOf(context);
}

double Utils::textWidth(ui::BuildContext& context, const std::string& text,
                        const ui::TextStyle& style) {
  ui::TextPainter painter(
      std::make_shared<ui::TextSpan>(text, ui::DefaultTextStyle::of(context).style.merge(style)));
  // The painter has a width only after layout. No maximum width is passed, so long text is
  // measured whole and not wrapped.
  painter.layout();
  return painter.width();
}

ui::WidgetPtr Utils::buildDivider(ui::BuildContext& context) {
  const auto& colors = NMBColors::current(context);
  const double thickness = separatorThickness(context);
  // The outer box keeps a fixed 0.5 in the page's layout whatever the pixel ratio, and the line is
  // centred in it: at ratio 3 the line is about 0.33 tall, at ratio 2 it fills the box.
  return ui::make<ui::SizedBox>({
      .height = 0.5,
      .child = ui::make<ui::Center>(
          {.child = ui::make<ui::Container>({
               .decoration =
                   ui::BoxDecoration{.border = ui::Border{.bottom = {colors.separator, thickness}}},
               .height = thickness,
           })}),
  });
}

ui::WidgetPtr Utils::buildCircleAvatar(ui::BuildContext& context,
                                       const std::optional<std::string>& url, double radius,
                                       CircleAvatarOptions options) {
  const double ratio = ui::MediaQuery::devicePixelRatioOf(context);
  auto image = ImageLoader::load(url.value_or(""), ratio);
  // Without a border colour, borderWidth has no effect and the avatar gets no backing colour.
  if (!options.borderColor) {
    return ui::make<ui::CircleAvatar>({.radius = radius, .backgroundImage = std::move(image)});
  }
  const auto& colors = NMBColors::current(context);
  // The avatar's edge lies under the middle of the border, so no gap shows between them. With
  // radius 20 and borderWidth 2 the box is 40 wide, the border covers 18 to 20 from the centre,
  // and the avatar ends at 19.
  return ui::make<ui::Container>({
      .foregroundDecoration =
          ui::BoxDecoration{.border = ui::Border::all(*options.borderColor, options.borderWidth),
                            .borderRadius = ui::BorderRadius::circular(radius)},
      .width = radius * 2,
      .height = radius * 2,
      .child = ui::make<ui::Center>({.child = ui::make<ui::CircleAvatar>({
                                         .radius = radius - options.borderWidth / 2,
                                         .backgroundColor = colors.neutral7,
                                         .backgroundImage = std::move(image),
                                     })}),
  });
}

ui::WidgetPtr Utils::buildRoundImage(ui::BuildContext& context,
                                     const std::optional<std::string>& url, double width,
                                     double height, RoundImageOptions options) {
  const auto& colors = NMBColors::current(context);
  const double ratio = ui::MediaQuery::devicePixelRatioOf(context);
  // isCircle overrides options.radius. A 40 x 60 box gets radius 20, which makes a capsule; only a
  // square box becomes a true circle.
  const double radius = options.isCircle ? std::min(width, height) / 2 : options.radius;
  const auto corners = ui::BorderRadius::circular(radius);
  // Background, clip and border share the same corners so that their edges line up. The border is
  // a foreground decoration because the image covers the whole box and would hide one painted
  // behind it.
  return ui::make<ui::Container>({
      .decoration = ui::BoxDecoration{.color = colors.neutral8, .borderRadius = corners},
      .foregroundDecoration = ui::BoxDecoration{.border = ui::Border::all(colors.overlay3, 0.5),
                                                .borderRadius = corners},
      .width = width,
      .height = height,
      .child = ui::make<ui::ClipRRect>({
          .borderRadius = corners,
          .child = ui::make<ui::Image>({.image = ImageLoader::load(url.value_or(""), ratio),
                                        .width = width,
                                        .height = height,
                                        .fit = ui::BoxFit::cover}),
      }),
  });
}

// The type is tested before each accessor is used, so a value is read only as what it is. Lists,
// maps and other kinds fall through to false.
bool isNullOrEmpty(const channels::Value& value) {
  if (value.isNull()) return true;
  if (value.isString()) return value.asString().empty();
  if (value.isBool()) return !value.asBool();
  if (value.isInt()) return value.asInt() == 0;
  if (value.isDouble()) return value.asDouble() == 0.0;  // also -0.0; never NaN
  return false;
}

bool isNullOrEmpty(const std::optional<std::string>& value) { return !value || value->empty(); }

namespace {

// The length of the line break at the start of `text`, 0 if there is none.
std::size_t lineBreakAt(std::string_view text) {
  // The last three are several bytes long in UTF-8, so the caller must skip the returned length,
  // not one byte. CR LF counts as two breaks with an empty line between them.
  for (const std::string_view lineBreak : {"\n", "\r", "\v", "\f", "\u0085", "\u2028", "\u2029"}) {
    if (text.starts_with(lineBreak)) return lineBreak.size();
  }
  return 0;
}

// Strips only spaces and tabs, and returns a view into `text`, valid as long as its characters
// are. A blank line gives an empty view.
std::string_view trimmedSpaces(std::string_view text) {
  constexpr std::string_view kSpace = " \t";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

// Cuts the text at its breaks, then joins the non-blank pieces with single spaces. "a \r\n b" is
// cut into "a ", "" and " b"; the empty piece is dropped and the result is "a b".
std::string oneLineText(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (const std::size_t n = lineBreakAt(text.substr(i))) {
      lines.push_back(text.substr(start, i - start));
      i += n;
      start = i;
    } else {
      // Stepping by single bytes is enough: in UTF-8 no break sequence can match from the middle
      // of another character.
      ++i;
    }
  }
  // Spaces at the ends are kept here, since trimming applies only to text that had a break.
  if (lines.empty()) return std::string(text);
  // The piece after the last break, empty when the text ends with one.
  lines.push_back(text.substr(start));
  std::string out;
  for (const std::string_view line : lines) {
    const std::string_view words = trimmedSpaces(line);
    // Skipping blank pieces before the space is added keeps runs of breaks from leaving double
    // spaces or one at an end.
    if (words.empty()) continue;
    if (!out.empty()) out += ' ';
    out += words;
  }
  return out;
}

void stopScrollingIfBouncing(ui::ScrollController& controller) {
  auto& position = controller.position();  // StateError unless exactly one
  // With a maximum of 600, 650 is left alone, while 660 is animated to 661. Overscroll at the top
  // end never meets this test.
  if (position.pixels() - 50 > position.maxScrollExtent()) {
    // The new animation replaces the overscroll spring; nobody waits for it.
    (void)position.animateTo(position.pixels() + 1, runtime::milliseconds(1),
                             ui::Curves::decelerate);
  }
}

}  // namespace app
