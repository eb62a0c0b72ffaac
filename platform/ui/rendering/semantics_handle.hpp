#pragma once
// Keeps semantics on while held: the pipeline builds the semantics tree after every frame as
// long as one handle is alive. Move-only; dispose() (or destruction) gives it back.
#include <functional>

namespace ui {

class SemanticsHandle {
 public:
  SemanticsHandle() = default;
  explicit SemanticsHandle(std::function<void()> release) : release_(std::move(release)) {}
  ~SemanticsHandle() { dispose(); }
  SemanticsHandle(SemanticsHandle&& other) noexcept : release_(std::move(other.release_)) {
    other.release_ = nullptr;
  }
  SemanticsHandle& operator=(SemanticsHandle&& other) noexcept {
    if (this != &other) {
      dispose();
      release_ = std::move(other.release_);
      other.release_ = nullptr;
    }
    return *this;
  }
  SemanticsHandle(const SemanticsHandle&) = delete;
  SemanticsHandle& operator=(const SemanticsHandle&) = delete;

  void dispose() {
    if (auto release = std::move(release_)) {
      release_ = nullptr;
      release();
    }
  }

 private:
  std::function<void()> release_;
};

}  // namespace ui
