/*
 * Reads and writes JSON text on top of the nlohmann event parser. Decoding feeds the parser's
 * events to a handler that either builds the value or only checks the text; a handler ends the
 * parse by returning false with a message, which the entry points turn into a FormatException. The
 * builder keeps a stack of open containers, whose top is where the next value goes, and can pass
 * the elements of one list in the root object to a caller's filter. Encoding walks a value
 * recursively, appends to one string and throws ArgumentError for what JSON cannot hold.
 */
#include "platform/runtime/json.hpp"

#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/runtime/errors.hpp"
#include "platform/runtime/number_text.hpp"
#include "platform/runtime/text.hpp"

namespace runtime::json {
namespace {

// A message safe to show anywhere: invalid UTF-8 replaced, control characters escaped and the
// length capped (the parser quotes the token it stopped at, which can be the whole input).
std::string cleanMessage(std::string_view text) {
  constexpr std::size_t kMaxLength = 240;
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // The cap is tested between characters, so none is cut: at 239 bytes a 3-byte character still
    // goes in, giving 242, and the dots follow only if text is left.
    if (out.size() >= kMaxLength) {
      out += "...";
      break;
    }
    const std::size_t length = utf8SequenceLength(text, pos);
    if (length == 0) {
      // Only the offending byte is replaced and skipped, so a valid character right after it
      // survives.
      out += "\xEF\xBF\xBD";
      ++pos;
    } else {
      out.append(text, pos, length);
      pos += length;
    }
  }
  return out;
}

// The parser's own message without its "[json.exception.parse_error.101] " tag.
std::string parserMessage(const std::exception& error) {
  std::string_view text = error.what();
  if (!text.empty() && text.front() == '[') {
    const auto end = text.find("] ");
    if (end != std::string_view::npos) text.remove_prefix(end + 2);
  }
  constexpr std::string_view kParseError = "parse error ";
  if (text.substr(0, kParseError.size()) == kParseError) {
    text.remove_prefix(kParseError.size());
    return "Invalid JSON " + cleanMessage(text);
  }
  return "Invalid JSON: " + cleanMessage(text);
}

// Builds the value from parser events. Unlike the library's own builder it bounds the depth and
// finds repeated keys of large objects through an index, so hostile input costs linear time.
class Builder {
 public:
  explicit Builder(int maxDepth) : maxDepth_(maxDepth) {}
  // The elements of the list under `key` in the root object go through `keep` as each is read.
  Builder(int maxDepth, std::string key, const ListElementFilter* keep)
      : maxDepth_(maxDepth), filteredKey_(std::move(key)), keep_(keep) {}

