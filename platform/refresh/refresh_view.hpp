#pragma once
// A scroll view that can be pulled down to refresh and pulled (or scrolled near its end) to load
// more. Pulling past an indicator's trigger offset and letting go holds the content open at that
// offset and runs the callback; the task ends when the controller (or the callback's future)
// finishes it, the result shows for the indicator's processed duration, and the content goes
// back. A footer that finished with "no more" loads nothing further until it is reset.
//
// The scroll view inside must leave its physics to the view (it widens the scroll range while an
// indicator holds room). Only vertical scroll views are supported.
#include <functional>
#include <memory>

#include "platform/refresh/indicator.hpp"
#include "platform/refresh/refresh_controller.hpp"
#include "platform/runtime/future.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace refresh {

using RefreshCallback = std::function<runtime::Future<void>()>;

struct RefreshViewArgs {
  ui::KeyPtr key = {};
  std::shared_ptr<RefreshController> controller = {};
  // None: the default header (used only when there is an onRefresh).
  HeaderPtr header = {};
  // None: the default footer (used only when there is an onLoad).
  FooterPtr footer = {};
  RefreshCallback onRefresh = {};
  RefreshCallback onLoad = {};
  ui::WidgetPtr child = {};
};

class RefreshView : public ui::WidgetWith<ui::StatefulWidget, RefreshViewArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<ui::StateBase> createState() const override;

  // The header and footer of every view that names none; set once by the app (empty: back to
  // the classic ones).
  static void setDefaultHeaderBuilder(std::function<HeaderPtr()> builder);
  static void setDefaultFooterBuilder(std::function<FooterPtr()> builder);
  static HeaderPtr defaultHeader();
  static FooterPtr defaultFooter();
};

}  // namespace refresh
