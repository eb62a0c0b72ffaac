#pragma once
// The values a view reads from where it is drawn: colour scheme, display scale, system version,
// redaction, the text defaults that modifiers set for a whole subtree, and the actions that leave
// the view (opening a URL, performing an intent). Layers above add values of their own through
// keys:
//
//   struct WidgetFamilyKey { using Value = WidgetFamily; static Value defaultValue(); };
//   env.get<WidgetFamilyKey>();  env.set<WidgetFamilyKey>(family);
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <typeindex>

#include "platform/foundation/url.hpp"
#include "platform/runtime/clock.hpp"
#include "platform/ui/painting/color.hpp"
#include "platform/viewkit/color_scheme.hpp"
#include "platform/viewkit/font.hpp"
#include "platform/viewkit/operating_system_version.hpp"
#include "platform/viewkit/redaction_reasons.hpp"
#include "platform/viewkit/text_alignment.hpp"

namespace appintents {
class IntentPerformer;
}

namespace viewkit {

class AssetCatalog;

// Opens a URL outside the view (the host decides what that means). Never a shell.
using OpenURLAction = std::function<void(const foundation::URL&)>;

struct EnvironmentValues {
  ColorScheme colorScheme = ColorScheme::light;
  double displayScale = 3;
  OperatingSystemVersion operatingSystemVersion = {};
  RedactionReasons redactionReasons = {};

  // Text defaults, set for a subtree by the font, colour and line modifiers.
  Font font = Font::body();
  std::optional<ui::Color> foregroundColor = {};
  std::optional<int> lineLimit = {};
  double lineSpacing = 0;
  // Each line this many times the font size high whichever font draws its glyphs, so that a
  // script the font lacks (drawn by a fallback font with taller lines) keeps the text's lines;
  // none: the fonts' own line heights.
  std::optional<double> lineHeight = {};
  TextAlignment multilineTextAlignment = TextAlignment::leading;
  TruncationMode truncationMode = TruncationMode::tail;
  double minimumScaleFactor = 1;
  // Extra space after each character, in points.
  double kerning = 0;

  OpenURLAction openURL = {};
  std::shared_ptr<appintents::IntentPerformer> intentPerformer = {};
  // The moment views are drawn for (timer texts count from it); none: the event loop's clock.
  std::optional<runtime::Instant> now = {};
  // Where images by asset name come from (none: every such image is empty).
  std::shared_ptr<const AssetCatalog> assets = {};

  // The colour primary content takes when no foreground colour was set.
  ui::Color primaryColor() const;

  template <class Key>
  typename Key::Value get() const {
    auto it = extensions_.find(std::type_index(typeid(Key)));
    if (it == extensions_.end()) return Key::defaultValue();
    return std::any_cast<typename Key::Value>(it->second);
  }
  template <class Key>
  void set(typename Key::Value value) {
    extensions_[std::type_index(typeid(Key))] = std::move(value);
  }

 private:
  std::map<std::type_index, std::any> extensions_;
};

}  // namespace viewkit
