#pragma once

#include <memory>
#include <optional>

#include "module/widgets/alert/nmb_alert_abstract_state.hpp"
#include "module/widgets/alert/nmb_alert_height_type.hpp"
#include "platform/ui/painting/color.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace app {

// The lower and upper bound of a sheet's height.
struct NMBAlertHeightBounds {
  double minHeight = 0;
  double maxHeight = 0;
  bool operator==(const NMBAlertHeightBounds&) const = default;
};

struct NMBAlertContentOptions {
  // Under the content; none: nothing.
  ui::WidgetPtr actionsContent = {};
  double contentMinHeight = 0;
};

// An alert shown by NMBAlertManager: a card holding `content`, whose state can swap it for
// another alert in place. Alert pages of the features derive from it with their own states.
class NMBAlert : public ui::StatefulWidget {
 public:
  explicit NMBAlert(ui::WidgetPtr content, ui::KeyPtr key = {})
      : StatefulWidget(std::move(key)), content(std::move(content)) {}
  std::unique_ptr<ui::StateBase> createState() const override;

  // The sheet body: `child` over the actions, in a box whose height `heightBounds` gives for
  // the screen of `context`; the child must fill it when the bounds are equal.
  static ui::WidgetPtr alertContent(ui::WidgetPtr child, ui::BuildContext& context,
                                    NMBAlertHeightType heightType,
                                    NMBAlertContentOptions options = {});
  // The bounds for a screen height, top and bottom safe-area insets.
  static NMBAlertHeightBounds heightBounds(double screenHeight, double topInset, double bottomInset,
                                           NMBAlertHeightType heightType,
                                           double contentMinHeight = 0);
  // The bar of action cells, each an equal share of the width, with hairlines between them.
  static ui::WidgetPtr actionsWidget(ui::BuildContext& context, const ui::WidgetList& actions,
                                     bool showSeparators,
                                     std::optional<ui::Color> backgroundColor = std::nullopt);
  // The action bar's height: the bottom safe-area inset + 56.
  static double actionsContentHeight();

  const ui::WidgetPtr content;
};

// Shows the replacement set by updateChild, else the alert's own content, on the default card.
class NMBAlertState : public ui::State<NMBAlert>, public NMBAlertAbstractState {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override;
  void updateChild(std::shared_ptr<const NMBAlert> alert) override;

 private:
  ui::WidgetPtr replacement_;
  // Counts the swaps, so that every swap is a new child for the card's switcher.
  int generation_ = 0;
};

}  // namespace app
