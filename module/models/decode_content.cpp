/*
 * Turns one JSON item into the content record its "type" names, returned behind a BasicContent
 * pointer. decodeContent picks a reader from the kKinds table, and each reader is an instance of
 * readAs that calls that kind's own fromJson. HistoryArray calls it for each item of a page. A new
 * kind needs a fromJson and a row in the table.
 */
#include "module/models/decode_content.hpp"

#include <string_view>

#include "module/models/article.hpp"
#include "module/models/gallery_topic.hpp"
#include "module/models/korvel_item.hpp"
#include "module/models/nmb_group.hpp"
#include "module/models/nmb_status.hpp"
#include "module/models/nmb_subject.hpp"
#include "module/models/record_json.hpp"
#include "module/models/tavlist.hpp"
#include "module/models/unsupported_content.hpp"
#include "module/models/user.hpp"

namespace app {

namespace {

using Reader = std::shared_ptr<BasicContent> (*)(const runtime::Json&);

// Gives each kind a function of the same signature, which is what lets kKinds hold them as plain
// function pointers.
template <class Kind>
std::shared_ptr<BasicContent> readAs(const runtime::Json& json) {
  return std::make_shared<Kind>(Kind::fromJson(json));
}

struct KindEntry {
  std::string_view type;
  Reader read;
};

// Compared in this order; the first equal type decides.
constexpr KindEntry kKinds[] = {
    {"user", readAs<User>},
    {"group", readAs<NMBGroup>},
    {"note", readAs<Note>},
    {"review", readAs<Review>},
    {"annotation", readAs<BookAnnotation>},
    {"topic", readAs<GroupTopic>},
    {"search_term", readAs<GalleryTopic>},
    {"gallery_topic", readAs<GalleryTopic>},
    {"movie", readAs<NMBMovie>},
    {"tv", readAs<NMBMovie>},
    {"music", readAs<NMBMusic>},
    {"podcast", readAs<NMBPodcast>},
    {"book", readAs<NMBBook>},
    {"game", readAs<NMBGame>},
    {"event", readAs<NMBEvent>},
    {"app", readAs<NMBApp>},
    {"drama", readAs<NMBDrama>},
    {"person", readAs<NMBVarden>},
    {"tavlist", readAs<Tavlist>},
    {"chart", readAs<SubjectCollection>},
    {"status", readAs<NMBStatus>},
    {"photo_album", readAs<PhotoAlbum>},
    {"podcast_episode", readAs<PodcastEpisode>},
    {"korvel_item", readAs<KorvelItem>},
};

}  // namespace

std::shared_ptr<BasicContent> decodeContent(const runtime::Json& json) {
  const auto& object = record_json::object(json, "A content item");
  const runtime::Json* type = runtime::json::field(object, "type");
  if (type != nullptr) {
    const std::string_view text = runtime::json::asText(*type, "\"type\"");
    // Matches a prefix, not a whole word, so it cannot be a table row: "thing" and "thing_x" both
    // become NMBThing. substr clamps the length, so a type shorter than five characters does not
    // throw.
    if (text.substr(0, 5) == "thing") return readAs<NMBThing>(object);
    for (const auto& kind : kKinds) {
      if (kind.type == text) return kind.read(object);
    }
  }
  // Reached without a type or with one the table lacks; the item is kept as a record instead of
  // failing the caller's whole page.
  return readAs<UnsupportedContent>(object);
}

}  // namespace app
