#pragma once
// The selection of a tab bar and its tab view: the selected index, the one before, and an
// animation whose value follows the pages as they move (2.5 = half way between tabs 2 and 3).
// Listeners hear when the index changes and again when an animated change has finished.
#include <memory>
#include <optional>

#include "platform/runtime/clock.hpp"
#include "platform/runtime/lifetime_flag.hpp"
#include "platform/ui/animation/animation_controller.hpp"
#include "platform/ui/animation/curves.hpp"
#include "platform/ui/foundation/change_notifier.hpp"
#include "platform/ui/scheduler/ticker_provider.hpp"

namespace ui {

class TabController : public ChangeNotifier {
 public:
  static constexpr runtime::Duration kTabScrollDuration = runtime::milliseconds(300);

  // length >= 0 and 0 <= initialIndex < length (or 0 without tabs): otherwise an ArgumentError.
  TabController(int length, TickerProvider& vsync, int initialIndex = 0,
                std::optional<runtime::Duration> animationDuration = std::nullopt);
  ~TabController() override;

  int length() const { return length_; }
  int index() const { return index_; }
  int previousIndex() const { return previousIndex_; }
  // True from an animated change's start until its animation has ended (or was interrupted).
  bool indexIsChanging() const { return indexIsChangingCount_ != 0; }
  // Selects a tab at once (no animation). An index outside the tabs is an ArgumentError.
  void setIndex(int value);
  // Selects a tab with an animation of the pages and the indicator.
  void animateTo(int value, std::optional<runtime::Duration> duration = std::nullopt,
                 const Curve& curve = Curves::ease);
  // How far the pages are dragged from the selected tab, -1..1 (only while no change runs).
  double offset() const;
  void setOffset(double value);
  runtime::Duration animationDuration() const { return animationDuration_; }
  // The pages' position: index while settled.
  Animation<double>& animation() const { return *animation_; }

  void dispose() override;

 private:
  void checkIndex(int value) const;
  void changeIndex(int value, std::optional<runtime::Duration> duration, const Curve& curve);

  int length_;
  int index_;
  int previousIndex_;
  int indexIsChangingCount_ = 0;
  runtime::Duration animationDuration_;
  std::unique_ptr<AnimationController> animation_;
  // Which animated change is the latest; an older one ends as interrupted.
  int changeRun_ = 0;
  runtime::LifetimeFlag alive_;
};

}  // namespace ui
