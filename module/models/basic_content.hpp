#pragma once

#include <optional>
#include <string>
#include <typeinfo>

#include "platform/runtime/json.hpp"

namespace runtime::json {
class ObjectWriter;
}

namespace app {

// The base of every content record the host hands over (subjects, articles, statuses, users,
// groups, lists ...). Records are plain data: read by a kind's fromJson, written by toJson.
class BasicContent {
 public:
  virtual ~BasicContent() = default;

  // When the user viewed the item (date-time text); only browsing-history items carry it.
  std::optional<std::string> browsing_time;
  // Every kind read from JSON has an id (empty if absent); with getType it names the item to
  // the host.
  std::string id;

  // The kind's name for the host ("movie", "user", "search_term" ...).
  virtual std::string getType() const = 0;
  // Every field under its key, in declaration order, none as null.
  virtual runtime::Json toJson() const = 0;
  // Same kind and equal fields.
  virtual bool equals(const BasicContent& other) const = 0;

  // Compares the base fields only; kinds compare with their own == (or equals() when the kind
  // is not known).
  bool operator==(const BasicContent&) const = default;

 protected:
  BasicContent() = default;
  BasicContent(const BasicContent&) = default;
  BasicContent(BasicContent&&) = default;
  BasicContent& operator=(const BasicContent&) = default;
  BasicContent& operator=(BasicContent&&) = default;

  // Reads and writes "browsing_time" and "id", the first two keys of every kind.
  void readBase(const runtime::Json& object);
  void writeBase(runtime::json::ObjectWriter& writer) const;

  // equals() for a kind T with a defaulted ==.
  template <class T>
  static bool sameRecord(const T& self, const BasicContent& other) {
    const auto* that = dynamic_cast<const T*>(&other);
    return that != nullptr && typeid(*that) == typeid(self) && self == *that;
  }
};

}  // namespace app
