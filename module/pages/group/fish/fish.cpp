/*
 * Converts a fish to and from JSON and gives a readable text form of it.
 */
#include "module/pages/group/fish/fish.hpp"

#include "module/models/record_json.hpp"

namespace app {

namespace rj = record_json;

Fish Fish::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "Fish");
  Fish fish;
  fish.id = rj::text(object, "id");
  fish.name = rj::text(object, "name");
  fish.iconUrl = rj::text(object, "icon_url");
  // The JSON key is "named_icon_url" although the field is nameIconUrl; toJson has to use the same
  // spelling.
  fish.nameIconUrl = rj::text(object, "named_icon_url");
  fish.scoredIconUrl = rj::text(object, "scored_icon_url");
  fish.score = rj::integer(object, "score");
  return fish;
}

runtime::Json Fish::toJson() const {
  return rj::Writer()
      .add("id", id)
      .add("name", name)
      .add("icon_url", iconUrl)
      .add("named_icon_url", nameIconUrl)
      .add("scored_icon_url", scoredIconUrl)
      .add("score", score)
      .take();
}

// Strings go in without quotes or escapes, so this text is for reading and cannot be parsed back
// reliably.
std::string Fish::toString() const {
  return "Fish{id: " + id + ", name: " + name + ", iconUrl: " + iconUrl +
         ", nameIconUrl: " + nameIconUrl + ", scoredIconUrl: " + scoredIconUrl +
         ", score: " + std::to_string(score) + "}";
}

}  // namespace app
