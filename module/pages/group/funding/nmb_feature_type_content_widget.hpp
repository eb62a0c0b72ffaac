#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

struct NMBFeatureTypeContentArgs {
  ui::KeyPtr key = {};
  // The card's background image; none loads the empty URL.
  std::optional<std::string> imageUrl = {};
  std::function<void()> onTap = {};
  bool showButton = false;
  bool buttonEnabled = false;
  std::string buttonTitle = {};
  std::string caption = {};
};

// The preview of a co-funded feature: a white 16:9 card as wide as the screen less 24, with a
// caption and the owner's button in its top row over the feature's picture.
class NMBFeatureTypeContentWidget : public ui::StatelessWidget {
 public:
  explicit NMBFeatureTypeContentWidget(NMBFeatureTypeContentArgs args)
      : StatelessWidget(args.key), args(std::move(args)) {}
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  NMBFeatureTypeContentArgs args;

  // The card's size for the screen width.
  static double cardWidth(ui::BuildContext& context);
  static double cardHeight(ui::BuildContext& context) { return cardWidth(context) * 9 / 16; }

 protected:
  // The card over `content` (laid out to fill it), with the top row.
  ui::WidgetPtr card(ui::BuildContext& context, ui::WidgetPtr content,
                     const std::string& caption) const;
  ui::WidgetPtr topRow(ui::BuildContext& context, const std::string& caption) const;
};

}  // namespace app
