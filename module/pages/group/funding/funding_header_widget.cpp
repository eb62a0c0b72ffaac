/*
 * Builds the top part of a co-funding page from one funding record: a column of server texts, and
 * a coloured square meant to lie behind it. Both widgets are stateless and hold their own copy of
 * the record, so a change shows only when the page builds them anew. They share the group's
 * background_mask_color, which funding_ui::maskColor turns into an optional colour. The header
 * falls back to a neutral colour when there is none, while the background then draws nothing.
 */
#include "module/pages/group/funding/funding_header_widget.hpp"

#include "module/pages/group/funding/funding_ui.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "platform/ui/painting/gradient.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/stack.hpp"

namespace app {
namespace {

// The subtitle over a 4-high line of its own width along its foot.
ui::WidgetPtr fundingSubtitle(const std::string& text, ui::TextStyle style, ui::Color line) {
  // The line comes first in the stack, so the text is painted over it. The text is the only child
  // that isn't positioned, so it gives the stack its size, and left 0 with right 0 stretches the
  // line to that width.
  return ui::make<ui::Stack>(
      {.children = {
           ui::make<ui::Positioned>({.left = 0,
                                     .right = 0,
                                     .bottom = 0,
                                     .height = 4,
                                     .child = ui::make<ui::ColoredBox>({.color = line})}),
           funding_ui::text(text, std::move(style)),
       }});
}

}  // namespace

ui::WidgetPtr FundingHeaderWidget::build(ui::BuildContext& context) const {
  const NMBColors& colors = NMBColors::current(context);
  // Empty without a group or a usable colour; the subtitle's line then takes overlay70.
  const auto mask =
      funding.group ? funding_ui::maskColor(funding.group->background_mask_color) : std::nullopt;
  ui::TextStyle mainStyle{
      .color = colors.neutral1, .fontSize = 23, .fontWeight = ui::FontWeight::w500};
  ui::TextStyle subStyle{
      .color = colors.overlay70, .fontSize = 15, .fontWeight = ui::FontWeight::w400};
  // Statuses 2 and 3 turn the clock orange; any other value leaves it pale.
  const bool highlighted = funding.status == 2 || funding.status == 3;
  // Flexible gives the text the width left beside the icon, so a long server text can't push the
  // row past its bounds.
  auto line = [&](ui::WidgetPtr icon, const std::string& text) {
    return ui::make<ui::Row>(
        {.children = {icon, funding_ui::gap(4),
                      ui::make<ui::Flexible>({.child = funding_ui::text(
                                                  text, NMBTextStyles::p5(colors.overlay70))})}});
  };
  return ui::make<ui::Column>({
      .crossAxisAlignment = ui::CrossAxisAlignment::start,
      .children =
          {
              funding_ui::text(funding.top_title, NMBTextStyles::p4(colors.overlay70)),
              funding_ui::gap(0, 4),
              funding_ui::text(funding.main_title, mainStyle),
              funding_ui::gap(0, 4),
              fundingSubtitle(funding.sub_title, subStyle, mask.value_or(colors.overlay70)),
              funding_ui::gap(0, 8),
              funding_ui::text(funding.description, NMBTextStyles::p5(colors.overlay50), 2),
              funding_ui::gap(0, 12),
              line(funding_ui::assetImage(funding_ui::kCardImage, 24, 24), funding.cards_text),
              funding_ui::gap(0, 6),
              line(funding_ui::hostIcon(context, "ic_clock", 24,
                                        highlighted ? colors.orangeBright : colors.overlay30),
                   funding.status_text),
              funding_ui::gap(0, 16),
          },
  });
}

ui::WidgetPtr FundingBackgroundWidget::build(ui::BuildContext& context) const {
  const auto mask = funding && funding->group
                        ? funding_ui::maskColor(funding->group->background_mask_color)
                        : std::nullopt;
  // A zero-sized box stands in for the square, so the caller always gets a widget and needs no
  // check of its own.
  if (!mask) return ui::make<ui::SizedBox>({.width = 0, .height = 0});
  const double width = funding_ui::screenWidth(context);
  // The screen's width serves for both sides. The outer stops are the mask colour itself at alpha
  // 0, so the square fades without a change of hue and peaks at 0.1 opacity halfway down.
  return ui::make<ui::Container>(
      {
          .decoration =
              ui::BoxDecoration{
                  .gradient = std::make_shared<ui::LinearGradient>(ui::LinearGradient::Args{
                      .begin = ui::Alignment::topCenter(),
                      .end = ui::Alignment::bottomCenter(),
                      .colors = {mask->withAlpha(0), mask->withOpacity(0.1), mask->withAlpha(0)},
                  })},
          .width = width,
          .height = width,
      });
}

}  // namespace app
