/*
 * Carries the inputs of an alert body from an argument struct into const fields, which build
 * reads. NMBCommonAlertContent derives from the class, passes its own child and actions down and
 * overrides build.
 */
#pragma once

#include "module/widgets/alert/nmb_alert_height_type.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

struct NMBBaseAlertContentArgs {
  ui::KeyPtr key = {};
  ui::WidgetPtr child = {};
  // Normally NMBAlertActions.
  ui::WidgetList actions = {};
  bool showSeparators = true;
  NMBAlertHeightType heightType = NMBAlertHeightType::auto_;
};

// An alert body: the child over the bar of actions.
class NMBBaseAlertContent : public ui::StatelessWidget {
 public:
  using Args = NMBBaseAlertContentArgs;
  explicit NMBBaseAlertContent(Args args)
      : StatelessWidget(args.key),
        child(std::move(args.child)),
        actions(std::move(args.actions)),
        showSeparators(args.showSeparators),
        heightType(args.heightType) {}
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  // May be null here; build then lays out an empty box instead.
  const ui::WidgetPtr child;
  const ui::WidgetList actions;
  const bool showSeparators;
  const NMBAlertHeightType heightType;
};

}  // namespace app
