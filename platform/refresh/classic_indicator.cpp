/*
 * Draws the ready-made text indicators for pulling at either end of a list. Header and footer
 * share the same helpers: the state picks a label and a glyph, and classicBox lays both out in a
 * box sized from the pull. Nothing is remembered between builds, so the drawing depends only on
 * the state passed in and the texts and colour given at construction. The two differ in arrow
 * direction, in the side the line sticks to and in when they draw nothing.
 */
#include "platform/refresh/classic_indicator.hpp"

#include <algorithm>

#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/text.hpp"

namespace refresh {

namespace {

std::string labelFor(const ClassicTexts& t, const IndicatorState& s) {
  switch (s.mode) {
    case IndicatorMode::inactive:
    case IndicatorMode::drag:
      // An exhausted list keeps saying so while it is pulled again, instead of inviting another
      // pull.
      return s.result == IndicatorResult::noMore ? t.noMore : t.drag;
    case IndicatorMode::armed:
      return t.armed;
    case IndicatorMode::ready:
    case IndicatorMode::processing:
      return t.processing;
    case IndicatorMode::processed:
    case IndicatorMode::done:
      // Anything other than a failure or an exhausted list reads as success here, including a
      // result of none.
      if (s.result == IndicatorResult::fail) return t.fail;
      if (s.result == IndicatorResult::noMore) return t.noMore;
      return t.success;
  }
  return t.drag;
}

std::string glyphFor(const IndicatorState& s, bool header) {
  switch (s.mode) {
    case IndicatorMode::drag:
      return header ? "\xE2\x86\x93" : "\xE2\x86\x91";  // arrow towards the pull
    case IndicatorMode::armed:
      return header ? "\xE2\x86\x91" : "\xE2\x86\x93";  // turned: release
    case IndicatorMode::ready:
    case IndicatorMode::processing:
      return "\xE2\x9F\xB3";  // spinner
    case IndicatorMode::processed:
    case IndicatorMode::done:
      return s.result == IndicatorResult::fail ? "\xC3\x97" : "\xE2\x9C\x93";
    case IndicatorMode::inactive:
      break;
  }
  // Inactive lands here, and the empty glyph makes classicBox leave out the spacer as well, so the
  // label alone is centred.
  return "";
}

// A box as tall as the pulled offset whose last `extent` (at the content's side) holds the line.
ui::WidgetPtr classicBox(const IndicatorState& s, const std::string& label,
                         const std::string& glyph, ui::Color color, bool header) {
  // A negative offset would give a negative box height, so it counts as 0.
  double height = std::max(0.0, s.offset);
  // The end mark stays readable without a pull: with extent 60, an offset of 0 gives a height of
  // 60, while an offset of 90 still gives 90.
  if (s.result == IndicatorResult::noMore && !header) height = std::max(height, s.extent);
  ui::TextStyle style{.color = color, .fontSize = 14};
  ui::WidgetList line;
  if (!glyph.empty()) {
    line.push_back(ui::make<ui::Text>(glyph, ui::TextArgs{.style = style}));
    line.push_back(ui::make<ui::SizedBox>({.width = 8}));
  }
  line.push_back(ui::make<ui::Text>(label, ui::TextArgs{.style = style, .maxLines = 1}));
  ui::WidgetPtr row =
      ui::make<ui::Row>({.mainAxisAlignment = ui::MainAxisAlignment::center, .children = line});
  // The outer box follows the pull and the inner one keeps the line's height. With offset 100 and
  // extent 60, a header's line fills the bottom 60 and leaves 40 empty above it; a footer's line
  // fills the top 60.
  return ui::make<ui::SizedBox>(
      {.height = height,
       .child = ui::make<ui::Align>(
           {.alignment = header ? ui::Alignment::bottomCenter() : ui::Alignment::topCenter(),
            .child = ui::make<ui::SizedBox>(
                {.height = s.extent, .child = ui::make<ui::Center>(row)})})});
}

}  // namespace

IndicatorSettings ClassicHeader::defaultSettings() {
  return {.triggerOffset = 70,
          .clamping = false,
          .processedDuration = runtime::seconds(1),
          .position = IndicatorPosition::above,
          .infiniteOffset = std::nullopt,
          .extent = 60};
}

ClassicTexts ClassicHeader::defaultTexts() {
  // Positional, in the order ClassicTexts declares: drag, armed, processing, success, fail,
  // noMore.
  return {"Pull to refresh", "Release ready", "Refreshing...", "Succeeded", "Failed", "No more"};
}

ClassicHeader::ClassicHeader(IndicatorSettings settings, ClassicTexts texts, ui::Color color)
    : Header(settings), texts_(std::move(texts)), color_(color) {}

std::string ClassicHeader::label(const IndicatorState& state) const {
  return labelFor(texts_, state);
}

ui::WidgetPtr ClassicHeader::build(ui::BuildContext&, const IndicatorState& state) const {
  // Both conditions are needed: a header in any other mode is still built at offset 0, as a box of
  // no height.
  if (state.offset <= 0 && state.mode == IndicatorMode::inactive) return ui::SizedBox::shrink();
  return classicBox(state, label(state), glyphFor(state, true), color_, true);
}

IndicatorSettings ClassicFooter::defaultSettings() {
  return {.triggerOffset = 70,
          .clamping = false,
          .processedDuration = runtime::seconds(1),
          .position = IndicatorPosition::above,
          .infiniteOffset = 70,
          .extent = 60};
}

ClassicTexts ClassicFooter::defaultTexts() {
  return {"Push to load", "Release ready", "Loading...", "Succeeded", "Failed", "No more"};
}

ClassicFooter::ClassicFooter(IndicatorSettings settings, ClassicTexts texts, ui::Color color)
    : Footer(settings), texts_(std::move(texts)), color_(color) {}

std::string ClassicFooter::label(const IndicatorState& state) const {
  return labelFor(texts_, state);
}

ui::WidgetPtr ClassicFooter::build(ui::BuildContext&, const IndicatorState& state) const {
  // Unlike the header, the mode does not matter here: without a pull, only the end mark is drawn.
  if (state.offset <= 0 && state.result != IndicatorResult::noMore) return ui::SizedBox::shrink();
  return classicBox(state, label(state), glyphFor(state, false), color_, false);
}

}  // namespace refresh
