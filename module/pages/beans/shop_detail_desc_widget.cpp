/*
 * Draws the chosen gift as a picture beside a scrolling column of captions, and holds the message
 * the user attaches to it. The message starts as the owner's default, is replaced by what the
 * input sheet hands back, and is read from outside through messageOf() with the widget's global
 * key. build() also compares the incoming default with the last one it saw, which decides whether
 * an edit survives a rebuild.
 */
#include "module/pages/beans/shop_detail_desc_widget.hpp"

#include "module/pages/beans/down_count_widget.hpp"
#include "module/pages/beans/input_content_widget.hpp"
#include "module/services/image_loader.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/ui/readable_color.hpp"
#include "platform/runtime/text.hpp"
#include "platform/ui/navigation/bottom_sheet.hpp"
#include "platform/ui/scrolling/bouncing_scroll_physics.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {
namespace {

// Names longer than this (in UTF-16 units) put the unit value on a line of its own.
constexpr std::size_t kInlinePriceNameLength = 4;

// Owns the edited message, which the immutable widget cannot hold. messageOf() casts to this exact
// class, so createState() has to keep returning it.
class ShopDetailDescWidgetState final : public ui::State<ShopDetailDescWidget> {
 public:
  void initState() override {
    // Both fields start from the same default, so the first build sees no change.
    message_ = widget().defaultMsg;
    lastDefaultMsg_ = widget().defaultMsg;
  }

  const std::string& message() const { return message_; }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& w = widget();
    // The comparison is with the last default, not with message_, or each rebuild would throw away
    // an edit. With default "A" edited to "B", a rebuild with "A" keeps "B", while one with "C"
    // shows "C". No setState is needed, as the new text is used further down in this same build.
    if (w.defaultMsg != lastDefaultMsg_) {
      message_ = w.defaultMsg;
      lastDefaultMsg_ = w.defaultMsg;
    }
    const auto& colors = NMBColors::light();
    const auto& item = w.shopItem;
    // Every caption colour below goes through this, so all of them adapt to the backdrop together;
    // without a backdrop the colour passes through unchanged.
    auto pale = [&w](ui::Color color) {
      return w.backdrop ? readableOn(color, *w.backdrop) : color;
    };

    // Filled from top to bottom: count-down, name with price, description, message. The first and
    // third are left out when their text is empty, so the column's length varies.
    ui::WidgetList column;
    if (!w.expireTime.empty())
      column.push_back(std::make_shared<const DownCountWidget>(w.expireTime, w.backdrop));

    std::vector<ui::InlineSpanPtr> nameSpans = {
        std::make_shared<ui::TextSpan>(item.name, NMBTextStyles::h2(pale(colors.neutral9)))};
    // A price of zero adds no span, even when the owner asks for prices.
    if (w.showPrice && item.price != 0) {
      const auto priceStyle = NMBTextStyles::p6(pale(colors.white50));
      const std::string price = ShopDetailDescWidget::getPrice(item.price);
      // A name of four units keeps the price beside it, one of five pushes it to the next line.
      // The count is in UTF-16 units, so a character outside the basic plane counts as two.
      if (runtime::utf16Length(item.name) > kInlinePriceNameLength) {
        nameSpans.push_back(std::make_shared<ui::TextSpan>("\n" + price, priceStyle));
      } else {
        // A widget span rather than a text span, because only a placeholder can be centred
        // vertically against the name; plain text would sit on its baseline.
        nameSpans.push_back(std::make_shared<ui::WidgetSpan>(ui::WidgetSpan::Args{
            .child = ui::make<ui::Text>(price, ui::TextArgs{.style = priceStyle}),
            .alignment = ui::PlaceholderAlignment::middle,
        }));
      }
    }
    column.push_back(ui::Text::rich(
        std::make_shared<ui::TextSpan>(ui::TextSpan::Args{.children = std::move(nameSpans)})));

    if (!item.description.empty()) {
      column.push_back(ui::make<ui::SizedBox>({.height = 5}));
      column.push_back(ui::make<ui::Text>(
          item.description, ui::TextArgs{.style = NMBTextStyles::p5(pale(colors.white70))}));
    }

