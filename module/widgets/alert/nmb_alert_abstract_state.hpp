#pragma once

#include <memory>

namespace app {

class NMBAlert;

// A state whose alert content can be swapped in place (NMBAlertManager::show from inside it).
class NMBAlertAbstractState {
 public:
  virtual ~NMBAlertAbstractState() = default;
  // Shows `alert` in place of the current content, with the card's sideways slide.
  virtual void updateChild(std::shared_ptr<const NMBAlert> alert) = 0;
};

}  // namespace app
