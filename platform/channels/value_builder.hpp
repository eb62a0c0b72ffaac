#pragma once

// How the decoder builds Values in place: for the channels' own codec only.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/channels/value.hpp"

namespace channels::detail {

// Where the lists and maps of a decoded message live, with the payloads behind its long texts and
// numeric lists: one allocation as a rule, more chunks when a message needs them. Its count (the
// header's) is every outside reference into it. The values inside neither count nor destroy what
// they point at: most payloads (short texts, lists and maps whose elements are in the block)
// hold nothing beyond the block, and the few that do are listed to be destroyed with it.
struct Block : NodeHeader {
  struct Chunk {
    Chunk* next;
  };
  // A payload with memory of its own: a long text, a numeric list, a list or map with its
  // elements on the heap or with an index.
  struct Owner {
    Owner* next;
    NodeHeader* node;
    ValueKind kind;
  };
  Value root;
  std::byte* next = nullptr;
  std::byte* end = nullptr;
  Chunk* chunks = nullptr;  // those after the first, newest first
  Owner* owners = nullptr;
};

class ValueBuilder {
 public:
  // Every payload is placed at a multiple of this, which suits each of them.
  static constexpr std::size_t kAlign = 8;
  // A block or chunk takes at most this much unless one list or map needs more: small enough
  // for the allocator's quickest path.
  static constexpr std::size_t kChunkBytes = 1024 - 16;

  static constexpr std::size_t rounded(std::size_t bytes) {
    return (bytes + kAlign - 1) & ~(kAlign - 1);
  }

  // A block sized for a message of `bytes` bytes: lists and maps take some eight times their
  // wire size, but no more than the allocator's quickest sizes; a bigger message goes on in
  // chunks of that size.
  static Block* newBlock(std::size_t bytes) {
    const std::size_t room =
        std::clamp(rounded(bytes * 8), std::size_t{256}, kChunkBytes - sizeof(Block));
    void* memory = ::operator new(sizeof(Block) + room);
    Block* block = new (memory) Block();
    block->next = reinterpret_cast<std::byte*>(block + 1);
    block->end = block->next + room;
    return block;
  }
  static void destroyBlock(NodeHeader* header) noexcept {
    Block* block = static_cast<Block*>(header);
    for (Block::Owner* owner = block->owners; owner; owner = owner->next)
      destroyPayload(owner->kind, owner->node);
    Block::Chunk* chunk = block->chunks;
    block->~Block();
    ::operator delete(block);
    while (chunk) ::operator delete(std::exchange(chunk, chunk->next));
  }
  static void* take(Block* block, std::size_t bytes) {
    bytes = rounded(bytes);
    if (static_cast<std::size_t>(block->end - block->next) < bytes) [[unlikely]]
      addChunk(block, bytes);
    void* at = block->next;
    block->next += bytes;
    return at;
  }
  // The finished root, as an outside reference: it takes over the caller's hold on the block.
  static Value finish(Block* block) {
    Value value;
    value.tag_ = block->root.tag_;
    value.node_ = block->root.node_;
    return value;
  }

  // Setters for a null slot.
  [[gnu::always_inline]] static void setBool(Value& slot, bool value) {
    slot.raw_ = value ? 1 : 0;
    slot.tag_ = Value::kBool;
  }
  [[gnu::always_inline]] static void setInt(Value& slot, std::int64_t value) {
    slot.raw_ = static_cast<std::uint64_t>(value);
    slot.tag_ = Value::kInteger;
  }
  [[gnu::always_inline]] static void setReal(Value& slot, double value) {
    slot.raw_ = std::bit_cast<std::uint64_t>(value);
    slot.tag_ = Value::kReal;
  }
  // `readable` bytes from the text's start on can be read.
  [[gnu::always_inline]] static void setText(Value& slot, std::string_view text, Block* block,
                                             std::size_t readable) {
    if (text.size() <= Value::kInlineTextBytes) {
      Value::makeShortText(&slot.text_, text.data(), text.size(), readable);
      slot.tag_ = Value::kInlineText;
    } else {
      place<std::string>(slot, ValueKind::text, block, text);
    }
  }

  // Makes the slot (null) hold a new payload constructed from args, in the block when there is
  // one, and returns the payload to fill.
  template <typename T, typename... Args>
  static T& place(Value& slot, ValueKind kind, Block* block, Args&&... args) {
    Node<T>* node = block ? new (take(block, sizeof(Node<T>)))
                                Node<T>(block, std::forward<Args>(args)...)
                          : new Node<T>(nullptr, std::forward<Args>(args)...);
    slot.node_ = node;
    slot.tag_ = static_cast<std::uint8_t>(kind);
    slot.borrowed_ = block != nullptr;
    // Lists and maps say for themselves whether they hold memory of their own.
    if (block && !std::is_same_v<T, ValueList> && !std::is_same_v<T, ValueMap>)
      addOwner(block, node, kind);
    return node->value;
  }
  static void addOwner(Block* block, NodeHeader* node, ValueKind kind) {
    auto* owner = static_cast<Block::Owner*>(take(block, sizeof(Block::Owner)));
    *owner = {block->owners, node, kind};
    block->owners = owner;
  }

  // A list or map for `count` elements. Its elements go in the block with it unless there are
  // many: then they go to the heap, reserved only up to a point, so that a forged count cannot
  // claim much memory before its elements are there.
  static ValueList& startList(Value& slot, Block* block, std::size_t count) {
    NodeHeader* storage = count <= kMaxReserve ? block : nullptr;
    ValueList& list =
        place<ValueList>(slot, ValueKind::list, block, ValueAllocator<Value>(storage));
    if (block && !storage) addOwner(block, slot.node_, ValueKind::list);
    list.reserve(std::min(count, kMaxReserve));
    return list;
  }
  static ValueMap& startMap(Value& slot, Block* block, std::size_t count) {
    NodeHeader* storage = count <= kMaxReserve ? block : nullptr;
    ValueMap& map =
        place<ValueMap>(slot, ValueKind::map, block, ValueAllocator<ValueMap::Entry>(storage));
    // A map of more entries than that gets an index.
    if (block && (!storage || count > ValueMap::kIndexThreshold))
      addOwner(block, slot.node_, ValueKind::map);
    map.entries_.reserve(std::min(count, kMaxReserve));
    return map;
  }
  // A null key and value at the end of the map, to be filled and then settled.
  static ValueMap::Entry& appendEntry(ValueMap& map) { return map.entries_.emplace_back(); }
  static void settleEntry(ValueMap& map, std::uint64_t& seen) {
    const Value& key = map.entries_.back().first;
    if (key.tag_ == Value::kInlineText && !map.index_ &&
        map.entries_.size() <= ValueMap::kIndexThreshold) {
      const std::uint64_t mark = keyMark(key.text_);
      if ((seen & mark) == 0) {
        seen |= mark;
        return;
      }
    }
    map.settleLast(seen);
  }
  // One of 64 bits for a text key: equal texts get the same bit, so a key whose bit no earlier
  // key has set cannot repeat one of them.
  static std::uint64_t keyMark(std::string_view text) {
    if (text.empty()) return 1;
    const std::size_t mix = text.size() * 7 + static_cast<unsigned char>(text.front()) * 3 +
                            static_cast<unsigned char>(text.back());
    return std::uint64_t{1} << (mix % 64);
  }

 private:
  static constexpr std::size_t kMaxReserve = 256;

  [[gnu::cold]] static void addChunk(Block* block, std::size_t bytes);
  static void destroyPayload(ValueKind kind, NodeHeader* node) noexcept;
};

}  // namespace channels::detail
