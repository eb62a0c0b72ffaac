#pragma once

// How the decoder builds Values in place: for the channels' own codec only.

#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <utility>

#include "platform/channels/value.hpp"

namespace channels::detail {

// One allocation for all the lists and maps of a decoded message, with the payloads behind its
// long texts and numeric lists; its count (the header's) is every outside reference into it.
// `root` owns the tree in place.
struct Block : NodeHeader {
  Value root;
  std::byte* next = nullptr;
  std::byte* end = nullptr;
};

class ValueBuilder {
 public:
  // Every payload is placed at a multiple of this, which suits each of them.
  static constexpr std::size_t kAlign = 8;

  static constexpr std::size_t rounded(std::size_t bytes) {
    return (bytes + kAlign - 1) & ~(kAlign - 1);
  }

  // The block bytes a payload of type T takes, and a list's or a map's with its elements.
  template <typename T>
  static constexpr std::size_t nodeBytes() {
    return rounded(sizeof(Node<T>));
  }
  static constexpr std::size_t listBytes(std::size_t count) {
    return nodeBytes<ValueList>() + rounded(count * sizeof(Value));
  }
  static constexpr std::size_t mapBytes(std::size_t count) {
    return nodeBytes<ValueMap>() + rounded(count * sizeof(ValueMap::Entry));
  }

  // A block with room for `bytes` of payloads, its root null, held once by the caller.
  static Block* newBlock(std::size_t bytes) {
    void* memory = ::operator new(sizeof(Block) + bytes);
    Block* block = new (memory) Block();
    block->next = reinterpret_cast<std::byte*>(block + 1);
    block->end = block->next + bytes;
    return block;
  }
  static void destroyBlock(NodeHeader* header) noexcept {
    Block* block = static_cast<Block*>(header);
    block->~Block();
    ::operator delete(block);
  }
  static void* take(Block* block, std::size_t bytes) {
    bytes = rounded(bytes);
    if (static_cast<std::size_t>(block->end - block->next) < bytes) [[unlikely]]
      throwOverrun();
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

  static void setText(Value& slot, std::string_view text, Block* block) {
    if (text.size() <= Value::kInlineTextBytes) {
      new (&slot.text_) std::string(text);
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
    return node->value;
  }

  static ValueList& startList(Value& slot, Block* block, std::size_t reserve) {
    ValueList& list = place<ValueList>(slot, ValueKind::list, block, ValueAllocator<Value>(block));
    list.reserve(reserve);
    return list;
  }
  static ValueMap& startMap(Value& slot, Block* block, std::size_t reserve) {
    ValueMap& map =
        place<ValueMap>(slot, ValueKind::map, block, ValueAllocator<ValueMap::Entry>(block));
    map.entries_.reserve(reserve);
    return map;
  }
  // A null key and value at the end of the map, to be filled and then settled.
  static ValueMap::Entry& appendEntry(ValueMap& map) { return map.entries_.emplace_back(); }
  static void settleEntry(ValueMap& map, std::uint64_t& seen) { map.settleLast(seen); }

 private:
  [[noreturn, gnu::cold]] static void throwOverrun();
};

}  // namespace channels::detail
