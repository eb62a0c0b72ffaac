/*
 * Walks the mounted widget tree to answer two questions: which laid-out things go by a given name,
 * and which lines its rich texts and text fields show. Both walks read the live tree from the root
 * element and keep nothing between calls, so the element and box pointers handed out hold only
 * until the tree is rebuilt. Results come in tree order, with pages below the top one included;
 * the callers in screen.cpp sort them by position, and matchesOf also drops those pages.
 */
#include "host/nimbo_host/targets.hpp"

#include <algorithm>
#include <functional>
#include <string_view>

#include "platform/ui/painting/image_provider.hpp"
#include "platform/ui/rendering/render_box.hpp"
#include "platform/ui/rendering/render_paragraph.hpp"
#include "platform/ui/text_input/editable_text.hpp"
#include "platform/ui/widgets/element.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/semantics.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui/widgets/widgets_binding.hpp"

namespace host {
namespace {

// U+FFFC in UTF-8, three bytes: the character that holds an inline widget's place in a paragraph's
// plain text.
constexpr std::string_view kObjectReplacement = "\xEF\xBF\xBC";

// Every element of the tree, parents first.
void visitTree(const std::function<void(ui::Element&)>& f) {
  // A std::function rather than a plain lambda, because the walk has to name itself to be passed
  // on to visitChildren.
  std::function<void(ui::Element&)> walk = [&](ui::Element& e) {
    f(e);
    e.visitChildren(walk);
  };
  if (ui::Element* root = ui::WidgetsBinding::instance().rootElement()) walk(*root);
}

ui::RenderBox* laidOutBox(ui::Element& e) {
  auto* box = dynamic_cast<ui::RenderBox*>(e.findRenderObject());
  return box && box->hasSize() ? box : nullptr;
}

// Strips spaces only, not tabs or line breaks: "  Go " has its first letter at 2 and its last at
// 3, so two characters are kept. The result points into the argument's own characters, which must
// outlive it.
std::string_view trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string withoutInlineWidgets(std::string text) {
  for (auto at = text.find(kObjectReplacement); at != std::string::npos;
       at = text.find(kObjectReplacement, at)) {
    // The search resumes at the same index, since the erase has moved the following text there;
    // two placeholders in a row both go.
    text.erase(at, kObjectReplacement.size());
  }
  return text;
}

// A RichText that a plain Text widget built (under the Semantics of its own label, if it has
// one): the Text stands for it.
bool builtByPlainText(const ui::Element& e) {
  const ui::Element* parent = e.parent();
  if (parent && dynamic_cast<const ui::Semantics*>(&parent->widget())) parent = parent->parent();
  const auto* text = parent ? dynamic_cast<const ui::Text*>(&parent->widget()) : nullptr;
  // A Text without data does not count, so the RichText below it is still reported in its own
  // right.
  return text && text->data;
}

// The first quoted part of the provider's description: the name it loads.
std::string assetNameOf(const ui::ImageProvider& image) {
  const std::string d = image.describe();
  const auto open = d.find('"');
  if (open == std::string::npos) return {};
  const auto close = d.find('"', open + 1);
  if (close == std::string::npos) return {};
  return d.substr(open + 1, close - open - 1);
}

}  // namespace

// An asset described as "assets/icons/back.png" answers to that whole path, to "back.png" and to
// "back". Case matters, and just the last extension is dropped.
bool showsAsset(const ui::ImageProvider& image, const std::string& name) {
  if (name.empty()) return false;
  const std::string asset = assetNameOf(image);
  if (asset.empty()) return false;
  if (asset == name) return true;
  std::string_view file = asset;
  if (const auto slash = file.rfind('/'); slash != std::string_view::npos)
    file.remove_prefix(slash + 1);
  if (file == name) return true;
  // A dot in first place starts the name rather than an extension, so such a file name stays
  // whole.
  if (const auto dot = file.rfind('.'); dot != std::string_view::npos && dot > 0)
    file = file.substr(0, dot);
  return file == name;
}

std::vector<NamedTarget> targetsNamed(const std::string& name) {
  std::vector<NamedTarget> found;
  const std::string_view wanted = trimmed(name);
  visitTree([&](ui::Element& e) {
    const ui::Widget& w = e.widget();
    if (const auto* text = dynamic_cast<const ui::Text*>(&w)) {
      // Compared exactly, without trimming. The return ends this element's turn, not the walk: its
      // children are still visited.
      if (!text->data || *text->data != name) return;
      if (auto* box = laidOutBox(e))
        found.push_back({&e, box, ui::Rect::fromLTWH(0, 0, box->size().width, box->size().height)});
      return;
    }
    if (const auto* image = dynamic_cast<const ui::Image*>(&w)) {
      if (!image->image || !showsAsset(*image->image, name)) return;
      if (auto* box = laidOutBox(e))
        found.push_back({&e, box, ui::Rect::fromLTWH(0, 0, box->size().width, box->size().height)});
      return;
    }
    // A control by what it is called to accessibility (a back arrow's "Back").
    if (const auto* semantics = dynamic_cast<const ui::Semantics*>(&w)) {
      // The Semantics a plain Text builds for its label is passed over, or one text could count
      // twice and shift the N of "TEXT[N]".
      if (!semantics->label || *semantics->label != name || builtByPlainText(e)) return;
      if (auto* box = laidOutBox(e))
        found.push_back({&e, box, ui::Rect::fromLTWH(0, 0, box->size().width, box->size().height)});
      return;
    }
    // A text field by what it holds.
    if (const auto* field = dynamic_cast<const ui::EditableText*>(&w)) {
      // An empty name would otherwise match every empty field.
      if (!field->controller || field->controller->text() != name || name.empty()) return;
      if (auto* box = laidOutBox(e))
        found.push_back({&e, box, ui::Rect::fromLTWH(0, 0, box->size().width, box->size().height)});
      return;
    }
    const auto* rich = dynamic_cast<const ui::RichText*>(&w);
    if (!rich || !rich->text || builtByPlainText(e) || wanted.empty()) return;
    auto* paragraph = dynamic_cast<ui::RenderParagraph*>(e.findRenderObject());
    if (!paragraph || !paragraph->hasSize()) return;
    // The whole paragraph is tried before its spans, and returns, so one paragraph gives at most
    // one target.
    if (trimmed(withoutInlineWidgets(rich->text->toPlainText())) == wanted) {
      found.push_back(
          {&e, paragraph,
           ui::Rect::fromLTWH(0, 0, paragraph->size().width, paragraph->size().height)});
      return;
    }
    // The first span with that text, where its first line is laid out.
    rich->text->visit([&](const ui::InlineSpan& span) {
      const auto* t = dynamic_cast<const ui::TextSpan*>(&span);
      // Returning true moves on to the next span; false ends the search at the first one found.
      if (!t || trimmed(t->text) != wanted) return true;
      const ui::TextRange range = paragraph->textPainter().rangeOfSpan(*t);
      if (!range.isValid() || range.isCollapsed()) return true;
      const auto boxes = paragraph->textPainter().getBoxesForSelection(range);
      if (boxes.empty()) return true;
      // A span that wraps has several boxes. Taking one keeps the rectangle's centre, where the
      // tap goes, on the span's own text.
      found.push_back({&e, paragraph, boxes.front().rect});
      return false;
    });
  });
  return found;
}

std::vector<PlacedLine> richTextAndFieldLines() {
  std::vector<PlacedLine> lines;
  visitTree([&](ui::Element& e) {
    const ui::Widget& w = e.widget();
    std::string line;
    if (const auto* rich = dynamic_cast<const ui::RichText*>(&w)) {
      // visibleTexts lists plain Text widgets itself, so their paragraphs are left out here to
      // avoid printing them twice.
      if (!rich->text || builtByPlainText(e)) return;
      line = withoutInlineWidgets(rich->text->toPlainText());
      std::replace(line.begin(), line.end(), '\n', ' ');
    } else if (const auto* field = dynamic_cast<const ui::EditableText*>(&w)) {
      const std::string text = field->controller ? field->controller->text() : std::string();
      line = "[field]";
      if (field->obscureText && !text.empty()) {
        // Always four dots, so the output gives away neither the content nor its length.
        line += " ••••";
      } else if (text.find('\n') == std::string::npos) {
        if (!text.empty()) line += " " + text;
      } else {
        // One line of the field a line (CR LF or LF), indented under it; empty ones left out.
        std::string_view rest = text;
        // "a\r\n\nb" gives "a", skips the empty piece and gives "b", each on an indented line
        // below "[field]". When no line break is left, rest becomes empty and the loop ends.
        while (!rest.empty()) {
          const auto end = rest.find('\n');
          std::string_view piece = rest.substr(0, end);
          if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
          if (!piece.empty()) line += "\n    " + std::string(piece);
          rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
      }
    } else {
      return;
    }
    // Drops paragraphs that hold nothing but spaces or inline widgets; an empty field still shows,
    // as "[field]".
    if (trimmed(line).empty()) return;
    if (auto* box = laidOutBox(e)) lines.push_back({box->localToGlobal(ui::Offset(0, 0)), line});
  });
  return lines;
}

}  // namespace host