    // The ratio is passed along when the local icon is loaded; without a MediaQuery above, 1.0
    // stands in so that the widget still builds.
    const double ratio =
        ui::MediaQuery::maybeOf(context) ? ui::MediaQuery::devicePixelRatioOf(context) : 1.0;
    const auto messageStyle = NMBTextStyles::p5(pale(colors.white70));
    // Added even when the message is empty: the icon and label are then what the user taps to
    // write one. Long messages are cut to two lines with an ellipsis here, but message_ keeps the
    // full text.
    column.push_back(ui::make<ui::SizedBox>({.height = 20}));
    column.push_back(ui::
                         make<ui::GestureDetector>(
                             {
                                 .onTap = [this] { showInputSheet(); },
                                 .child =
                                     ui::Text::rich(std::make_shared<ui::TextSpan>(
                                                        ui::TextSpan::Args{
                                                            .children =
                                                                {
                                                                    std::make_shared<ui::WidgetSpan>(ui::
                                                                                                         WidgetSpan::Args{
                                                                                                             .child = ui::make<ui::Image>({.image = ImageLoader::loadLocalImage("ic_compose_s",
                                                                                                                                                                                ratio),
                                                                                                                                           .width = 12,
                                                                                                                                           .height = 12,
                                                                                                                                           .color = messageStyle
                                                                                                                                                        .color}),
                                                                                                             .alignment = ui::PlaceholderAlignment::middle,
                                                                                                         }),
                                                                    std::make_shared<ui::TextSpan>(" 附言：" +
                                                                                                       message_,
                                                                                                   messageStyle),
                                                                },
                                                        }),
                                                    ui::TextArgs{
                                                        .overflow = ui::TextOverflow::ellipsis,
                                                        .maxLines = 2}),
                             }));

    // The picture has a fixed size and Expanded gives the captions the remaining width, so long
    // text wraps instead of overflowing the row. Inside the scroll view the height is unbounded,
    // which is why the column takes its minimum size.
    return ui::make<ui::Padding>(
        {
            .padding = ui::EdgeInsets{25, 0, 15, 0},
            .child =
                ui::make<ui::Row>(
                    {
                        .crossAxisAlignment = ui::CrossAxisAlignment::start,
                        .children =
                            {
                                ui::make<ui::Image>({.image = ImageLoader::load(item.icon_url),
                                                     .width = 160,
                                                     .height = 160}),
                                ui::make<ui::SizedBox>({.width = 10}),
                                ui::make<ui::Expanded>(
                                    {
                                        .child =
                                            ui::make<ui::SingleChildScrollView>(
                                                {
                                                    .physics =
                                                        std::make_shared<ui::BouncingScrollPhysics>(),
                                                    .child =
                                                        ui::make<ui::Column>({
                                                            .mainAxisSize = ui::MainAxisSize::min,
                                                            .crossAxisAlignment =
                                                                ui::CrossAxisAlignment::start,
                                                            .children = std::move(column),
                                                        }),
                                                }),
                                    }),
                            },
                    }),
        });
  }

 private:
  void showInputSheet() {
    const auto& colors = NMBColors::light();
    // Copied when the sheet opens, so the builder hands over the same starting text however often
    // it runs.
    const std::string current = message_;
    (void)ui::showModalBottomSheet(
        context(), {
                       .builder = [this, current](ui::BuildContext&) -> ui::WidgetPtr {
                         // The sheet may outlive this state.
                         return std::make_shared<const InputContentWidget>(
                             current, whileMounted([this](const std::string& text) {
                               // Leaves lastDefaultMsg_ alone, so the rebuild this triggers finds
                               // the default unchanged and keeps the edit.
                               setState([&] { message_ = text; });
                             }));
                       },
                       .backgroundColor = colors.neutral8,
                       .borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(9)),
                       .isScrollControlled = true,
                   });
  }

  // The text shown and reported by messageOf(), either the default or the user's edit.
  std::string message_;
  // The default that message_ was last reset to; it changes only together with such a reset.
  std::string lastDefaultMsg_;
};

}  // namespace

std::unique_ptr<ui::StateBase> ShopDetailDescWidget::createState() const {
  return std::make_unique<ShopDetailDescWidgetState>();
}

// The cast gives null both when the key has no state and when it belongs to another kind of
// widget, and both return none. An empty message is still a value. A new default shows up here
// only after the next build, since that is where it is adopted.
std::optional<std::string> ShopDetailDescWidget::messageOf(const ui::GlobalKey<>& key) {
  auto* state = dynamic_cast<ShopDetailDescWidgetState*>(key.currentStateBase());
  if (state == nullptr) return std::nullopt;
  return state->message();
}

// For example, 30 gives "（单个价值30小栗）". It formats whatever it is given; leaving out a zero price is
// up to the caller.
std::string ShopDetailDescWidget::getPrice(std::int64_t price) {
  return "（单个价值" + std::to_string(price) + "小栗）";
}

}  // namespace app
