/*
 * Reads and writes catalogue entries of ten kinds around one shared set of fields, and maps
 * subject type texts to enum values. Each fromJson checks the JSON object under its own record
 * name, lets readSubject fill the shared part and then reads what the kind adds. Each toJson
 * mirrors this with writeSubject and takes the finished object last. The type text is stored
 * without being checked against the class or the map.
 */
#include "module/models/nmb_subject.hpp"

#include "module/models/record_json.hpp"

namespace app {

namespace rj = record_json;

// Some keys do not match their enumerators: "ebook" gives quenxEbook and "thing_place" gives
// thing. The plain text "thing" is not a key and has no type here.
const SubjectTypeMap& NMBSubject::subjectTypeMap() {
  static const SubjectTypeMap map = {
      {"book", SubjectType::book},
      {"movie", SubjectType::movie},
      {"tv", SubjectType::tv},
      {"music", SubjectType::music},
      {"podcast", SubjectType::podcast},
      {"person", SubjectType::person},
      {"event", SubjectType::event},
      {"drama", SubjectType::drama},
      {"game", SubjectType::game},
      {"app", SubjectType::app},
      {"ebook", SubjectType::quenxEbook},
      {"quenx_column", SubjectType::quenxColumn},
      {"thing_place", SubjectType::thing},
  };
  return map;
}

// Compares the whole text, case included, so "tv" is found and "TV" is not. Test the result before
// using it.
std::optional<SubjectType> NMBSubject::subjectTypeOf(std::string_view text) {
  const auto& map = subjectTypeMap();
  const auto found = map.find(text);
  if (found == map.end()) return std::nullopt;
  return found->second;
}

// Expects the object already returned by rj::object, since the record name is known only to the
// calling kind. It fills the record in place and leaves the kind's own fields at their defaults.
void NMBSubject::readSubject(const runtime::Json& object) {
  readBase(object);
  title = rj::text(object, "title");
  type = rj::text(object, "type");
  uri = rj::optionalText(object, "uri");
  cover_url = rj::optionalText(object, "cover_url");
  pic = rj::optionalRecord(object, "pic", NMBSimpleImage::fromJson);
  card_subtitle = rj::optionalText(object, "card_subtitle");
  null_rating_reason = rj::optionalText(object, "null_rating_reason");
  // A rating and a null_rating_reason are read independently, so code using them has to allow for
  // both or neither being present.
  rating = rj::optionalRecord(object, "rating", NMBRating::fromJson);
}

// Adds to the caller's writer without taking the result, because the kinds still append their own
// keys. Calling it first puts the shared keys ahead of those.
void NMBSubject::writeSubject(runtime::json::ObjectWriter& writer) const {
  writeBase(writer);
  writer.add("title", title)
      .add("type", type)
      .add("uri", uri)
      .add("cover_url", cover_url)
      .add("pic", rj::recordOrNull(pic))
      .add("card_subtitle", card_subtitle)
      .add("null_rating_reason", null_rating_reason)
      .add("rating", rj::recordOrNull(rating));
}

NMBMovie NMBMovie::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "NMBMovie");
  NMBMovie movie;
  movie.readSubject(object);
  // Comes from its own key and is not derived from type, so a type of "tv" does not set it.
  movie.is_tv = rj::flag(object, "is_tv");
  movie.has_linewatch = rj::flag(object, "has_linewatch");
  movie.year = rj::text(object, "year");
  return movie;
}

runtime::Json NMBMovie::toJson() const {
  rj::Writer writer;
  writeSubject(writer);
  writer.add("is_tv", is_tv).add("has_linewatch", has_linewatch).add("year", year);
  return writer.take();
}

NMBBook NMBBook::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "NMBBook");
  NMBBook book;
  book.readSubject(object);
  book.has_ebook = rj::flag(object, "has_ebook");
  return book;
}

runtime::Json NMBBook::toJson() const {
  rj::Writer writer;
  writeSubject(writer);
  writer.add("has_ebook", has_ebook);
  return writer.take();
}

NMBMusic NMBMusic::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "NMBMusic");
  NMBMusic music;
  music.readSubject(object);
  music.is_playable = rj::flag(object, "is_playable");
  return music;
}

runtime::Json NMBMusic::toJson() const {
  rj::Writer writer;
  writeSubject(writer);
  writer.add("is_playable", is_playable);
  return writer.take();
}

NMBDrama NMBDrama::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "NMBDrama");
  NMBDrama drama;
  drama.readSubject(object);
  drama.version_intro = rj::text(object, "version_intro");
  return drama;
}

runtime::Json NMBDrama::toJson() const {
  rj::Writer writer;
  writeSubject(writer);
  writer.add("version_intro", version_intro);
  return writer.take();
}

NMBGame NMBGame::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "NMBGame");
  NMBGame game;
  game.readSubject(object);
  // The field holds a JSON array, so the elements need no record type or conversion, unlike the
  // photos of NMBEvent.
  game.developers = rj::requiredList(object, "developers");
  return game;
}

runtime::Json NMBGame::toJson() const {
  rj::Writer writer;
  writeSubject(writer);
  writer.add("developers", developers);
  return writer.take();
}

// A podcast adds no keys to the shared ones; only the record name given to rj::object is its own.
NMBPodcast NMBPodcast::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "NMBPodcast");
  NMBPodcast podcast;
  podcast.readSubject(object);
  return podcast;
}

runtime::Json NMBPodcast::toJson() const {
  rj::Writer writer;
  writeSubject(writer);
  return writer.take();
}

NMBEvent NMBEvent::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "NMBEvent");
  NMBEvent event;
  event.readSubject(object);
  event.address = rj::text(object, "address");
  // The vector has no none state, so an event without photos is an empty list, and toJson writes
  // it with recordList instead of the variant for optional lists.
  event.photos = rj::requiredRecordList(object, "photos", NMBContentImage::fromJson);
  return event;
}

runtime::Json NMBEvent::toJson() const {
  rj::Writer writer;
  writeSubject(writer);
  writer.add("address", address).add("photos", rj::recordList(photos));
  return writer.take();
}

// Only the shared fields are read. The full type text, such as "thing_place", stays in type and is
// what toJson writes back.
NMBThing NMBThing::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "NMBThing");
  NMBThing thing;
  thing.readSubject(object);
  return thing;
}

runtime::Json NMBThing::toJson() const {
  rj::Writer writer;
  writeSubject(writer);
  return writer.take();
}

NMBApp NMBApp::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "NMBApp");
  NMBApp app;
  app.readSubject(object);
  app.app_category_name = rj::text(object, "app_category_name");
  return app;
}

runtime::Json NMBApp::toJson() const {
  rj::Writer writer;
  writeSubject(writer);
  writer.add("app_category_name", app_category_name);
  return writer.take();
}

NMBVarden NMBVarden::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "NMBVarden");
  NMBVarden person;
  person.readSubject(object);
  person.followed_count = rj::integer(object, "followed_count");
  return person;
}

runtime::Json NMBVarden::toJson() const {
  rj::Writer writer;
  writeSubject(writer);
  writer.add("followed_count", followed_count);
  return writer.take();
}

}  // namespace app
