#pragma once
// The view's metrics for a subtree: size, pixel ratio, safe-area insets, text scale, brightness.
#include <optional>

#include "platform/ui/dispatcher/brightness.hpp"
#include "platform/ui/foundation/geometry.hpp"
#include "platform/ui/widgets/inherited_widget.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace ui {

class PlatformDispatcher;

enum class Orientation { portrait, landscape };

struct MediaQueryData {
  Size size = {};
  double devicePixelRatio = 1.0;
  double textScaleFactor = 1.0;
  Brightness platformBrightness = Brightness::light;
  // Parts of the view that the system covers: padding is what content should avoid now,
  // viewPadding the same without the keyboard taken into account, viewInsets the keyboard.
  EdgeInsets padding = {};
  EdgeInsets viewPadding = {};
  EdgeInsets viewInsets = {};
  EdgeInsets systemGestureInsets = {};
  bool alwaysUse24HourFormat = false;
  bool accessibleNavigation = false;
  bool disableAnimations = false;
  bool boldText = false;

  // Logical metrics of the dispatcher's view (its insets are physical pixels).
  static MediaQueryData fromView(const PlatformDispatcher& dispatcher);
  Orientation orientation() const {
    return size.width > size.height ? Orientation::landscape : Orientation::portrait;
  }
  // A copy with the chosen sides of padding and viewPadding set to zero.
  MediaQueryData removePadding(bool left, bool top, bool right, bool bottom) const;
  MediaQueryData removeViewInsets(bool left, bool top, bool right, bool bottom) const;
  MediaQueryData removeViewPadding(bool left, bool top, bool right, bool bottom) const;
  bool operator==(const MediaQueryData&) const = default;
};

struct MediaQueryArgs {
  KeyPtr key = {};
  MediaQueryData data = {};
  WidgetPtr child = {};
};

class MediaQuery : public InheritedWidgetWith<MediaQueryArgs> {
 public:
  using InheritedWidgetWith::InheritedWidgetWith;
  bool updateShouldNotify(const InheritedWidget& old) const override;

  // Throws StateError when there is no MediaQuery above.
  static const MediaQueryData& of(BuildContext& context);
  static const MediaQueryData* maybeOf(BuildContext& context);
  static Size sizeOf(BuildContext& context) { return of(context).size; }
  static EdgeInsets paddingOf(BuildContext& context) { return of(context).padding; }
  static EdgeInsets viewPaddingOf(BuildContext& context) { return of(context).viewPadding; }
  static EdgeInsets viewInsetsOf(BuildContext& context) { return of(context).viewInsets; }
  static double devicePixelRatioOf(BuildContext& context) { return of(context).devicePixelRatio; }
  // 1.0 when there is no MediaQuery.
  static double textScaleFactorOf(BuildContext& context);
  static Brightness platformBrightnessOf(BuildContext& context);

  // The child under a copy of the enclosing data without the chosen padding sides.
  struct RemovePaddingArgs {
    bool removeLeft = false;
    bool removeTop = false;
    bool removeRight = false;
    bool removeBottom = false;
    WidgetPtr child = {};
  };
  static WidgetPtr removePadding(BuildContext& context, RemovePaddingArgs args);
};

struct ViewMediaQueryArgs {
  KeyPtr key = {};
  WidgetPtr child = {};
};
// A MediaQuery that follows the platform dispatcher's view (rebuilt when metrics change).
class ViewMediaQuery : public WidgetWith<StatefulWidget, ViewMediaQueryArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<StateBase> createState() const override;
};

struct SafeAreaArgs {
  KeyPtr key = {};
  bool left = true;
  bool top = true;
  bool right = true;
  bool bottom = true;
  EdgeInsets minimum = {};
  bool maintainBottomViewPadding = false;
  WidgetPtr child = {};
};
// Pads its child by the system insets of the sides asked for, and removes them from the
// child's MediaQuery.
class SafeArea : public WidgetWith<StatelessWidget, SafeAreaArgs> {
 public:
  using WidgetWith::WidgetWith;
  WidgetPtr build(BuildContext& context) const override;
};

}  // namespace ui
