#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "module/models/basic_content.hpp"

namespace app {

// What a list or chart collects, for the labels of its row.
enum class TavlistCategory { movie, book, music, common };
// "movie", "book" and "music" map to their value, every other text (exactly compared) to common.
TavlistCategory tavlistCategoryOf(std::string_view category);
// "TavlistCategory." and the value's name.
std::string toString(TavlistCategory category);

// A user-curated list. Its "category" is required.
class Tavlist final : public BasicContent {
 public:
  std::string title;
  std::string type;
  std::optional<std::string> uri;
  std::optional<std::string> cover_url;
  std::int64_t items_count = 0;
  std::int64_t followers_count = 0;
  std::string category;
  std::string list_type;

  static Tavlist fromJson(const runtime::Json& json);
  runtime::Json toJson() const override;
  std::string getType() const override { return type; }
  bool equals(const BasicContent& other) const override { return sameRecord(*this, other); }
  bool operator==(const Tavlist&) const = default;
};

// A chart: the keys of a Tavlist, but "category" reads "common" when absent.
class SubjectCollection final : public BasicContent {
 public:
  std::string title;
  std::string type;
  std::optional<std::string> uri;
  std::optional<std::string> cover_url;
  std::int64_t items_count = 0;
  std::int64_t followers_count = 0;
  std::string category = "common";
  std::string list_type;

  static SubjectCollection fromJson(const runtime::Json& json);
  runtime::Json toJson() const override;
  std::string getType() const override { return type; }
  bool equals(const BasicContent& other) const override { return sameRecord(*this, other); }
  bool operator==(const SubjectCollection&) const = default;
};

}  // namespace app
