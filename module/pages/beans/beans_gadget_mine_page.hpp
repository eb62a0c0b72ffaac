#pragma once

#include "platform/ui/painting/color.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace app {

// The backpack ("我的背包"): the user's total beans assets on a card, and the gadgets the user
// owns in a grid paged by 20 from the server, each opening its detail sheet; a recycling entry
// floats by the bar. Users for whom beans are not enabled see a notice instead of the grid
// until a reply shows a balance.
class BeansGadgetMinePage : public ui::StatefulWidget {
 public:
  std::unique_ptr<ui::StateBase> createState() const override;

  static constexpr int kPageSize = 20;
  static constexpr ui::Color kPageColor = ui::Color(0xFF1A3B58);
  // The recycling entry: its picture and the room around it.
  static constexpr double kEntryWidth = 80 + 15;
  static constexpr double kEntryHeight = 44 + 24;
  static constexpr const char* kEmptyText = "这里空空如也";
  static constexpr const char* kNoticeText =
      "恭喜你发现了小栗！小栗是目前正在小规模测试的产品，我们会逐步扩大小栗的使用场所，请耐心等待吧"
      "！";
};

}  // namespace app
