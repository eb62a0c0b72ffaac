#include "module/pages/group/downsizing/item_cell.hpp"

#include <vector>

#include "module/utils/router/url_router.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/utils.hpp"
#include "platform/ui/text/inline_span.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app::downsizing {

std::string ItemCell::countText(std::int64_t count) {
  return count >= 1000 ? std::string("999+") : std::to_string(count);
}

namespace {

struct MemberCount {
  const char* label;
  std::int64_t count;
  bool penalty;
};

// "label " in light grey, then the count and two spaces.
void buildSpan(std::vector<ui::InlineSpanPtr>& spans, const MemberCount& entry,
               const NMBColors& colors) {
  spans.push_back(std::make_shared<ui::TextSpan>(std::string(entry.label) + " ",
                                                 NMBTextStyles::p5(colors.neutral5)));
  spans.push_back(std::make_shared<ui::TextSpan>(
      ItemCell::countText(entry.count) + "  ",
      NMBTextStyles::p5(entry.penalty ? colors.redDeep : colors.neutral5)));
}

}  // namespace

ui::WidgetPtr ItemCell::build(ui::BuildContext& context) const {
  const NMBColors& colors = NMBColors::current(context);
  std::vector<MemberCount> counts;
  if (member.active_stats) {
    counts.push_back({"讨论", member.active_stats->post_count, false});
    counts.push_back({"回复", member.active_stats->comments_count, false});
    counts.push_back({"精选", member.active_stats->elite_count, false});
  }
  if (member.punishment) {
    counts.push_back({"禁回", member.punishment->locked_count, true});
    counts.push_back({"删帖", member.punishment->deleted_count, true});
  }
  std::vector<ui::InlineSpanPtr> spans;
  for (const auto& entry : counts) {
    if (entry.count > 0) buildSpan(spans, entry, colors);
  }
  const bool showsCounts = !spans.empty();

  ui::WidgetList nameRow = {ui::make<ui::Flexible>(
      {.child = ui::make<ui::Text>(oneLineText(member.name),
                                   ui::TextArgs{.style = NMBTextStyles::p4(colors.neutral1),
                                                .overflow = ui::TextOverflow::ellipsis,
                                                .maxLines = 1})})};
  if (isIgnored && !member.source_cn.empty()) {
    nameRow.push_back(ui::make<ui::Flexible>(
        {.child = ui::make<ui::Text>(oneLineText(member.source_cn),
                                     ui::TextArgs{.style = NMBTextStyles::p5(colors.redDeep),
                                                  .overflow = ui::TextOverflow::ellipsis,
                                                  .maxLines = 1})}));
  }
  ui::WidgetList text = {ui::make<ui::Row>({
      .mainAxisAlignment = ui::MainAxisAlignment::spaceBetween,
      .children = std::move(nameRow),
  })};
  if (showsCounts) {
    text.push_back(ui::make<ui::SizedBox>({.height = 4}));
    text.push_back(
        ui::Text::rich(std::make_shared<ui::TextSpan>(ui::TextSpan::Args{.children = spans}),
                       ui::TextArgs{.overflow = ui::TextOverflow::ellipsis, .maxLines = 1}));
  }

  const std::string uri = member.uri.value_or("");
  auto avatar = ui::make<ui::GestureDetector>({
      .onTap = [uri] { URLRouter::routeURL(uri).then([](bool) {}); },
      .child = Utils::buildCircleAvatar(context, member.avatar.value_or(""), 15,
                                        {.borderColor = colors.separator, .borderWidth = 0.5}),
  });
  return ui::make<ui::Padding>({
      .padding = ui::EdgeInsets::only({.top = 5, .right = 15, .bottom = 10}),
      .child = ui::make<ui::Row>({
          .crossAxisAlignment =
              showsCounts ? ui::CrossAxisAlignment::start : ui::CrossAxisAlignment::center,
          .children = {ui::make<ui::Padding>({
                           .padding = ui::EdgeInsets::only({.left = 15, .top = 5, .right = 10}),
                           .child = avatar,
                       }),
                       ui::make<ui::Expanded>(
                           {.child = ui::make<ui::Padding>({
                                .padding = ui::EdgeInsets::only({.top = 5}),
                                .child = ui::make<ui::Column>({
                                    .mainAxisSize = ui::MainAxisSize::min,
                                    .crossAxisAlignment = ui::CrossAxisAlignment::start,
                                    .children = std::move(text),
                                }),
                            })})},
      }),
  });
}

}  // namespace app::downsizing
