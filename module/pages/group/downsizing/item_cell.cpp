/*
 * Draws one row of a member list from a GroupMember: the avatar, the name, an optional label and
 * the counts above zero. build collects the counts in display order and filters them, then hands
 * them to a layout step that packs them into lines once the width is known. Text is measured in
 * the style it is drawn in, so the measured and the drawn line agree.
 */
#include "module/pages/group/downsizing/item_cell.hpp"

#include <vector>

#include "module/utils/router/url_router.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/utils.hpp"
#include "platform/ui/text/inline_span.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/builder.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app::downsizing {

// The cap keeps a count to four characters at most: 999 gives "999" and 1000 gives "999+". Zero
// and negative counts do not get here from build, which drops them.
std::string ItemCell::countText(std::int64_t count) {
  return count >= 1000 ? std::string("999+") : std::to_string(count);
}

namespace {

// A count waiting to be drawn; penalty turns the number deep red while the label stays grey.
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

// One parent span holds the differently coloured parts, so they are laid out and cut as a single
// line of text.
ui::WidgetPtr countsLine(std::vector<ui::InlineSpanPtr> spans) {
  return ui::Text::rich(std::make_shared<ui::TextSpan>(ui::TextSpan::Args{.children = spans}),
                        ui::TextArgs{.overflow = ui::TextOverflow::ellipsis, .maxLines = 1});
}

// The counts on one line, or, where they do not fit, on as many lines as they need: a count
// goes to the next line whole, so none is lost to the ellipsis. Only a count wider than the
// whole line alone is cut.
ui::WidgetPtr countsLines(std::vector<MemberCount> shown) {
  // The available width is known only at layout time, hence the LayoutBuilder. Entries are packed
  // in order: if "讨论 12  回复 3  " fits but adding "精选 1  " does not, "精选" starts the second line.
  return ui::make<ui::LayoutBuilder>(
      {.builder = [shown = std::move(shown)](ui::BuildContext& context,
                                             const ui::BoxConstraints& c) -> ui::WidgetPtr {
        const NMBColors& colors = NMBColors::current(context);
        // Penalty counts differ from this style in colour only, which does not change their width.
        const ui::TextStyle style = NMBTextStyles::p5(colors.neutral5);
        ui::WidgetList lines;
        std::vector<ui::InlineSpanPtr> line;
        std::string lineText;
        for (const auto& entry : shown) {
          // This must match the text that buildSpan adds, spaces included, or the measured width
          // would be wrong. An entry that starts a line is placed without measuring, so even one
          // that is too wide gets its line and no empty line arises.
          const std::string text =
              std::string(entry.label) + " " + ItemCell::countText(entry.count) + "  ";
          // The line is measured whole, as it will be laid out.
          if (!line.empty() && Utils::textWidth(context, lineText + text, style) > c.maxWidth) {
            lines.push_back(countsLine(std::move(line)));
            // A vector that was moved from has no promised content, so it is emptied before it is
            // used again.
            line.clear();
            lineText.clear();
          }
          buildSpan(line, entry, colors);
          lineText += text;
        }
        // The last line is still open when the loop ends and has to be added here.
        if (!line.empty()) lines.push_back(countsLine(std::move(line)));
        if (lines.size() == 1) return lines.front();
        return ui::make<ui::Column>({
            .mainAxisSize = ui::MainAxisSize::min,
            .crossAxisAlignment = ui::CrossAxisAlignment::start,
            .children = std::move(lines),
        });
      }});
}

}  // namespace

ui::WidgetPtr ItemCell::build(ui::BuildContext& context) const {
  const NMBColors& colors = NMBColors::current(context);
  // The order of the calls is the order on screen. A missing record adds nothing.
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
  std::vector<MemberCount> shown;
  // With 12 posts, no replies and one lock, only "讨论 12" and "禁回 1" remain.
  for (const auto& entry : counts) {
    if (entry.count > 0) shown.push_back(entry);
  }
  // Read before shown is moved from below, and needed again for the row's alignment.
  const bool showsCounts = !shown.empty();

  // The name and the label are both flexible and limited to one line, so a long one is shortened
  // instead of overflowing the row.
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
    text.push_back(countsLines(std::move(shown)));
  }

  // A copy, so that the tap callback does not refer back to this cell.
  const std::string uri = member.uri.value_or("");
  auto avatar = ui::make<ui::GestureDetector>({
      .onTap = [uri] { URLRouter::routeURL(uri).then([](bool) {}); },
      .child = Utils::buildCircleAvatar(context, member.avatar.value_or(""), 15,
                                        {.borderColor = colors.separator, .borderWidth = 0.5}),
  });
  // With counts the text is taller, so the avatar lines up with its top; with the name alone the
  // two are centred.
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
