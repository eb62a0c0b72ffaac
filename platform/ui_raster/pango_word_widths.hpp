#pragma once
// The advances of words measured alone, per font, shared by the paragraphs of a font set
// (internal). Rows of a list repeat their fonts and many of their words: an ellipsised line finds
// from these how far past its width it runs and where its cut will go, without shaping the whole
// text first. A word stays known while a paragraph that used it lives (the paragraph cache bounds
// those), and is forgotten with the last of them. Handles may be dropped on any thread.
#include <pango/pango.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui::raster {

class PangoWordWidths {
 public:
  struct Word {
    std::string key;
    // The logical width of each character, in Pango units, as laid out on one line.
    std::vector<int> advances;
  };
  using Handle = std::shared_ptr<const Word>;

  PangoWordWidths();
  ~PangoWordWidths();
  PangoWordWidths(const PangoWordWidths&) = delete;
  PangoWordWidths& operator=(const PangoWordWidths&) = delete;

  // The word `text` (valid UTF-8 without line breaks) in the font `font`, whose description
  // string is `fontKey`, laid out alone in `context`; a word another paragraph measured in the
  // same font and context while it lives, else measured now. Empty when Pango's characters do
  // not match the text's.
  Handle measure(PangoContext* context, const PangoFontDescription* font,
                 const std::string& fontKey, std::string_view text);

  // Words known now, and how many were shaped so far.
  std::size_t size() const;
  std::size_t measured() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace ui::raster
