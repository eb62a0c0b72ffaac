#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "module/models/beans/beans_shop.hpp"
#include "module/models/beans/gadget.hpp"

namespace app {

// One entry of the gadget history.
struct Record {
  std::int64_t amount = 0;  // carried, not shown
  // Named in the description line: its picture and title.
  std::optional<BeansShopTarget> object;
  // The action's name; without it the entry has no description line.
  std::string type_name;
  std::string source_title;
  std::string id;
  std::string create_time;
  std::string title;
  std::optional<NMBBaseGadget> gadget;
  // When not empty the entry opens it.
  std::string uri;

  static Record fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  bool operator==(const Record&) const = default;
};

// One page of the gadget history.
struct BeansGadgetRecords {
  std::int64_t start = 0;
  std::int64_t total = 0;
  std::optional<std::vector<Record>> items;
  std::int64_t count = 0;

  static BeansGadgetRecords fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  bool operator==(const BeansGadgetRecords&) const = default;
};

}  // namespace app
