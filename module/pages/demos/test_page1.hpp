#pragma once

#include "platform/ui/widgets/stateful_widget.hpp"

namespace app {

// A plain developer page: it shows that a module page can be opened.
class TestPage1 : public ui::StatefulWidget {
 public:
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace app
