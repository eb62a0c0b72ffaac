/*
 * Converts user lists and charts between JSON and their record types, with two templates holding
 * the part both share. Reading checks for an object first, then lets the base class take its keys,
 * then fills the shared fields, and last reads "category" and "list_type". Writing adds the base
 * keys before the list's own to a single writer, whose value is then taken out.
 */
#include "module/models/tavlist.hpp"

#include "module/models/record_json.hpp"

namespace app {

namespace rj = record_json;

namespace {

// Both list kinds share every key; only the form of "category" differs.
template <class List>
void readList(List& list, const runtime::Json& object) {
  // Absent texts become empty and absent counts 0, while "uri" and "cover_url" keep absence apart
  // as none.
  list.title = rj::text(object, "title");
  list.type = rj::text(object, "type");
  list.uri = rj::optionalText(object, "uri");
  list.cover_url = rj::optionalText(object, "cover_url");
  list.items_count = rj::integer(object, "items_count");
  list.followers_count = rj::integer(object, "followers_count");
}

// Both types hold the category as a plain string, so one writer fits them; a chart read without
// the key is written back with "common".
template <class List>
void writeList(const List& list, rj::Writer& writer) {
  writer.add("title", list.title)
      .add("type", list.type)
      .add("uri", list.uri)
      .add("cover_url", list.cover_url)
      .add("items_count", list.items_count)
      .add("followers_count", list.followers_count)
      .add("category", list.category)
      .add("list_type", list.list_type);
}

}  // namespace

TavlistCategory tavlistCategoryOf(std::string_view category) {
  if (category == "movie") return TavlistCategory::movie;
  if (category == "book") return TavlistCategory::book;
  if (category == "music") return TavlistCategory::music;
  return TavlistCategory::common;
}

std::string toString(TavlistCategory category) {
  switch (category) {
    case TavlistCategory::movie:
      return "TavlistCategory.movie";
    case TavlistCategory::book:
      return "TavlistCategory.book";
    case TavlistCategory::music:
      return "TavlistCategory.music";
    case TavlistCategory::common:
      return "TavlistCategory.common";
  }
  // Covers a value cast from outside the enumerators, with the same fallback that
  // tavlistCategoryOf uses for an unknown text.
  return "TavlistCategory.common";
}

Tavlist Tavlist::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "Tavlist");
  Tavlist list;
  list.readBase(object);
  readList(list, object);
  list.category = rj::requiredText(object, "category");
  list.list_type = rj::text(object, "list_type");
  return list;
}

runtime::Json Tavlist::toJson() const {
  rj::Writer writer;
  writeBase(writer);
  writeList(*this, writer);
  return writer.take();
}

SubjectCollection SubjectCollection::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "SubjectCollection");
  SubjectCollection chart;
  chart.readBase(object);
  readList(chart, object);
  // Only a missing value is replaced, whereas Tavlist fails its whole read in that case.
  chart.category = rj::optionalText(object, "category").value_or("common");
  chart.list_type = rj::text(object, "list_type");
  return chart;
}

runtime::Json SubjectCollection::toJson() const {
  rj::Writer writer;
  writeBase(writer);
  writeList(*this, writer);
  return writer.take();
}

}  // namespace app
