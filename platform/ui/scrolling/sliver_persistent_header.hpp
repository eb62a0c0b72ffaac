#pragma once
// A header sliver whose content its delegate builds for how far it is scrolled; pinned headers
// stay at the top of the viewport once the content scrolls under them.
#include <memory>

#include "platform/ui/widgets/render_object_widget.hpp"

namespace ui {

class SliverPersistentHeaderDelegate {
 public:
  virtual ~SliverPersistentHeaderDelegate() = default;
  // shrinkOffset: how far the header is scrolled (0..maxExtent); overlapsContent: content lies
  // under a pinned header.
  virtual WidgetPtr build(BuildContext& context, double shrinkOffset,
                          bool overlapsContent) const = 0;
  virtual double minExtent() const = 0;
  virtual double maxExtent() const = 0;
  // Whether a new delegate builds something different from the old one.
  virtual bool shouldRebuild(const SliverPersistentHeaderDelegate& oldDelegate) const = 0;
};

using SliverPersistentHeaderDelegatePtr = std::shared_ptr<const SliverPersistentHeaderDelegate>;

struct SliverPersistentHeaderArgs {
  KeyPtr key = {};
  SliverPersistentHeaderDelegatePtr delegate = {};
  bool pinned = false;
};
class SliverPersistentHeader : public WidgetWith<RenderObjectWidget, SliverPersistentHeaderArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::shared_ptr<Element> createElement() const override;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject&) const override;
};

}  // namespace ui
