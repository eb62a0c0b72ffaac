#pragma once
// Accessibility annotations: Semantics labels its subtree (and can say it is a button),
// MergeSemantics announces its whole subtree as one node.
#include <optional>
#include <string>

#include "platform/ui/widgets/render_object_widget.hpp"

namespace ui {

struct SemanticsArgs {
  KeyPtr key = {};
  std::optional<std::string> label = {};
  bool button = false;
  // Leaves the subtree's own semantics out (the label stands for them).
  bool excludeSemantics = false;
  WidgetPtr child = {};
};
class Semantics : public SingleChildWidgetWith<SemanticsArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject&) const override;
};

struct MergeSemanticsArgs {
  KeyPtr key = {};
  WidgetPtr child = {};
};
class MergeSemantics : public SingleChildWidgetWith<MergeSemanticsArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
};

}  // namespace ui
