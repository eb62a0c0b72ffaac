#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/ui/foundation/geometry.hpp"
#include "platform/ui/painting/color.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

class NMBColors;

enum class NMBAlertActionStyle { cancel, confirm, destructive, normal, shotDown };

std::string toString(NMBAlertActionStyle style);
// The colour of an action's title in a palette.
ui::Color titleColor(NMBAlertActionStyle style, const NMBColors& colors);

struct NMBAlertActionArgs {
  ui::KeyPtr key = {};
  NMBAlertActionStyle style = NMBAlertActionStyle::normal;
  std::optional<std::string> title = {};
  std::function<void()> onPressed = {};
  // Shown when there is no title.
  ui::WidgetPtr child = {};
  std::optional<ui::Color> backgroundColor = {};  // none: transparent
  bool enabled = true;
  // None: only the bottom safe-area inset, so the label sits in the visible 56 points.
  std::optional<ui::EdgeInsets> padding = {};
  // What shows through behind the action (opaque): the title keeps its colour only where it
  // reads on it. None: the title colour as it is.
  std::optional<ui::Color> backdrop = {};
};

// One cell of an alert's action bar. An enabled action closes the alert first (through the
// URL router), then runs onPressed; a disabled one does nothing and shows no press effect.
class NMBAlertAction : public ui::WidgetWith<ui::StatelessWidget, NMBAlertActionArgs> {
 public:
  using WidgetWith::WidgetWith;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The usual kinds, each with its own style.
class NMBAlertCancelAction : public NMBAlertAction {
 public:
  explicit NMBAlertCancelAction(Args args) : NMBAlertAction(styled(std::move(args))) {}

 private:
  static Args styled(Args args) {
    args.style = NMBAlertActionStyle::cancel;
    return args;
  }
};

class NMBAlertConfirmAction : public NMBAlertAction {
 public:
  explicit NMBAlertConfirmAction(Args args) : NMBAlertAction(styled(std::move(args))) {}

 private:
  static Args styled(Args args) {
    args.style = NMBAlertActionStyle::confirm;
    return args;
  }
};

class NMBAlertDestructiveAction : public NMBAlertAction {
 public:
  explicit NMBAlertDestructiveAction(Args args) : NMBAlertAction(styled(std::move(args))) {}

 private:
  static Args styled(Args args) {
    args.style = NMBAlertActionStyle::destructive;
    return args;
  }
};

class NMBAlertShotDwnAction : public NMBAlertAction {
 public:
  explicit NMBAlertShotDwnAction(Args args) : NMBAlertAction(styled(std::move(args))) {}

 private:
  static Args styled(Args args) {
    args.style = NMBAlertActionStyle::shotDown;
    return args;
  }
};

}  // namespace app
