#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/runtime/lifetime_flag.hpp"

namespace ui {

using VoidCallback = std::function<void()>;

// Identity of one registration. std::function has no identity of its own, so adding a listener
// answers an id that removes exactly that registration. Ids are unique within the process.
using ListenerId = std::uint64_t;

ListenerId nextListenerId();

// Removes a registration when it goes out of scope (or on reset()). Safe to outlive the object it
// was registered with: then it does nothing.
class [[nodiscard]] ListenerHandle {
 public:
  ListenerHandle() = default;
  explicit ListenerHandle(std::function<void()> remove) : remove_(std::move(remove)) {}
  ~ListenerHandle() { reset(); }
  ListenerHandle(ListenerHandle&& other) noexcept : remove_(std::move(other.remove_)) {
    other.remove_ = nullptr;
  }
  ListenerHandle& operator=(ListenerHandle&& other) noexcept;
  ListenerHandle(const ListenerHandle&) = delete;
  ListenerHandle& operator=(const ListenerHandle&) = delete;

  // Removes the registration now.
  void reset() noexcept;
  // Forgets the registration without removing it.
  void release() noexcept { remove_ = nullptr; }
  explicit operator bool() const { return static_cast<bool>(remove_); }

 private:
  std::function<void()> remove_;
};

// An object that tells its listeners when it changes.
class Listenable {
 public:
  Listenable() = default;
  virtual ~Listenable() = default;
  Listenable(const Listenable&) = delete;
  Listenable& operator=(const Listenable&) = delete;

  virtual ListenerId addListener(VoidCallback listener) = 0;
  // Unknown ids are ignored.
  virtual void removeListener(ListenerId id) = 0;
  // addListener with an RAII handle. Objects that forward their listeners to another one
  // override this to hand out that object's handle.
  virtual ListenerHandle listen(VoidCallback listener);

 protected:
  // Handle that calls remove(id) while this object is alive and does nothing after.
  ListenerHandle makeHandle(std::function<void(ListenerId)> remove, ListenerId id) const;

 private:
  runtime::LifetimeFlag lifetime_;
};

}  // namespace ui
