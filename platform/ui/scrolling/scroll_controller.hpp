#pragma once
// Controls the positions of the Scrollables it is given to: reads the offset, jumps and animates,
// and tells its listeners when any of its positions moves. A controller is usually shown by one
// Scrollable at a time; `position()` insists on exactly one.
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/future.hpp"
#include "platform/ui/animation/curves.hpp"
#include "platform/ui/foundation/change_notifier.hpp"
#include "platform/ui/scrolling/scroll_position.hpp"

namespace ui {

class ScrollController : public ChangeNotifier {
 public:
  explicit ScrollController(double initialScrollOffset = 0.0, bool keepScrollOffset = true,
                            std::string debugLabel = {});
  ~ScrollController() override;

  double initialScrollOffset() const { return initialScrollOffset_; }
  bool keepScrollOffset() const { return keepScrollOffset_; }
  const std::string& debugLabel() const { return debugLabel_; }

  // The attached positions, in attach order.
  const std::vector<ScrollPosition*>& positions() const { return positions_; }
  bool hasClients() const { return !positions_.empty(); }
  // The only attached position; a StateError when there is none or more than one.
  ScrollPosition& position() const;
  // The offset of the only position.
  double offset() const { return position().pixels(); }

  // Animates every attached position; completes when all have finished.
  runtime::Future<void> animateTo(double offset, runtime::Duration duration,
                                  const Curve& curve = Curves::ease);
  void jumpTo(double value);

  // A Scrollable showing this controller registers its position here, and removes it before it
  // disposes it.
  void attach(ScrollPosition& position);
  void detach(ScrollPosition& position);
  // Makes the position for a Scrollable (subclasses make their own kinds).
  virtual std::unique_ptr<ScrollPosition> createScrollPosition(ScrollPhysicsPtr physics,
                                                               ScrollContext& context,
                                                               ScrollPosition* oldPosition);

  // Detaches from every position; the controller cannot be used afterwards.
  void dispose() override;
  std::string toString() const;

 private:
  struct Attached {
    ScrollPosition* position;
    ListenerId listener;
  };
  double initialScrollOffset_;
  bool keepScrollOffset_;
  std::string debugLabel_;
  std::vector<ScrollPosition*> positions_;
  std::vector<Attached> attached_;
};

}  // namespace ui
