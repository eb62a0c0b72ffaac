/*
 * Lays out the message sheet: a heading, the text field, a character counter and two round
 * buttons, inside a scroll view kept above the keyboard. The typed text lives in the text
 * controller; each edit merely asks for a rebuild, which reads the controller again for the
 * counter. One button drops the text and pops the route, the other hands the text to the owner
 * first and then pops the same way. The controller, the focus node and the focus timer are created
 * with the state and released with it.
 */
#include "module/pages/beans/input_content_widget.hpp"

#include "module/services/image_loader.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/widgets/button/nmb_button.hpp"
#include "platform/runtime/event_loop.hpp"
#include "platform/runtime/text.hpp"
#include "platform/ui/navigation/navigator.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/text_input/text_field.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {
namespace {

// Counted from the creation of the state, not from the end of the sheet's animation.
constexpr auto kFocusDelay = runtime::milliseconds(100);

class InputContentWidgetState final : public ui::State<InputContentWidget> {
 public:
  void initState() override {
    // A missing message starts the field empty. The initial message enters the controller only
    // here, so a later widget with another one changes the hint but not the text being edited.
    controller_ = std::make_shared<ui::TextEditingController>(widget().initialMessage.value_or(""));
    focusNode_ = std::make_shared<ui::FocusNode>("message");
    // The sheet is still sliding in; the keyboard follows once it is there.
    focusTimer_ = runtime::Timer::run(kFocusDelay, [this] {
      // The callback holds a bare this and touches the focus node, so it does nothing once the
      // state is unmounted.
      if (mounted()) focusNode_->requestFocus();
    });
  }

  // The timer goes first, because its callback would ask for focus on the node disposed in the
  // next step.
  void dispose() override {
    focusTimer_.cancel();
    focusNode_->dispose();
    controller_->dispose();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    // The light palette is used whatever theme the context carries, in keeping with the fixed
    // black heading and white buttons below.
    const auto& colors = NMBColors::light();
    // The hint repeats the initial message, so it shows through when the user clears the field. It
    // is display only: done() then still hands over an empty text, not the hint.
    const std::string hint = widget().initialMessage.value_or("");
    // Reading the insets ties this build to them, so the sheet is laid out again as the keyboard
    // comes and goes.
    const double keyboard = ui::MediaQuery::viewInsetsOf(context).bottom;
    // The empty counterText hides the counter that maxLength would bring, since the sheet draws
    // its own. The controller already holds the new text when onChanged runs, so setState() has
    // nothing to assign.
    auto field = ui::make<ui::TextField>({
        .controller = controller_,
        .focusNode = focusNode_,
        .decoration =
            ui::InputDecoration{
                .hintText = hint,
                .hintStyle = NMBTextStyles::p4(colors.neutral5),
                .border = ui::InputBorderKind::none,
                .counterText = "",
            },
        .style = NMBTextStyles::p4(colors.neutral1),
        .maxLength = InputContentWidget::kMaxLength,
        .cursorColor = colors.greenBright,
        .cursorWidth = 2,
        .onChanged = [this](const std::string&) { setState(); },
    });
    // Counts what the user sees as characters, not bytes: "附言" takes 6 bytes in UTF-8 but shows as
    // 2/50, and an emoji joined from several code points counts once.
    const auto count = runtime::graphemeCount(controller_->text());
    // The keyboard's height is padding outside the scroll view: with an inset of 300 the view ends
    // 300 above the bottom, and content that no longer fits can be scrolled instead of lying under
    // the keyboard. The column takes its minimum height, so the sheet is no taller than its
    // content needs.
    return ui::
        make<ui::Padding>(
            {
                .padding = ui::EdgeInsets{0, 0, 0, keyboard},
                .child =
                    ui::
                        make<ui::SingleChildScrollView>(
                            {
                                .padding = ui::EdgeInsets{0, 0, 0, 20},
                                .child =
                                    ui::make<ui::Column>(
                                        {
                                            .mainAxisSize = ui::MainAxisSize::min,
                                            .children =
                                                {
                                                    ui::make<ui::Padding>(
                                                        {
                                                            .padding = ui::EdgeInsets{0, 16, 0, 20},
                                                            .child =
                                                                ui::make<
                                                                    ui::Center>({.child =
                                                                                     ui::make<ui::Text>("附言",
                                                                                                        ui::TextArgs{
                                                                                                            .style = NMBTextStyles::p3(ui::
                                                                                                                                           Color(
                                                                                                                                               0xFF000000)),
                                                                                                        })}),
                                                        }),
                                                    ui::make<ui::Container>({
                                                        .padding = ui::EdgeInsets::symmetric(15),
                                                        .decoration =
                                                            ui::BoxDecoration{
                                                                .color = colors.neutral9,
                                                                .borderRadius =
                                                                    ui::BorderRadius::circular(9),
                                                            },
                                                        .margin = ui::EdgeInsets{20, 0, 20, 3},
                                                        .child = field,
                                                    }),
                                                    ui::make<ui::Align>({
                                                        .alignment = ui::Alignment::centerRight(),
                                                        .child = ui::make<ui::Padding>({
                                                            .padding = ui::EdgeInsets{0, 0, 20, 0},
                                                            .child = ui::
                                                                make<ui::Text>(std::to_string(count) + "/" +
                                                                                   std::to_string(
                                                                                       InputContentWidget::kMaxLength),
                                                                               ui::TextArgs{
                                                                                   .style =
                                                                                       NMBTextStyles::p5(colors
                                                                                                             .neutral5)}),
                                                        }),
                                                    }),
                                                    ui::make<ui::SizedBox>({.height = 13}),
                                                    ui::make<ui::Row>(
                                                        {
                                                            .mainAxisAlignment =
                                                                ui::MainAxisAlignment::center,
                                                            .children =
                                                                {
                                                                    roundButton(context,
                                                                                "ic_close", colors.neutral4,
                                                                                [this] {
                                                                                  // Closing this way never calls onDone, so the edited
                                                                                  // text is lost and the owner keeps what it had.
                                                                                  close();
                                                                                }),
                                                                    ui::make<ui::SizedBox>(
                                                                        {.width = 10}),
                                                                    roundButton(context, "ic_done",
                                                                                colors.green,
                                                                                [this] { done(); }),
                                                                },
                                                        }),
                                                },
                                        }),
                            }),
            });
  }

