#pragma once

#include <optional>
#include <string>

#include "module/models/basic_content.hpp"

namespace app {

// A topic or a search term; articles and statuses carry one, and the history lists them too.
class GalleryTopic final : public BasicContent {
 public:
  std::string type;
  std::optional<std::string> name;
  std::string uri;
  std::optional<std::string> introduction;

  static GalleryTopic fromJson(const runtime::Json& json);
  runtime::Json toJson() const override;
  // "search_term" for a search term, "gallery_topic" for everything else (an empty type too).
  std::string getType() const override;
  bool equals(const BasicContent& other) const override { return sameRecord(*this, other); }
  bool operator==(const GalleryTopic&) const = default;
};

}  // namespace app