  // For this and the other events, true lets the parser go on and false ends the parse.
  bool null() { return place(Json(nullptr)) != nullptr; }
  bool boolean(bool value) { return place(Json(value)) != nullptr; }
  bool number_integer(Json::number_integer_t value) { return place(Json(value)) != nullptr; }
  bool number_unsigned(Json::number_unsigned_t value) { return place(Json(value)) != nullptr; }
  bool number_float(Json::number_float_t value, const Json::string_t&) {
    return place(Json(value)) != nullptr;
  }
  // The library allows its string to be moved from, which saves copying each text.
  bool string(Json::string_t& value) { return place(Json(std::move(value))) != nullptr; }
  bool binary(Json::binary_t&) {
    error_ = "Invalid JSON: binary values are not JSON";
    return false;
  }
  bool start_object(std::size_t) { return open(Json::object()); }
  bool start_array(std::size_t) { return open(Json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(Json::string_t& key) {
    // Held until the value arrives, which may be a container: open reads it too, and place uses it
    // up.
    key_ = std::move(key);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
    error_ = parserMessage(error);
    return false;
  }

  Json& root() { return root_; }
  const std::string& error() const { return error_; }

 private:
  // Objects with more keys than this get an index of their keys.
  static constexpr std::size_t kIndexFrom = 16;

  // One container still being filled. The node points into the tree under root_; the index, once
  // made, maps each key to its position in the object.
  struct Frame {
    Json* node;
    std::unique_ptr<std::unordered_map<std::string, std::size_t>> index;
    bool filtered = false;
    std::size_t read = 0;  // elements of a filtered list read so far
  };

  bool open(Json container) {
    // The stack holds the containers already open, so with a limit of 512 the 512th level opens
    // and the 513th fails; with 0 only bare values pass.
    if (static_cast<int>(stack_.size()) >= maxDepth_) {
      error_ = "Invalid JSON: nesting deeper than ";
      error_ += std::to_string(maxDepth_);
      error_ += " levels";
      return false;
    }
    // Worked out before place, which moves both the container and key_ away. A stack of one means
    // the root is the direct parent, so a list under the same key deeper down is not filtered.
    const bool filtered = keep_ != nullptr && container.is_array() && stack_.size() == 1 &&
                          stack_.back().node->is_object() && key_ == filteredKey_;
    // Placed as unfinished, or the filter would see the element while it is still empty; close
    // runs the filter instead.
    Json* node = place(std::move(container), /*whole=*/false);
    if (node == nullptr) return false;
    stack_.push_back(Frame{node, nullptr, filtered});
    return true;
  }

  bool close() {
    // Popped first, so that the top is then the parent of the container that has ended.
    stack_.pop_back();
    // A container just read whole inside the filtered list.
    if (!stack_.empty() && stack_.back().filtered) filter(stack_.back());
    return true;
  }

  // Hands the filtered list's last element to the filter, and drops it when it says so.
  void filter(Frame& list) {
    auto& array = *list.node->get_ptr<Json::array_t*>();
    // The position counts elements as written, dropped ones included: if the second of three is
    // dropped, the third still gets index 2 although it is stored at position 1.
    if (!(*keep_)(array.back(), list.read++)) array.pop_back();
  }

  // Puts a value where the parser is: the root, the end of the open list, or the pending key of
  // the open object. Returns where it went; child containers stay put while they are open
  // because only the innermost container ever grows.
  // `whole`: the value is complete (no container still to be filled).
  Json* place(Json value, bool whole = true) {
    if (stack_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Frame& frame = stack_.back();
    if (frame.node->is_array()) {
      auto& array = *frame.node->get_ptr<Json::array_t*>();
      array.push_back(std::move(value));
      if (whole && frame.filtered) {
        // A value read whole: nothing points into it later, kept or not.
        filter(frame);
        return frame.node;
      }
      return &array.back();
    }
    auto& object = *frame.node->get_ptr<Json::object_t*>();
    if (frame.index) {
      // The index holds positions, not addresses, because growth of the object can move its
      // entries. A repeated key overwrites its first entry in place.
      const auto found = frame.index->find(key_);
      if (found != frame.index->end()) {
        Json& slot = (object.begin() + static_cast<std::ptrdiff_t>(found->second))->second;
        slot = std::move(value);
        return &slot;
      }
      // Copies key_, which the append below still needs; the current size is the position the new
      // entry will take.
      frame.index->emplace(key_, object.size());
    } else {
      // Without an index there are at most 15 entries, so a plain scan stays cheap.
      for (auto& entry : object) {
        if (entry.first == key_) {
          entry.second = std::move(value);
          return &entry.second;
        }
      }
      // With 15 entries stored, a new key makes 15 + 1 = 16 and the index is built: the stored
      // keys get positions 0 to 14, the new one 15.
      if (object.size() + 1 >= kIndexFrom) {
        frame.index = std::make_unique<std::unordered_map<std::string, std::size_t>>();
        std::size_t position = 0;
        for (const auto& entry : object) frame.index->emplace(entry.first, position++);
        frame.index->emplace(key_, object.size());
      }
    }
    // key_ is given up only here, after the lookups that need it. emplace_back appends directly,
    // where the ordered map's own insertion would search all the keys again.
    object.emplace_back(std::move(key_), std::move(value));
    return &object.back().second;
  }

  int maxDepth_;
  std::string filteredKey_;
  // Not owned, so the filter must outlive the builder; null when nothing is filtered.
  const ListElementFilter* keep_ = nullptr;
  Json root_;
  std::vector<Frame> stack_;
  std::string key_;
  std::string error_;
};

// The depth given to value counts the containers around it. Lists and objects receive that plus
// one, their own level, and indent their elements by it.
class Encoder {
 public:
  Encoder(std::string& out, int indent) : out_(out), indent_(indent) {}

  void value(const Json& value, int depth) {
    switch (value.type()) {
      case Json::value_t::null:
        out_ += "null";
        return;
      case Json::value_t::boolean:
        out_ += value.get_ref<const Json::boolean_t&>() ? "true" : "false";
        return;
      case Json::value_t::number_integer:
        out_ += std::to_string(value.get_ref<const Json::number_integer_t&>());
        return;
      case Json::value_t::number_unsigned:
        out_ += std::to_string(value.get_ref<const Json::number_unsigned_t&>());
        return;
      case Json::value_t::number_float: {
        const double real = value.get_ref<const Json::number_float_t&>();
        // Checked before writing because doubleToString would give NaN or Infinity, which are not
        // JSON.
        if (!std::isfinite(real)) {
          throw ArgumentError("JSON cannot hold the number " + doubleToString(real));
        }
        out_ += doubleToString(real);
        return;
      }
      case Json::value_t::string:
        text(value.get_ref<const Json::string_t&>());
        return;
      case Json::value_t::array:
        list(value, depth + 1);
        return;
      case Json::value_t::object:
        object(value, depth + 1);
        return;
      case Json::value_t::binary:
      case Json::value_t::discarded:
        break;
    }
    throw ArgumentError("JSON cannot hold " + std::string(kindName(value)));
  }

 private:
  void checkDepth(int depth) {
    // This also bounds the recursion: 512 nested containers are written, and the 513th throws
    // before its elements are visited.
    if (depth > kMaxDepth) {
      std::string message = "JSON value nested deeper than ";
      message += std::to_string(kMaxDepth);
      message += " levels";
      throw ArgumentError(message);
    }
  }

  void newline(int depth) {
    // Without a positive indent nothing is added and the output stays on one line.
    if (indent_ <= 0) return;
    out_.push_back('\n');
    out_.append(static_cast<std::size_t>(depth) * static_cast<std::size_t>(indent_), ' ');
  }

  void list(const Json& value, int depth) {
    checkDepth(depth);
    const auto& array = value.get_ref<const Json::array_t&>();
    out_.push_back('[');
    bool first = true;
    for (const auto& element : array) {
      if (!first) out_.push_back(',');
      first = false;
      newline(depth);
      this->value(element, depth);
    }
    // The closing bracket goes back one level, and an empty list stays "[]". With indent 2, a list
    // holding 1 gives the bracket, a line with two spaces and the 1, then the closing bracket at
    // column zero.
    if (!array.empty()) newline(depth - 1);
    out_.push_back(']');
  }

  void object(const Json& value, int depth) {
    checkDepth(depth);
    const auto& entries = value.get_ref<const Json::object_t&>();
    out_.push_back('{');
    bool first = true;
    for (const auto& [key, element] : entries) {
      if (!first) out_.push_back(',');
      first = false;
      newline(depth);
      // Keys are escaped and checked for valid UTF-8 just like text values.
      text(key);
      out_.push_back(':');
      if (indent_ > 0) out_.push_back(' ');
      this->value(element, depth);
    }
    if (!entries.empty()) newline(depth - 1);
    out_.push_back('}');
  }

  void text(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out_.push_back('"');
    std::size_t pos = 0;
    while (pos < text.size()) {
      // Plain char may be signed, and bytes from 0x80 up would then be negative and fail the
      // comparison below.
      const auto c = static_cast<unsigned char>(text[pos]);
      if (c >= 0x80) {
        // Characters beyond ASCII are copied whole rather than escaped; a length of 0 marks bytes
        // that do not form one.
        const std::size_t length = utf8SequenceLength(text, pos);
        if (length == 0) throw ArgumentError("JSON text is not valid UTF-8");
        out_.append(text, pos, length);
        pos += length;
        continue;
      }
      switch (c) {
        case '"':
          out_ += "\\\"";
          break;
        case '\\':
          out_ += "\\\\";
          break;
        case '\b':
          out_ += "\\b";
          break;
        case '\t':
          out_ += "\\t";
          break;
        case '\n':
          out_ += "\\n";
          break;
        case '\f':
          out_ += "\\f";
          break;
        case '\r':
          out_ += "\\r";
          break;
        default:
          if (c < 0x20) {
            out_ += "\\u00";
            out_.push_back(kHex[c >> 4]);
            out_.push_back(kHex[c & 0xF]);
          } else {
            out_.push_back(static_cast<char>(c));
          }
      }
      ++pos;
    }
    out_.push_back('"');
  }

  // Belongs to the caller and must outlive the encoder; what was written before an exception stays
  // in it.
  std::string& out_;
  int indent_;
};

}  // namespace

Json decode(std::string_view text, int maxDepth) {
  Builder builder(maxDepth);
  bool ok = false;
  try {
    // sax_parse is strict by default, so content after the value is an error. It returns false
    // when a handler refuses an event or the parser reports an error.
    ok = Json::sax_parse(text.data(), text.data() + text.size(), &builder);
  } catch (const nlohmann::json::exception& error) {
    throw FormatException(parserMessage(error));
  }
  if (!ok) {
    throw FormatException(builder.error().empty() ? "Invalid JSON" : builder.error());
  }
  // root() gives a reference, so without the move the whole tree would be copied.
  return std::move(builder.root());
}

namespace {

// Checks JSON text event by event, keeping only the nesting depth and the top-level type.
class Checker {
 public:
  explicit Checker(int maxDepth) : maxDepth_(maxDepth) {}
  bool null() { return value(Json::value_t::null); }
  bool boolean(bool) { return value(Json::value_t::boolean); }
  bool number_integer(Json::number_integer_t) { return value(Json::value_t::number_integer); }
  bool number_unsigned(Json::number_unsigned_t) { return value(Json::value_t::number_unsigned); }
  bool number_float(Json::number_float_t, const Json::string_t&) {
    return value(Json::value_t::number_float);
  }
  bool string(Json::string_t&) { return value(Json::value_t::string); }
  bool binary(Json::binary_t&) {
    error_ = "Invalid JSON: binary values are not JSON";
    return false;
  }
  bool start_object(std::size_t) { return open(Json::value_t::object); }
  bool start_array(std::size_t) { return open(Json::value_t::array); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(Json::string_t&) { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
    error_ = parserMessage(error);
    return false;
  }
  Json::value_t type() const { return type_; }
  const std::string& error() const { return error_; }

 private:
  bool value(Json::value_t type) {
    // At depth 0 this is the top-level value; values inside containers leave type_ alone.
    if (depth_ == 0) type_ = type;
    return true;
  }
  bool open(Json::value_t type) {
    // The same limit as in the builder, so both accept the same nesting.
    if (depth_ >= maxDepth_) {
      error_ = "Invalid JSON: nesting deeper than " + std::to_string(maxDepth_) + " levels";
      return false;
    }
    // Recorded before the depth goes up, since afterwards the root container itself would count as
    // nested.
    value(type);
    ++depth_;
    return true;
  }
  bool close() {
    --depth_;
    return true;
  }

  int maxDepth_;
  int depth_ = 0;
  Json::value_t type_ = Json::value_t::discarded;
  std::string error_;
};

}  // namespace

Json::value_t decodedType(std::string_view text, int maxDepth) {
  Checker checker(maxDepth);
  bool ok = false;
  try {
    // The parser still goes through the whole text, so an error far inside is found although no
    // value is kept.
    ok = Json::sax_parse(text.data(), text.data() + text.size(), &checker);
  } catch (const nlohmann::json::exception& error) {
    throw FormatException(parserMessage(error));
  }
  if (!ok) {
    throw FormatException(checker.error().empty() ? "Invalid JSON" : checker.error());
  }
  return checker.type();
}

// When the root is not an object or has no list under the key, nothing is filtered and the result
// is that of decode. The filter runs during the parse, so it may already have seen elements when a
// later syntax error makes the call throw.
Json decodeFilteringList(std::string_view text, const std::string& listKey,
                         const ListElementFilter& keep, int maxDepth) {
  Builder builder(maxDepth, listKey, &keep);
  bool ok = false;
  try {
    ok = Json::sax_parse(text.data(), text.data() + text.size(), &builder);
  } catch (const nlohmann::json::exception& error) {
    throw FormatException(parserMessage(error));
  }
  if (!ok) {
    throw FormatException(builder.error().empty() ? "Invalid JSON" : builder.error());
  }
  return std::move(builder.root());
}

std::string encode(const Json& value, int indent) {
  // Local until the end, so an exception from the encoder leaves the caller with no partial text.
  std::string out;
  Encoder(out, indent).value(value, 0);
  return out;
}

// The result views a string literal and so stays valid after the value is gone. The words carry
// their article to fit messages such as "must be a list, not a text".
std::string_view kindName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "an integer";
    case Json::value_t::number_float:
      return "a real number";
    case Json::value_t::string:
      return "a text";
    case Json::value_t::array:
      return "a list";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::binary:
      return "binary data";
    case Json::value_t::discarded:
      break;
  }
  return "a discarded value";
}

}  // namespace runtime::json
