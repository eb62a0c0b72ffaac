#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/ns_item_provider.hpp"

namespace foundation {

// One input item of an extension request: its accompanying text (the plain string of the
// attributed content text) and its attachments.
struct NSExtensionItem {
  std::optional<std::string> attributedContentText;
  std::vector<std::shared_ptr<NSItemProvider>> attachments;
};

}  // namespace foundation
