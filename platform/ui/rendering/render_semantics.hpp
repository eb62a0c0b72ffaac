#pragma once
// Boxes that annotate their subtree for accessibility: a label and flags (Semantics), or one
// node for the whole subtree (MergeSemantics).
#include <string>

#include "platform/ui/rendering/render_box.hpp"
#include "platform/ui/rendering/semantics_configuration.hpp"

namespace ui {

class RenderSemanticsAnnotations : public RenderProxyBox {
 public:
  struct Annotations {
    std::string label;
    bool button = false;
    // The subtree's own semantics are left out (the label says it all).
    bool excludeSemantics = false;
    bool operator==(const Annotations&) const = default;
  };
  explicit RenderSemanticsAnnotations(Annotations a) : annotations_(std::move(a)) {}
  const Annotations& annotations() const { return annotations_; }
  void setAnnotations(Annotations a);
  void describeSemanticsConfiguration(SemanticsConfiguration& config) const override;

 private:
  Annotations annotations_;
};

class RenderMergeSemantics : public RenderProxyBox {
 public:
  void describeSemanticsConfiguration(SemanticsConfiguration& config) const override {
    config.mergesAllDescendants = true;
  }
};

}  // namespace ui
