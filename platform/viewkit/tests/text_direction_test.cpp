// Right-to-left runs mixed with emoji, Latin and digits, in the order a phone shows them: the
// Unicode bidirectional algorithm on the paragraph direction each platform takes. The module's
// texts take their widget's direction (left to right here); a view's text takes its natural
// writing direction, that of its first strong character, and keeps its leading alignment.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/runtime/text.hpp"
#include "platform/ui/painting/recording_canvas.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/text/text_engine.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"
#include "platform/viewkit/tests/view_test_support.hpp"
#include "platform/viewkit/text.hpp"

namespace {

class TextDirectionTest : public ::testing::Test {
 protected:
  TextDirectionTest()
      : previous_(ui::TextEngine::setCurrent(std::make_shared<ui::PangoTextEngine>())) {}
  ~TextDirectionTest() override { ui::TextEngine::setCurrent(previous_); }

  // The pieces of the painted text from left to right, by where each one's glyphs lie.
  std::vector<std::string> visualOrder(const std::vector<std::string>& pieces) {
    const ui::Paragraph* p = nullptr;
    for (const auto* c : tester.lastFrame().drawCommands())
      if (c->op == ui::RecordingCanvas::Op::drawParagraph) p = c->paragraph.get();
    if (!p) return {};
    const std::string& text = p->plainText();
    std::vector<std::pair<double, std::string>> placed;
    for (const auto& piece : pieces) {
      const auto at = text.find(piece);
      if (at == std::string::npos) continue;
      const int start = static_cast<int>(runtime::utf16Length(text.substr(0, at)));
      const int end = start + static_cast<int>(runtime::utf16Length(piece));
      double left = 1e9;
      for (const auto& box : p->getBoxesForRange(start, end)) left = std::min(left, box.rect.left);
      placed.emplace_back(left, piece);
      leftmost = std::min(leftmost, left);
    }
    std::sort(placed.begin(), placed.end());
    std::vector<std::string> out;
    for (const auto& [x, piece] : placed) out.push_back(piece);
    return out;
  }

  ui::testing::WidgetTester tester;
  double leftmost = 1e9;

 private:
  std::shared_ptr<ui::TextEngine> previous_;
};

struct Case {
  const char* text;
  std::vector<std::string> pieces;  // in the order they are written
  std::vector<std::string> shown;   // from left to right
};

TEST_F(TextDirectionTest, AModuleTextRunsLeftToRightWithItsRightToLeftRunsInside) {
  const Case cases[] = {
      // Emoji between Arabic and Latin take the paragraph's direction: in the order written.
      {"مرحبا 😀😁😂 Nimbo", {"مرحبا", "😀", "😁", "😂", "Nimbo"}, {"مرحبا", "😀", "😁", "😂", "Nimbo"}},
      // Between Arabic and digits they belong to the right-to-left run, digits at its far end.
      {"Nimbo مرحبا 😀😁😂 2026",
       {"Nimbo", "مرحبا", "😀", "😁", "😂", "2026"},
       {"Nimbo", "2026", "😂", "😁", "😀", "مرحبا"}},
      {"שלום 👍🏽 עולם 🇨🇳",
       {"שלום", "👍🏽", "עולם", "🇨🇳"},
       {"עולם", "👍🏽", "שלום", "🇨🇳"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    tester.pumpWidget(
        ui::make<ui::Align>({.alignment = ui::Alignment::topLeft(),
                             .child = ui::make<ui::Text>(
                                 c.text, ui::TextArgs{.style = ui::TextStyle{.fontSize = 17}})}));
    EXPECT_EQ(visualOrder(c.pieces), c.shown);
  }
}

TEST_F(TextDirectionTest, AViewsTextTakesTheDirectionOfItsFirstStrongCharacter) {
  const Case cases[] = {
      // Right to left from its first letter: the emoji after it run leftwards, Latin last.
      {"مرحبا 😀😁😂 Nimbo", {"مرحبا", "😀", "😁", "😂", "Nimbo"}, {"Nimbo", "😂", "😁", "😀", "مرحبا"}},
      {"👍🏽 שלום עולם", {"👍🏽", "שלום", "עולם"}, {"עולם", "שלום", "👍🏽"}},
      // Left to right from its first letter.
      {"Nimbo مرحبا 😀😁😂", {"Nimbo", "مرحبا", "😀", "😁", "😂"}, {"Nimbo", "مرحبا", "😀", "😁", "😂"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    leftmost = 1e9;
    viewkit::testing::showView(tester, viewkit::Text(c.text), {300, 60});
    EXPECT_EQ(visualOrder(c.pieces), c.shown);
    // Still aligned to the leading (left) edge.
    EXPECT_LT(leftmost, 1.0);
  }
}

}  // namespace
