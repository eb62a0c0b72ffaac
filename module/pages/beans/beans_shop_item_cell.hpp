#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "module/models/beans/beans_shop.hpp"
#include "module/models/beans/gadget.hpp"
#include "platform/ui/foundation/geometry.hpp"
#include "platform/ui/painting/color.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

struct BeansShopItemCellArgs {
  ui::KeyPtr key = {};
  // One of the two: a shop item, or an owned gadget.
  std::optional<BeansShopItem> item = {};
  std::optional<NMBGadget> gadget = {};
  // The number of cells of the grid the cell sits in; it sets the layout.
  std::size_t itemCount = 0;
  // None: white in a light theme, (59, 59, 64) in a dark one.
  std::optional<ui::Color> backgroundColor = {};
  std::function<void()> onTap = {};
  // Called once when a time-limited gadget runs out while shown.
  std::function<void()> onExpired = {};
};

// A grid cell of a beans shop item or of an owned gadget: picture, name, and the price line or
// the held count, on a rounded card that is one button; a gadget adds its info and time-limit
// badges over the top-left corner.
class BeansShopItemCell : public ui::WidgetWith<ui::StatelessWidget, BeansShopItemCellArgs> {
 public:
  using WidgetWith::WidgetWith;
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  // The grid layout for a grid of n cells: two columns up to 2 cells, three from 3. Grids put
  // 10 between cells both ways inside side margins of 15.
  static int getCrossAxisCount(std::size_t n);
  static double getItemHeight(std::size_t n);
  static ui::Size getIconSize(std::size_t n);
  // Cell width over cell height on the context's screen width.
  static double getItemCellRatio(ui::BuildContext& context, std::size_t n);
};

}  // namespace app
