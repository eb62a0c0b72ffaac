#pragma once
// The gesture arena: recognizers that want the same pointer compete; one wins, the others lose.
// When nobody claims it, the arena is swept at pointer up and its first member (the innermost
// target, which joined first) wins.
#include <map>
#include <vector>

namespace ui {

enum class GestureDisposition { accepted, rejected };

class GestureArenaMember {
 public:
  virtual ~GestureArenaMember() = default;
  virtual void acceptGesture(int pointer) = 0;
  virtual void rejectGesture(int pointer) = 0;
};

class GestureArenaManager;

// A member's ticket for one pointer's arena.
class GestureArenaEntry {
 public:
  GestureArenaEntry() = default;
  GestureArenaEntry(GestureArenaManager* arena, int pointer, GestureArenaMember* member)
      : arena_(arena), pointer_(pointer), member_(member) {}
  void resolve(GestureDisposition disposition) const;

 private:
  GestureArenaManager* arena_ = nullptr;
  int pointer_ = 0;
  GestureArenaMember* member_ = nullptr;
};

class GestureArenaManager {
 public:
  GestureArenaEntry add(int pointer, GestureArenaMember* member);
  // No more members may join; a lone member wins at once.
  void close(int pointer);
  // At pointer up: the first member wins unless the arena is held.
  void sweep(int pointer);
  void hold(int pointer);
  void release(int pointer);
  void resolve(int pointer, GestureArenaMember* member, GestureDisposition disposition);
  // Drops a member from every arena without calling it (a recognizer going away).
  void forget(GestureArenaMember* member);
  bool hasArena(int pointer) const { return arenas_.count(pointer) != 0; }

 private:
  struct Arena {
    std::vector<GestureArenaMember*> members;
    bool isOpen = true;
    bool isHeld = false;
    bool hasPendingSweep = false;
    GestureArenaMember* eagerWinner = nullptr;
  };
  void tryToResolve(int pointer, Arena& arena);
  void resolveInFavorOf(int pointer, GestureArenaMember* winner);
  void resolveByDefault(int pointer);

  std::map<int, Arena> arenas_;
};

}  // namespace ui
