/*
 * Keeps the fixed table of catalog asset names and checks a bundle against it, walking the whole
 * table before it throws so that one failed start reports all the absent names at once.
 */
#include "NMBSelkaWidgetExtension/bundle/extension_assets.hpp"

#include <array>
#include <string>

#include "platform/runtime/errors.hpp"

namespace selka {
namespace {

// The count is part of the type: a 29th name does not compile until 28 is raised, while removing
// one without lowering it leaves an empty name at the end.
constexpr std::array<std::string_view, 28> kAssetNames{
    "bg_headphone",          "bg_loudspeaker",      "bg_radio",          "bg_radio_lcd",
    "bg_tavmao_widget",      "button_15s",          "button_30s",        "button_pause",
    "button_play",           "ic_arrow_forward_xs", "ic_arrow_s_widget", "ic_pause_widget",
    "ic_play_widget",        "ic_playlist_widget",  "ic_quote_widget",   "ic_ranking_s",
    "ic_rate_empty",         "ic_rate_full",        "ic_rate_half",      "ic_widget_down",
    "ic_widget_img_default", "ic_widget_new",       "ic_widget_stay",    "ic_widget_up",
    "ic_widgets_logo",       "kelo_pause",          "label_onair",       "podcast_logo_widget",
};

}  // namespace

std::span<const std::string_view> extensionAssetNames() { return kAssetNames; }

void checkExtensionAssets(const foundation::Bundle& bundle) {
  std::string missing;
  for (const auto name : kAssetNames) {
    if (bundle.pathForAsset(name)) continue;
    // The separator goes in only before a second name, so two misses read "a", "b".
    missing += (missing.empty() ? "\"" : ", \"") + std::string(name) + "\"";
  }
  if (missing.empty()) return;
  const auto where = bundle.bundlePath() ? bundle.bundlePath()->string() : "(no folder)";
  throw runtime::StateError("the extension's bundle " + where + " has no asset " + missing +
                            ": the build is broken");
}

}  // namespace selka
