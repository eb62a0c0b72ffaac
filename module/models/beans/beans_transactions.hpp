#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "module/models/beans/beans_transaction.hpp"

namespace app {

// One page of the beans ledger.
struct BeansTransactions {
  std::int64_t beans_count = 0;
  std::int64_t converted_beans_count = 0;
  std::int64_t count = 0;
  std::int64_t start = 0;
  std::int64_t total = 0;
  std::optional<std::vector<BeansTransaction>> transactions;
  // The filter the server applied: 0 all, 1 income, 2 spending.
  std::int64_t type = 0;

  static BeansTransactions fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  bool operator==(const BeansTransactions&) const = default;
};

}  // namespace app
