/*
 * Measures words on their own with Pango and shares the character widths among callers for as long
 * as one of them holds the handle. A lookup comes first; on a miss the word is shaped with the
 * mutex released, then entered in the table. The table holds weak references, and each handle's
 * deleter removes its entry.
 */
#include "platform/ui_raster/pango_word_widths.hpp"

#include <mutex>
#include <unordered_map>

#include "platform/ui_raster/raster_handles.hpp"

namespace ui::raster {

struct PangoWordWidths::State {
  std::mutex mutex;
  std::unordered_map<std::string, std::weak_ptr<const Word>> words;
  std::size_t measured = 0;
};

PangoWordWidths::PangoWordWidths() : state_(std::make_shared<State>()) {}

PangoWordWidths::~PangoWordWidths() = default;

namespace {

// The logical width of every character of a one-line layout, in text order; empty when the
// layout's runs do not cover each of its characters once.
std::vector<int> characterAdvances(PangoLayout* layout, std::string_view text) {
  const long chars = g_utf8_strlen(text.data(), static_cast<gssize>(text.size()));
  std::vector<int> out(static_cast<std::size_t>(chars), 0);
  // Runs come in visual order, so each writes at its own text position: in "aé", a run at byte 1
  // fills index 1. The bounds test precedes the write because Pango stores one width per character
  // of the run. Runs of 3 and 1 characters in a text of 5 cover 4, giving an empty result.
  long covered = 0;
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
  if (!line || pango_layout_get_line_count(layout) != 1) return {};
  for (GSList* r = line->runs; r; r = r->next) {
    auto* run = static_cast<PangoGlyphItem*>(r->data);
    const int n = run->item->num_chars;
    const long first = g_utf8_pointer_to_offset(text.data(), text.data() + run->item->offset);
    if (n < 0 || first < 0 || first + n > chars) return {};
    pango_glyph_item_get_logical_widths(run, text.data(),
                                        out.data() + static_cast<std::size_t>(first));
    covered += n;
  }
  if (covered != chars) return {};
  return out;
}

}  // namespace

PangoWordWidths::Handle PangoWordWidths::measure(PangoContext* context,
                                                 const PangoFontDescription* font,
                                                 const std::string& fontKey,
                                                 std::string_view text) {
  // Font "F" with left-to-right "ab" gives "F", a zero byte, then "lab".
  std::string key = fontKey;
  key += '\0';
  key += pango_context_get_base_dir(context) == PANGO_DIRECTION_RTL ? 'r' : 'l';
  key.append(text);
  {
    std::lock_guard lock(state_->mutex);
    auto found = state_->words.find(key);
    if (found != state_->words.end())
      if (Handle word = found->second.lock()) return word;
  }
  GObjectPtr<PangoLayout> layout(pango_layout_new(context));
  // Keeps the direction that of the context, as the key records, instead of one guessed from the
  // text.
  pango_layout_set_auto_dir(layout.get(), FALSE);
  pango_layout_set_font_description(layout.get(), font);
  pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
  std::vector<int> advances = characterAdvances(layout.get(), text);
  // Empty text ends here too, uncached and uncounted.
  if (advances.empty()) return nullptr;
  // The last paragraph to let go of the word takes it out of the table (unless a newer
  // measurement of the same word took its place).
  std::weak_ptr<State> owner = state_;
  // The weak owner lets a handle outlive the table. If two threads measure the same word at once,
  // the later entry stays, since it has not expired when the earlier handle dies.
  Handle word(new Word{key, std::move(advances)}, [owner](const Word* w) {
    if (auto state = owner.lock()) {
      std::lock_guard lock(state->mutex);
      auto found = state->words.find(w->key);
      if (found != state->words.end() && found->second.expired()) state->words.erase(found);
    }
    delete w;
  });
  std::lock_guard lock(state_->mutex);
  ++state_->measured;
  state_->words[key] = word;
  return word;
}

std::size_t PangoWordWidths::size() const {
  std::lock_guard lock(state_->mutex);
  return state_->words.size();
}

std::size_t PangoWordWidths::measured() const {
  std::lock_guard lock(state_->mutex);
  return state_->measured;
}

}  // namespace ui::raster
