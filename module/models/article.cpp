/*
 * Converts the article kinds between host JSON and plain structs. Each fromJson has rj::object
 * turn the input into an object, lets readArticle fill the shared fields, then reads the keys of
 * its own kind. Each toJson goes the same way back with one writer: writeArticle first, the kind's
 * own keys after it, then take() for the result. The author line goes through nameOf and avatarOf,
 * so a kind can change whose name is shown by passing another user.
 */
#include "module/models/article.hpp"

#include "module/models/record_json.hpp"

namespace app {

namespace rj = record_json;

namespace {

// Returns by value because the fallback is a temporary; no user gives an empty name.
std::string nameOf(const std::optional<User>& user) { return user ? user->name : std::string(); }

// A missing user and a user without an avatar both end as empty text. The user must be tested
// first, since reaching into an empty optional is undefined.
std::string avatarOf(const std::optional<User>& user) {
  return user && user->avatar ? *user->avatar : std::string();
}

}  // namespace

// A key added here needs its counterpart in writeArticle, or it is lost when the record is written
// back.
void Article::readArticle(const runtime::Json& object) {
  readBase(object);
  title = rj::text(object, "title");
  abstract = rj::text(object, "abstract");
  type = rj::text(object, "type");
  author = rj::optionalRecord(object, "author", User::fromJson);
  gallery_topic = rj::optionalRecord(object, "gallery_topic", GalleryTopic::fromJson);
  cover_url = rj::optionalText(object, "cover_url");
  uri = rj::text(object, "uri");
}

// Must run before a kind adds its own keys, because those have to follow the shared ones in the
// output.
void Article::writeArticle(runtime::json::ObjectWriter& writer) const {
  writeBase(writer);
  writer.add("title", title)
      .add("abstract", abstract)
      .add("type", type)
      .add("author", rj::recordOrNull(author))
      .add("gallery_topic", rj::recordOrNull(gallery_topic))
      .add("cover_url", cover_url)
      .add("uri", uri);
}

std::string Article::authorName() const { return nameOf(author); }
std::string Article::authorAvatar() const { return avatarOf(author); }

Note Note::fromJson(const runtime::Json& json) {
  Note note;
  note.readArticle(rj::object(json, "Note"));
  return note;
}

runtime::Json Note::toJson() const {
  rj::Writer writer;
  writeArticle(writer);
  return writer.take();
}

// Both "author" (through readArticle) and "user" are kept, in separate fields, and toJson writes
// both.
Review Review::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "Review");
  Review review;
  review.readArticle(object);
  review.type_name = rj::optionalText(object, "type_name");
  review.user = rj::optionalRecord(object, "user", User::fromJson);
  return review;
}

runtime::Json Review::toJson() const {
  rj::Writer writer;
  writeArticle(writer);
  writer.add("type_name", type_name).add("user", rj::recordOrNull(user));
  return writer.take();
}

// There is no fallback to the inherited field: with an author named "A" and no user, the result is
// empty, not "A".
std::string Review::authorName() const { return nameOf(user); }
std::string Review::authorAvatar() const { return avatarOf(user); }

BookAnnotation BookAnnotation::fromJson(const runtime::Json& json) {
  BookAnnotation annotation;
  annotation.readArticle(rj::object(json, "BookAnnotation"));
  return annotation;
}

// The output holds the shared article keys and nothing that names the class, just as for Note and
// PodcastEpisode, so whoever reads it back must already know which fromJson to call.
runtime::Json BookAnnotation::toJson() const {
  rj::Writer writer;
  writeArticle(writer);
  return writer.take();
}

// The photos stay optional, so a topic without a list differs from one with an empty list, also in
// ==.
GroupTopic GroupTopic::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "GroupTopic");
  GroupTopic topic;
  topic.readArticle(object);
  topic.group = rj::optionalRecord(object, "group", NMBGroup::fromJson);
  topic.photos = rj::optionalRecordList(object, "photos", NMBContentImage::fromJson);
  return topic;
}

runtime::Json GroupTopic::toJson() const {
  rj::Writer writer;
  writeArticle(writer);
  writer.add("group", rj::recordOrNull(group)).add("photos", rj::recordListOrNull(photos));
  return writer.take();
}

// The owner does not replace the author: authorName() is not overridden for albums and still
// answers from "author".
PhotoAlbum PhotoAlbum::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "PhotoAlbum");
  PhotoAlbum album;
  album.readArticle(object);
  album.description = rj::optionalText(object, "description");
  album.owner = rj::optionalRecord(object, "owner", User::fromJson);
  return album;
}

runtime::Json PhotoAlbum::toJson() const {
  rj::Writer writer;
  writeArticle(writer);
  writer.add("description", description).add("owner", rj::recordOrNull(owner));
  return writer.take();
}

PodcastEpisode PodcastEpisode::fromJson(const runtime::Json& json) {
  PodcastEpisode episode;
  episode.readArticle(rj::object(json, "PodcastEpisode"));
  return episode;
}

runtime::Json PodcastEpisode::toJson() const {
  rj::Writer writer;
  writeArticle(writer);
  return writer.take();
}

}  // namespace app
