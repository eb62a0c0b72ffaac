#pragma once

#include <optional>

#include "module/widgets/alert/nmb_alert.hpp"
#include "platform/runtime/uri.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

// The sheet a recycling web page of the host opens to have the user pick one gadget of the
// backpack: the URL's "title" heads the list and its "callback" names the web page's function
// that receives the picked gadget.
class BeansRecycleGadgetAlertPage : public NMBAlert {
 public:
  explicit BeansRecycleGadgetAlertPage(ui::KeyPtr key = {}) : NMBAlert(nullptr, std::move(key)) {}
  std::unique_ptr<ui::StateBase> createState() const override;
};

// Turns the URL's query into the picker's settings.
class BeansRecycleGadgetAlertContent : public ui::StatelessWidget {
 public:
  explicit BeansRecycleGadgetAlertContent(runtime::QueryParameters query, ui::KeyPtr key = {})
      : StatelessWidget(std::move(key)), query(std::move(query)) {}
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  const runtime::QueryParameters query;

  static constexpr const char* kDefaultTitle = "选择你想回收的小东西";
};

}  // namespace app
