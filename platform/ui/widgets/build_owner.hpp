#pragma once
// Keeps the dirty elements, rebuilds them in depth order, and unmounts elements that were
// removed and not reused by the end of the frame.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace ui {

class Element;

class BuildOwner {
 public:
  explicit BuildOwner(std::function<void()> onBuildScheduled = {})
      : onBuildScheduled_(std::move(onBuildScheduled)) {}
  ~BuildOwner();
  BuildOwner(const BuildOwner&) = delete;
  BuildOwner& operator=(const BuildOwner&) = delete;

  // Runs callback, then rebuilds every dirty element (including ones made dirty meanwhile).
  void buildScope(Element* context, const std::function<void()>& callback = {});
  // Unmounts the elements that were deactivated and not taken up again.
  void finalizeTree();
  bool inBuildScope() const { return inBuildScope_; }
  std::size_t dirtyCount() const { return dirty_.size(); }
  // Elements rebuilt so far (for tests and benchmarks).
  std::size_t rebuildCount() const { return rebuildCount_; }

 private:
  // Elements queue themselves, retire and count their builds here.
  friend class Element;
  friend class ComponentElement;

  void scheduleBuildFor(Element* element);
  void forgetDirty(Element* element);
  // The inactive elements (removed this frame, reusable through a global key).
  void addInactive(std::shared_ptr<Element> element);
  std::shared_ptr<Element> takeInactive(Element* element);
  void countRebuild() { ++rebuildCount_; }

  std::function<void()> onBuildScheduled_;
  std::vector<Element*> dirty_;
  bool needsResort_ = false;
  bool inBuildScope_ = false;
  std::vector<std::shared_ptr<Element>> inactive_;
  std::size_t rebuildCount_ = 0;
};

}  // namespace ui
