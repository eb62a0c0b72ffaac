#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/painting/color.hpp"
#include "platform/ui/text/text_style.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace app {

// A tab's text and the value the page attaches to it (a category id, say).
struct TabData {
  std::string title;
  std::string value;
  bool operator==(const TabData&) const = default;
};

struct TextTabArgs {
  ui::KeyPtr key = {};
  std::vector<TabData> tabs = {};
  ui::Color indicatorBorderColor = {};
  ui::Color indicatorShadowColor = {};
  ui::Color indicatorColor = {};
  ui::Color backgroundColor = {};
  ui::TextStyle selectedLabelStyle = {};
  ui::TextStyle unselectedLabelStyle = {};
  ui::Color selectedLabelColor = {};
  ui::Color unselectedLabelColor = {};
  // Clamped into the tabs. A rebuild with another position than the last one moves the
  // selection there (a page taking a failed choice back).
  int initialIndex = 0;
  // The selected position, on every change the tab controller reports.
  std::function<void(int)> onChanged = {};
};

// A compact, horizontally scrolling row of text tabs; the selected one sits on a raised pill on
// a tinted, rounded background.
class TextTab : public ui::WidgetWith<ui::StatefulWidget, TextTabArgs> {
 public:
  static constexpr double kCornerRadius = 6;
  static constexpr double kBorderWidth = 0.5;
  static constexpr double kTabHeight = 28;

  using WidgetWith::WidgetWith;
  // The module's look, for the palette of the context's theme.
  static std::shared_ptr<const TextTab> nimbo(ui::BuildContext& context, std::vector<TabData> tabs,
                                              std::function<void(int)> onChanged,
                                              int initialIndex = 0);
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace app
