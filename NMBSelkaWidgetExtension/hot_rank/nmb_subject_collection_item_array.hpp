#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "NMBSelkaWidgetExtension/grant/nmb_grant_dialog.hpp"
#include "NMBSelkaWidgetExtension/hot_rank/nmb_subject_collection.hpp"
#include "NMBSelkaWidgetExtension/hot_rank/nmb_subject_item.hpp"
#include "platform/runtime/json.hpp"

namespace selka {

// The hot-rank payload: the list's header, its entries in the server's order and the
// server's optional grant dialog.
struct NMBSubjectCollectionItemArray {
  NMBSubjectCollection subjectCollection;
  std::vector<NMBSubjectItem> items;
  std::optional<NMBGrantDialog> grantDialog;

  // All or nothing: a bad field anywhere (the header, any one entry, the dialog) fails the
  // whole payload with runtime::TypeError or runtime::FormatException; no entry is skipped.
  static NMBSubjectCollectionItemArray fromJson(const runtime::Json& json);
  // The same from a JSON text (a text that is not JSON throws runtime::FormatException).
  static NMBSubjectCollectionItemArray fromJsonText(std::string_view text);
  runtime::Json toJson() const;
};

}  // namespace selka
