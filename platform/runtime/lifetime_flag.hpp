#pragma once

#include <memory>

namespace runtime {

// Tells callbacks that may outlive an object whether it is still there. The object holds the
// flag; a callback captures an observer and checks alive() before touching the object. The
// flag ends when it is destroyed or when end() is called (say at the start of the owner's
// destructor, before its members go). Single-threaded, like the objects that use it.
class LifetimeFlag {
 public:
  class Observer {
   public:
    // An observer of nothing is never alive.
    Observer() = default;
    bool alive() const noexcept { return !token_.expired(); }

   private:
    friend class LifetimeFlag;
    explicit Observer(std::weak_ptr<const char> token) : token_(std::move(token)) {}
    std::weak_ptr<const char> token_;
  };

  LifetimeFlag() = default;
  ~LifetimeFlag() = default;
  // A copy belongs to another object: it starts a flag of its own and leaves the original's
  // observers with the original.
  LifetimeFlag(const LifetimeFlag&) noexcept {}
  LifetimeFlag& operator=(const LifetimeFlag&) noexcept { return *this; }

  // The token observers watch is made for the first of them: most flags are never observed.
  Observer observer() const {
    if (!ended_ && !token_) token_ = std::make_shared<const char>(0);
    return Observer(token_);
  }
  bool alive() const noexcept { return !ended_; }
  // Ends the flag now; every observer sees it ended.
  void end() noexcept {
    ended_ = true;
    token_.reset();
  }

 private:
  mutable std::shared_ptr<const char> token_;
  bool ended_ = false;
};

}  // namespace runtime
