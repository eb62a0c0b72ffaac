#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "module/models/basic_content.hpp"

namespace app {

// A page of browsing history: the paged envelope with every item read as its content record.
struct HistoryArray {
  std::int64_t start = 0;
  std::int64_t count = 0;
  std::int64_t total = 0;
  // One record per JSON item, in the same order; none dropped, merged or sorted.
  std::vector<std::shared_ptr<BasicContent>> items;
  std::string itemsKey = "items";

  // Reads the envelope and decodes every item at once; any failing item fails the whole page.
  static HistoryArray fromJson(const runtime::Json& json);
  // The envelope with each item written as JSON text (so it does not read back as a page).
  runtime::Json toJson() const;
  // Items compare by kind and fields.
  bool operator==(const HistoryArray& other) const;
};

}  // namespace app
