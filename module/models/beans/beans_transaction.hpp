#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/json.hpp"

namespace app {

// One entry of the beans ledger.
struct BeansTransaction {
  // Kinds of "type"; any other value is shown without a sign.
  static constexpr std::int64_t kIncome = 1;
  static constexpr std::int64_t kSpending = 2;

  std::string id;
  std::optional<std::string> create_time;
  std::optional<std::string> uri;
  std::optional<std::string> text;  // the title line
  std::int64_t type = 0;
  std::int64_t amount = 0;  // without sign
  std::optional<std::string> description;

  static BeansTransaction fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  bool operator==(const BeansTransaction&) const = default;
};

}  // namespace app
