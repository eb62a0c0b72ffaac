#pragma once

#include <functional>
#include <optional>
#include <string>

#include "module/models/beans/gadget.hpp"
#include "platform/runtime/uri.hpp"
#include "platform/ui/painting/color.hpp"
#include "platform/ui/widgets/global_key.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace app {

struct GadgetDetailContentArgs {
  // The owner reads the selection, the last page and the message through this key.
  ui::KeyPtr key = {};
  std::function<void(const NMBGadget&)> onSelected = {};
  // A tap on the empty backpack's text; none: nothing.
  std::function<void()> onEmptyTap = {};
  runtime::QueryParameters query = {};
  // Sent as "sticky_gadget_id": the gadget the server lists first ("0": none).
  std::string stickyGadgetId = "0";
  // The colour behind it (opaque), so pale captions fall back to a readable colour where
  // they would vanish; none: the captions' own colours.
  std::optional<ui::Color> backdrop = {};
};

// The bag page of the gift chooser: the user's gadgets, 20 per request, the selected one's
// description and message above a horizontal list that asks for the next page at its end. It
// keeps itself alive while another tab is shown.
class GadgetDetailContent : public ui::WidgetWith<ui::StatefulWidget, GadgetDetailContentArgs> {
 public:
  static constexpr int kPageSize = 20;

  using WidgetWith::WidgetWith;
  std::unique_ptr<ui::StateBase> createState() const override;

  // What the page under the key holds; none while it has no state (or nothing yet).
  static std::optional<NMBGadget> selectedOf(const ui::GlobalKey<>& key);
  static std::optional<NMBBackpack> lastPageOf(const ui::GlobalKey<>& key);
  static std::optional<std::string> messageOf(const ui::GlobalKey<>& key);
};

}  // namespace app
