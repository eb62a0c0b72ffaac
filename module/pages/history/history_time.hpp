#pragma once

#include <optional>
#include <string>

#include "module/models/basic_content.hpp"

namespace app {

// The day header of the browsing history ("今天", "更早"): made by the history manager between
// runs of records, never read from JSON.
class HistoryTime final : public BasicContent {
 public:
  HistoryTime() = default;
  explicit HistoryTime(std::optional<std::string> label) : label(std::move(label)) {}

  std::optional<std::string> label;

  std::string getType() const override { return "time"; }
  runtime::Json toJson() const override;
  bool equals(const BasicContent& other) const override { return sameRecord(*this, other); }
  bool operator==(const HistoryTime&) const = default;
};

}  // namespace app
