#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "module/pages/group/downsizing/nmb_group_downsizing_stats_item.hpp"
#include "platform/runtime/json.hpp"

namespace app {

// The result of the last member scan of a group: its rows and the scan's state.
struct NMBGroupDownsizingStats {
  // "none", "doing" (a scan runs) or "ready" (a new scan may be asked for).
  static constexpr const char* kScanDoing = "doing";
  static constexpr const char* kScanReady = "ready";

  // Required: a reply without the list fails.
  std::vector<NMBGroupDownsizingStatsItem> items;
  std::int64_t scan_number = 0;
  std::string scan_text;
  std::string scan_status = "none";

  bool isScanning() const { return scan_status == kScanDoing; }
  bool canRequestUpdate() const { return scan_status == kScanReady; }

  static NMBGroupDownsizingStats fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  bool operator==(const NMBGroupDownsizingStats&) const = default;
};

}  // namespace app
