#pragma once

#include <optional>
#include <string>
#include <vector>

#include "module/models/basic_content.hpp"
#include "module/models/gallery_topic.hpp"
#include "module/models/nmb_group.hpp"
#include "module/models/nmb_images.hpp"
#include "module/models/user.hpp"

namespace app {

// A text a user wrote: what every article row shows. Fields after the base ones, in writing
// order: title, abstract, type, author, gallery_topic, cover_url, uri; kinds append their own.
class Article : public BasicContent {
 public:
  std::string title;
  std::string abstract;
  std::string type;
  std::optional<User> author;
  std::optional<GalleryTopic> gallery_topic;
  std::optional<std::string> cover_url;
  std::string uri;  // empty, not none, when absent

  std::string getType() const override { return type; }
  // The writer's name and avatar, empty when unknown.
  virtual std::string authorName() const;
  virtual std::string authorAvatar() const;

  bool operator==(const Article&) const = default;

 protected:
  void readArticle(const runtime::Json& object);
  void writeArticle(runtime::json::ObjectWriter& writer) const;
};

class Note final : public Article {
 public:
  static Note fromJson(const runtime::Json& json);
  runtime::Json toJson() const override;
  bool equals(const BasicContent& other) const override { return sameRecord(*this, other); }
  bool operator==(const Note&) const = default;
};

// A review takes its author line from "user", never from "author".
class Review final : public Article {
 public:
  std::optional<std::string> type_name;
  std::optional<User> user;

  static Review fromJson(const runtime::Json& json);
  runtime::Json toJson() const override;
  std::string authorName() const override;
  std::string authorAvatar() const override;
  bool equals(const BasicContent& other) const override { return sameRecord(*this, other); }
  bool operator==(const Review&) const = default;
};

class BookAnnotation final : public Article {
 public:
  static BookAnnotation fromJson(const runtime::Json& json);
  runtime::Json toJson() const override;
  bool equals(const BasicContent& other) const override { return sameRecord(*this, other); }
  bool operator==(const BookAnnotation&) const = default;
};

// A topic posted in a group.
class GroupTopic final : public Article {
 public:
  std::optional<NMBGroup> group;
  std::optional<std::vector<NMBContentImage>> photos;

  static GroupTopic fromJson(const runtime::Json& json);
  runtime::Json toJson() const override;
  bool equals(const BasicContent& other) const override { return sameRecord(*this, other); }
  bool operator==(const GroupTopic&) const = default;
};

class PhotoAlbum final : public Article {
 public:
  std::optional<std::string> description;
  std::optional<User> owner;

  static PhotoAlbum fromJson(const runtime::Json& json);
  runtime::Json toJson() const override;
  bool equals(const BasicContent& other) const override { return sameRecord(*this, other); }
  bool operator==(const PhotoAlbum&) const = default;
};

class PodcastEpisode final : public Article {
 public:
  static PodcastEpisode fromJson(const runtime::Json& json);
  runtime::Json toJson() const override;
  bool equals(const BasicContent& other) const override { return sameRecord(*this, other); }
  bool operator==(const PodcastEpisode&) const = default;
};

}  // namespace app
