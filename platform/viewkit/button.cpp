/*
 * Builds buttons and links as a label wrapped in a tap detector. The environment's performer and
 * URL action are read at build time and captured by the tap closure, so a later change to the
 * environment needs a new build to take effect.
 */
#include "platform/viewkit/button.hpp"

#include "platform/appintents/intent_performer.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"

namespace viewkit {
namespace {

// Opaque hit testing makes the label's whole box take taps, gaps between glyphs included.
ui::WidgetPtr tappable(ui::WidgetPtr child, std::function<void()> onTap) {
  return ui::make<ui::GestureDetector>({.onTap = std::move(onTap),
                                        .behavior = ui::HitTestBehavior::opaque,
                                        .child = std::move(child)});
}

}  // namespace

ui::WidgetPtr Button::build(const ViewContext& context) const {
  ViewContext inner = context;
  // A foreground colour already set for the subtree wins over the accent, which reaches the label
  // alone through inner.
  if (style == ButtonStyle::automatic && !context.environment.foregroundColor) {
    EnvironmentValues env = context.environment;
    env.foregroundColor = kAccentColor;
    inner = context.withEnvironment(std::move(env));
  }
  ui::WidgetPtr content = label.build(inner);
  if (intent) {
    auto performer = context.environment.intentPerformer;
    auto carried = intent;
    return tappable(std::move(content), [performer, carried] {
      if (!performer) {
        runtime::debugPrint("viewkit: a button's intent " + carried->typeName() +
                            " has no performer here; the tap does nothing");
        return;
      }
      // The performer gets its own clone, so the shared intent can serve further taps. A failure
      // is logged and turned into an ordinary result.
      performer->perform(carried->clone())
          .catchError([typeName = carried->typeName()](std::exception_ptr) {
            runtime::debugPrint("viewkit: performing the intent " + typeName + " failed");
            return appintents::IntentResult::result();
          })
          .ignore();
    });
  }
  return tappable(std::move(content), action);
}

ui::WidgetPtr Link::build(const ViewContext& context) const {
  auto open = context.environment.openURL;
  auto url = destination;
  return tappable(label.build(context), [open, url] {
    // Calling an empty std::function would throw, so without an action the tap does nothing.
    if (open) open(url);
  });
}

}  // namespace viewkit