 private:
  // The radius of 21 is half of the 42 side, which makes the button a circle; the padding of 9 on
  // each side leaves 42 - 18 = 24, exactly the icon's size. A change to one of these numbers needs
  // the others changed too.
  static ui::WidgetPtr roundButton(ui::BuildContext& context, const std::string& icon,
                                   ui::Color tint, std::function<void()> onPressed) {
    // Falls back to 1.0 where there is no MediaQuery to ask.
    const double ratio =
        ui::MediaQuery::maybeOf(context) ? ui::MediaQuery::devicePixelRatioOf(context) : 1.0;
    return ui::make<NMBButton>({
        .onPressed = std::move(onPressed),
        .color = ui::Color(0xFFFFFFFF),
        .height = 42,
        .minWidth = 42,
        .padding = ui::EdgeInsets::all(9),
        .shape = ui::RoundedRectangleBorder{ui::BorderRadius::circular(21)},
        .child = ui::make<ui::Image>({.image = ImageLoader::loadLocalImage(icon, ratio),
                                      .width = 24,
                                      .height = 24,
                                      .color = tint}),
    });
  }

  // Once the state is unmounted there is no valid context to find the navigator from, so the pop
  // is skipped.
  void close() {
    if (mounted()) ui::Navigator::of(context()).pop();
  }

  // The text goes out as typed, without trimming, so blanks alone also reach the owner.
  void done() {
    // The sheet may be gone by the time the owner has handled the text.
    const std::string text = controller_->text();
    // The owner is called before the pop, while the sheet is still up, and gets a reference to the
    // local copy. Without a callback the button just closes the sheet.
    if (widget().onDone) widget().onDone(text);
    close();
  }

  // Holds the text being edited; build() and done() both read it from here, and no second copy is
  // kept in the state.
  std::shared_ptr<ui::TextEditingController> controller_;
  std::shared_ptr<ui::FocusNode> focusNode_;
  // Kept as a member so that dispose() can cancel a focus request that has not fired yet.
  runtime::Timer focusTimer_;
};

}  // namespace

std::unique_ptr<ui::StateBase> InputContentWidget::createState() const {
  return std::make_unique<InputContentWidgetState>();
}

}  // namespace app
