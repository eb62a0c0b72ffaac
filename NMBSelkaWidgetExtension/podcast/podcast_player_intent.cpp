/*
 * Stores the episode id and action a podcast button carries, hands them out as parameter records,
 * and ties each action to its number and Chinese label. Performing finishes at once with a plain
 * result and touches neither parameter.
 */
#include "NMBSelkaWidgetExtension/podcast/podcast_player_intent.hpp"

namespace selka {

PodcastPlayerIntent::PodcastPlayerIntent() = default;

PodcastPlayerIntent::PodcastPlayerIntent(std::optional<std::string> id,
                                         PodcastIntentActionType act) {
  audioID.set(std::move(id));
  action.set(act);
}

std::vector<appintents::IntentParameterValue> PodcastPlayerIntent::parameters() const {
  // Comparisons of whole parameter lists depend on this order, the id before the action.
  return {audioID.record(), action.record()};
}

runtime::Future<appintents::IntentResult> PodcastPlayerIntent::perform() const {
  return runtime::Future<appintents::IntentResult>::value(appintents::IntentResult::result());
}

}  // namespace selka

const appintents::AppEnumDefinition<selka::PodcastIntentActionType>&
appintents::AppEnum<selka::PodcastIntentActionType>::definition() {
  using selka::PodcastIntentActionType;
  // Built on the first call and shared afterwards; the numbers repeat the enum's own values.
  static const AppEnumDefinition<PodcastIntentActionType> kDefinition(
      {"动作"}, {
                    {PodcastIntentActionType::play, 0, {"播放"}},
                    {PodcastIntentActionType::pause, 1, {"暂停"}},
                    {PodcastIntentActionType::forward, 2, {"前进"}},
                    {PodcastIntentActionType::backward, 3, {"后退"}},
                });
  return kDefinition;
}
