#pragma once

#include <memory>

#include "module/models/basic_content.hpp"

namespace app {

// Reads one history item as the kind its "type" names: a type beginning with "thing" is an
// NMBThing; otherwise the first exact match of "user", "group", "note", "review", "annotation",
// "topic", "search_term"/"gallery_topic", "movie"/"tv", "music", "podcast", "book", "game",
// "event", "app", "drama", "person", "tavlist", "chart", "status", "photo_album",
// "podcast_episode", "korvel_item"; any other type, or none, is an UnsupportedContent.
// A non-object item, a non-text type or a failing reader throws a TypeError.
std::shared_ptr<BasicContent> decodeContent(const runtime::Json& json);

}  // namespace app
