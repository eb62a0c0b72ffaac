#pragma once

#include <optional>
#include <string>

#include "platform/runtime/json.hpp"

namespace app {

// A subject's cover in two sizes (the subject's "pic").
struct NMBSimpleImage {
  std::optional<std::string> large;
  std::optional<std::string> normal;

  static NMBSimpleImage fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  bool operator==(const NMBSimpleImage&) const = default;
};

// One rendition of an image.
struct NMBSourceImage {
  std::string url;
  double width = 0.0;
  double height = 0.0;

  static NMBSourceImage fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  bool operator==(const NMBSourceImage&) const = default;
};

// An image in a large and a normal rendition (statuses, cards, photos).
struct NMBSizeImage {
  std::optional<NMBSourceImage> large;
  std::optional<NMBSourceImage> normal;

  static NMBSizeImage fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  bool operator==(const NMBSizeImage&) const = default;
};

// A photo of an event or a group topic.
struct NMBContentImage {
  std::string id;
  std::string tag_name;
  std::string description;
  NMBSizeImage image;  // required

  static NMBContentImage fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  bool operator==(const NMBContentImage&) const = default;
};

}  // namespace app
