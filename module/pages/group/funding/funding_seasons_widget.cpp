/*
 * Lists a feature's past seasons as a sliver: a title row first, then one row per season with a
 * divider below it. The seasons come from the widget, while the state adds only the signed-in
 * user's avatar for the badge on seasons that user gave cards to. That avatar is asked for once
 * and arrives later, so rows are first built without it and again when setAvatar runs. Taps open
 * the supporters list, of one season from its row or of all seasons from the title.
 */
#include "module/pages/group/funding/funding_seasons_widget.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "module/pages/group/funding/funding_links.hpp"
#include "module/pages/group/funding/funding_ui.hpp"
#include "module/services/user_manager.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/utils.hpp"
#include "platform/ui/scrolling/sliver_list.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/stack.hpp"

namespace app {
namespace {

// Less than the avatars' diameter of 20, so each covers 6 of its neighbour.
constexpr double kSeasonStripStep = 14;

// On a screen 390 wide, 390 / 14 rounds up to 28, and one more makes 29 avatars at most. The floor
// of 0 comes before the cast because a negative double can't be converted to an unsigned type.
ui::WidgetPtr seasonAvatarStrip(ui::BuildContext& context, const std::vector<std::string>& icons) {
  // The strip keeps its full width, but avatars that start past the screen's width can never be
  // seen: they are not built (nor their pictures loaded).
  const auto visible = static_cast<std::size_t>(
      std::max(0.0, std::ceil(funding_ui::screenWidth(context) / kSeasonStripStep)) + 1);
  ui::WidgetList avatars;
  for (std::size_t i = 0; i < std::min(icons.size(), visible); ++i) {
    avatars.push_back(ui::make<ui::Positioned>({
        .left = kSeasonStripStep * static_cast<double>(i),
        .top = 0,
        .child = Utils::buildCircleAvatar(context, icons[i], 10,
                                          {.borderColor = ui::Color(0xFFFFFFFF), .borderWidth = 1}),
    }));
  }
  // The last avatar starts at 14 * (n - 1) and is 20 wide, so the strip ends at 14 * n + 6: three
  // icons need 48. All icons count here, also those not built.
  return ui::make<ui::SizedBox>({
      .width = kSeasonStripStep * static_cast<double>(icons.size()) + 6,
      .height = 20,
      .child = ui::make<ui::Stack>({.children = std::move(avatars)}),
  });
}

class FundingSeasonsState : public ui::State<FundingSeasonsWidget> {
 public:
  void didChangeDependencies() override {
    // This hook can run again whenever something the state depends on changes. asked_ is set
    // before the request goes out, so a second run while the answer is pending doesn't ask again,
    // and a failed request isn't repeated either.
    if (avatar_ || asked_) return;
    asked_ = true;
    // Without a signed-in user the badge shows an empty avatar; that is not a fault.
    UserManager::getCurrentUser()
        .then(whileMounted([this](const User& user) { setAvatar(user.avatar.value_or("")); }))
        .catchError(whileMounted([this](std::exception_ptr) { setAvatar(""); }));
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const NMBColors& colors = NMBColors::current(context);
    const auto& w = widget();
    // Without a season the link covers the supporters of all seasons.
    const std::string all = funding_links::users(w.groupId, w.featureType, std::nullopt);
    auto title = ui::make<ui::Row>({
        .mainAxisAlignment = ui::MainAxisAlignment::spaceBetween,
        .children = {funding_ui::text("往期共建记录", NMBTextStyles::h3(colors.neutral1)),
                     ui::make<ui::GestureDetector>({
                         .onTap = [all] { funding_links::open(all, true); },
                         .behavior = ui::HitTestBehavior::opaque,
                         .child = ui::make<ui::Row>({
                             .mainAxisSize = ui::MainAxisSize::min,
                             .children = {funding_ui::text("全部共建者",
                                                           NMBTextStyles::p4(colors.neutral4)),
                                          funding_ui::hostIcon(context, "ic_arrow_forward_xs", 10,
                                                               colors.neutral4)},
                         }),
                     })},
    });
    // Rows are built as they scroll into view: a long history costs only what is on screen.
    const int count = static_cast<int>(std::min<std::size_t>(
        w.seasons.size(), static_cast<std::size_t>(std::numeric_limits<int>::max() - 1)));
    // The builder is given one item more than there are seasons, for the title. That is why count
    // stops one below the largest int: count + 1 would otherwise overflow.
    return ui::SliverList::builder(
        [this, title](ui::BuildContext& context, int i) -> ui::WidgetPtr {
          // Item 0 is the title, so item 1 is seasons[0] and item i is seasons[i - 1].
          if (i == 0) return title;
          const auto index = static_cast<std::size_t>(i - 1);
          // The list is read through widget() at the time of the call, and may by then differ from
          // the one that was counted. The check keeps the index within it, and null tells the list
          // that there is no such item.
          if (i < 0 || index >= widget().seasons.size()) return nullptr;
          return ui::make<ui::Column>({.crossAxisAlignment = ui::CrossAxisAlignment::stretch,
                                       .children = {seasonRow(context, widget().seasons[index]),
                                                    Utils::buildDivider(context)}});
        },
        count + 1);
  }

