/*
 * Converts a collection entry to and from JSON and text, leaving the nested fish to Fish in each
 * case.
 */
#include "module/pages/group/fish/fishes.hpp"

#include "module/models/record_json.hpp"

namespace app {

namespace rj = record_json;

Fishes Fishes::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "Fishes");
  Fishes entry;
  // Only the fish is read as a nested object; the amount stands beside it.
  entry.fish = rj::requiredRecord(object, "fish", Fish::fromJson);
  entry.amount = rj::integer(object, "amount");
  return entry;
}

runtime::Json Fishes::toJson() const {
  return rj::Writer().add("fish", fish.toJson()).add("amount", amount).take();
}

std::string Fishes::toString() const {
  return "Fishes{fish: " + fish.toString() + ", amount: " + std::to_string(amount) + "}";
}

}  // namespace app
