#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/appintents/app_enum.hpp"
#include "platform/appintents/app_intent.hpp"
#include "platform/appintents/intent_parameter.hpp"

namespace selka {

// What the host application's podcast player is asked to do.
enum class PodcastIntentActionType : std::int64_t {
  play = 0,
  pause = 1,
  forward = 2,
  backward = 3
};

}  // namespace selka

// "动作": play "播放", pause "暂停", forward "前进", backward "后退", listed in that order.
template <>
struct appintents::AppEnum<selka::PodcastIntentActionType> {
  static const AppEnumDefinition<selka::PodcastIntentActionType>& definition();
};

namespace selka {

// The podcast widgets' buttons carry this intent; the system performs it in the host
// application, so performing it here does nothing.
class PodcastPlayerIntent final
    : public appintents::IntentWith<PodcastPlayerIntent, appintents::AudioPlaybackIntent> {
 public:
  static constexpr const char* kTypeName = "PodcastPlayerIntent";

  // Both parameters unset (the form the framework makes before it fills the parameters).
  PodcastPlayerIntent();
  PodcastPlayerIntent(std::optional<std::string> audioID, PodcastIntentActionType action);

  appintents::IntentParameter<std::optional<std::string>> audioID{"audioID"};
  appintents::IntentParameter<PodcastIntentActionType> action{"action"};

  std::string typeName() const override { return kTypeName; }
  std::string title() const override { return "栗坊播客"; }
  std::optional<std::string> description() const override { return "控制栗坊播客播放器"; }
  bool openAppWhenRun() const override { return false; }
  std::vector<appintents::IntentParameterValue> parameters() const override;
  runtime::Future<appintents::IntentResult> perform() const override;
};

}  // namespace selka