 private:
  // The change goes through setState so that badges already on screen are rebuilt with the
  // picture.
  void setAvatar(std::string url) {
    setState([&] { avatar_ = std::move(url); });
  }

  // Builds two lines: the season's number with the user's own badge, then the season's text with
  // its supporters. On a screen 390 wide the right-hand parts get at most (390 - 24) * 0.6 =
  // 219.6.
  ui::WidgetPtr seasonRow(ui::BuildContext& context, const FundingSeason& season) {
    const NMBColors& colors = NMBColors::current(context);
    const auto& w = widget();
    // The right-hand parts take what they need up to this share of the row, the left text the
    // rest: long texts and counts end in an ellipsis instead of pushing the row off the screen.
    const double rightMost = (funding_ui::screenWidth(context) - 24) * 0.6;
    auto capped = [rightMost](ui::WidgetPtr child) {
      return ui::make<ui::ConstrainedBox>(
          {.constraints = ui::BoxConstraints::of({.maxWidth = rightMost}), .child = child});
    };
    ui::WidgetList first = {ui::make<ui::Flexible>(
        {.child = funding_ui::text("第" + std::to_string(season.season) + "期",
                                   NMBTextStyles::p4(colors.neutral1), 1)})};
    // Seasons to which the user gave no cards show only their number.
    if (season.mine_cards_count > 0) {
      first.push_back(funding_ui::gap(8));
      // The height is the avatar's 20 plus 3 of padding above and below, and the radius of 13 is
      // half of it, which makes the ends round. Until the user is known the avatar is built from
      // an empty address.
      first.push_back(capped(ui::make<ui::Container>({
          .padding = ui::EdgeInsets::all(3),
          .decoration = ui::BoxDecoration{.color = colors.neutral9,
                                          .borderRadius = ui::BorderRadius::circular(13)},
          .height = 26,
          .child = ui::make<ui::Row>({
              .mainAxisSize = ui::MainAxisSize::min,
              .children = {Utils::buildCircleAvatar(context, avatar_.value_or(""), 10),
                           funding_ui::gap(4),
                           ui::make<ui::Flexible>(
                               {.child = funding_ui::text(
                                    "送出" + std::to_string(season.mine_cards_count) + "张装修卡",
                                    NMBTextStyles::p5(colors.neutral4), 1)})},
          }),
      })));
    }
    // A missing text becomes an empty one, so the row keeps the same structure.
    ui::WidgetList supporters = {
        ui::make<ui::Flexible>({.child = funding_ui::text(season.users_text.value_or(""),
                                                          NMBTextStyles::p5(colors.neutral4), 1)})};
    // The optional is tested before it is read. Without icons the strip and the arrow are both
    // left out, but the handler below still wraps whatever text there is.
    if (season.users_icon && !season.users_icon->empty()) {
      supporters.push_back(funding_ui::gap(4));
      // A strip wider than its share is cut at the share's end.
      supporters.push_back(ui::make<ui::Flexible>(
          {.child =
               ui::make<ui::ClipRect>({.child = seasonAvatarStrip(context, *season.users_icon)})}));
      supporters.push_back(
          funding_ui::hostIcon(context, "ic_arrow_forward_xs", 10, colors.neutral4));
    }
    // Made for each row and copied into its handler, so a tap doesn't depend on the season
    // reference, which may be gone by then.
    const std::string link = funding_links::users(w.groupId, w.featureType, season.season);
    return ui::make<ui::Padding>({
        .padding = ui::EdgeInsets::symmetric(0, 12),
        .child = ui::make<ui::Column>({
            .crossAxisAlignment = ui::CrossAxisAlignment::stretch,
            .children =
                {ui::make<ui::Row>({.mainAxisAlignment = ui::MainAxisAlignment::spaceBetween,
                                    .children = std::move(first)}),
                 funding_ui::gap(0, 8),
                 ui::make<ui::Row>({
                     .mainAxisAlignment = ui::MainAxisAlignment::spaceBetween,
                     .children =
                         {ui::make<ui::Flexible>(
                              {.child = funding_ui::text(season.text.value_or(""),
                                                         NMBTextStyles::p4(colors.neutral1), 1)}),
                          funding_ui::gap(8),
                          capped(ui::make<ui::GestureDetector>({
                              .onTap = [link] { funding_links::open(link, true); },
                              .behavior = ui::HitTestBehavior::opaque,
                              .child = ui::make<ui::Row>({.mainAxisSize = ui::MainAxisSize::min,
                                                          .children = std::move(supporters)}),
                          }))},
                 })},
        }),
    });
  }

  // Unset until the user lookup ends; an empty string afterwards means that there is no picture or
  // no user.
  std::optional<std::string> avatar_;
  bool asked_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> FundingSeasonsWidget::createState() const {
  return std::make_unique<FundingSeasonsState>();
}

}  // namespace app
