#pragma once

#include "platform/ui/widgets/stateful_widget.hpp"

namespace app {

// The developer console of the host bridge: each row tries one service against the real host
// (opening a URL, toasts, requests, the event log, device facts, page visibility and app
// lifecycle, the host's navigation bar, the star rating and the alerts). It also shows the
// arguments of the host notification "testQuillaEvent".
class DemoPage : public ui::StatefulWidget {
 public:
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace app
