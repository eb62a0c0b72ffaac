/*
 * Picks one winner among the members that want the same pointer. Each pointer has an arena in
 * arenas_, created by the first add() and settled by a lone member, an accepted claim or a sweep.
 * The paths that pick a winner move the arena out of the map before they call any member, so a
 * nested resolve() for that pointer finds nothing left to settle.
 */
#include "platform/ui/gestures/arena.hpp"

#include <algorithm>

namespace ui {

void GestureArenaEntry::resolve(GestureDisposition d) const {
  if (arena_) arena_->resolve(pointer_, member_, d);
}

GestureArenaEntry GestureArenaManager::add(int pointer, GestureArenaMember* member) {
  auto& a = arenas_[pointer];
  // Joining twice keeps the first slot; a duplicate would stop the member from ever counting as
  // the only one left.
  if (std::find(a.members.begin(), a.members.end(), member) == a.members.end())
    a.members.push_back(member);
  return {this, pointer, member};
}

void GestureArenaManager::close(int pointer) {
  auto it = arenas_.find(pointer);
  if (it == arenas_.end()) return;
  it->second.isOpen = false;
  tryToResolve(pointer, it->second);
}

void GestureArenaManager::sweep(int pointer) {
  auto it = arenas_.find(pointer);
  if (it == arenas_.end()) return;
  if (it->second.isHeld) {
    // A held arena only notes the sweep, and release() carries it out.
    it->second.hasPendingSweep = true;
    return;
  }
  Arena arena = std::move(it->second);
  arenas_.erase(it);
  if (arena.members.empty()) return;
  arena.members[0]->acceptGesture(pointer);
  for (std::size_t i = 1; i < arena.members.size(); ++i) arena.members[i]->rejectGesture(pointer);
}

void GestureArenaManager::hold(int pointer) {
  auto it = arenas_.find(pointer);
  if (it != arenas_.end()) it->second.isHeld = true;
}

void GestureArenaManager::release(int pointer) {
  auto it = arenas_.find(pointer);
  if (it == arenas_.end()) return;
  // The hold has to be cleared first, or sweep() would just postpone itself again.
  it->second.isHeld = false;
  if (it->second.hasPendingSweep) sweep(pointer);
}

void GestureArenaManager::resolve(int pointer, GestureArenaMember* member, GestureDisposition d) {
  auto it = arenas_.find(pointer);
  if (it == arenas_.end()) return;  // already resolved
  Arena& a = it->second;
  auto m = std::find(a.members.begin(), a.members.end(), member);
  if (m == a.members.end()) return;
  if (d == GestureDisposition::rejected) {
    a.members.erase(m);
    member->rejectGesture(pointer);
    // rejectGesture() may have settled this arena, leaving the old iterator and reference
    // dangling, so it is looked up afresh.
    auto again = arenas_.find(pointer);
    if (again != arenas_.end() && !again->second.isOpen) tryToResolve(pointer, again->second);
  } else {
    if (a.isOpen) {
      // While others can still join, a claim is only remembered and the first one stands;
      // tryToResolve() honours it once the arena is closed.
      if (!a.eagerWinner) a.eagerWinner = member;
    } else {
      resolveInFavorOf(pointer, member);
    }
  }
}

void GestureArenaManager::forget(GestureArenaMember* member) {
  std::vector<int> emptied;
  for (auto& [pointer, a] : arenas_) {
    a.members.erase(std::remove(a.members.begin(), a.members.end(), member), a.members.end());
    if (a.eagerWinner == member) a.eagerWinner = nullptr;
  }
  // Arenas left with one member resolve as they would after a rejection.
  std::vector<int> pointers;
  // The pointers are copied out because tryToResolve() can erase from arenas_, which would break a
  // loop over the map itself.
  for (auto& [pointer, a] : arenas_)
    if (!a.isOpen) pointers.push_back(pointer);
  for (int p : pointers) {
    auto it = arenas_.find(p);
    if (it != arenas_.end()) tryToResolve(p, it->second);
  }
}

// Callers pass closed arenas only, since a lone member of an open one may still get rivals. Two or
// more members without an eager winner stay undecided. The reference must not be used after this
// call, as the arena may be gone.
void GestureArenaManager::tryToResolve(int pointer, Arena& a) {
  if (a.members.size() == 1) {
    resolveByDefault(pointer);
  } else if (a.members.empty()) {
    arenas_.erase(pointer);
  } else if (a.eagerWinner) {
    resolveInFavorOf(pointer, a.eagerWinner);
  }
}

void GestureArenaManager::resolveByDefault(int pointer) {
  auto it = arenas_.find(pointer);
  if (it == arenas_.end()) return;
  Arena arena = std::move(it->second);
  arenas_.erase(it);
  if (!arena.members.empty()) arena.members[0]->acceptGesture(pointer);
}

void GestureArenaManager::resolveInFavorOf(int pointer, GestureArenaMember* winner) {
  auto it = arenas_.find(pointer);
  if (it == arenas_.end()) return;
  Arena arena = std::move(it->second);
  arenas_.erase(it);
  for (auto* m : arena.members)
    if (m != winner) m->rejectGesture(pointer);
  // The losers have already been told by now, so the winner starts after they have let go; sweep()
  // tells its winner first.
  winner->acceptGesture(pointer);
}

}  // namespace ui
