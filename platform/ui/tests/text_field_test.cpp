/*
 * Checks text entry from the bottom layer up: value edits and the length formatter, then the
 * controller, focus nodes and the keyboard connection, and last whole fields in a widget tester.
 * The plain tests call the objects directly, and focus changes there need a FakeLoop whose flush
 * runs the microtasks. In the widget tests a pump carries a focus or keyboard change into the
 * tree. TextInput and FocusManager are reached through instance(), so the tests share one keyboard
 * and one focus.
 */
#include "platform/ui/text_input/text_field.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/errors.hpp"
#include "platform/runtime/testing/fake_loop.hpp"
#include "platform/runtime/text.hpp"
#include "platform/ui/dispatcher/platform_dispatcher.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/text_input/focus_node.hpp"
#include "platform/ui/text_input/text_editing_controller.hpp"
#include "platform/ui/text_input/text_input.hpp"
#include "platform/ui/text_input/text_input_formatter.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/builder.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/text.hpp"

namespace {

// A family emoji: seven code points joined by zero-width joiners, one user-perceived character.
const std::string kFamily =
    "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7\xE2\x80\x8D\xF0\x9F"
    "\x91\xA6";

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(LengthLimit, TheCharacterAfterTheLimitIsRefusedAndEmojiCountOnce) {
  ui::LengthLimitingTextInputFormatter limit(50);
  auto full = ui::TextEditingValue::withCaretAtEnd(repeat("a", 49) + kFamily);
  // The sample is 49 letters and one emoji: 50 graphemes, but 60 UTF-16 units and 74 bytes. A
  // formatter that counted units or bytes would refuse it.
  ASSERT_EQ(runtime::graphemeCount(full.text), 50u);
  // Typing at the limit: refused, the old value stays.
  auto typed = full.replaceSelection("b");
  EXPECT_EQ(limit.formatEditUpdate(full, typed), full);
  // 49 + the emoji from 49: accepted whole although it is many code points.
  auto almost = ui::TextEditingValue::withCaretAtEnd(repeat("a", 49));
  EXPECT_EQ(limit.formatEditUpdate(almost, almost.replaceSelection(kFamily)).text, full.text);
  // A long paste is cut at the limit with the caret inside.
  auto empty = ui::TextEditingValue::withCaretAtEnd("");
  auto pasted = limit.formatEditUpdate(empty, empty.replaceSelection(repeat(kFamily, 60)));
  EXPECT_EQ(runtime::graphemeCount(pasted.text), 50u);
  // The 50 emoji that are kept make 50 * 11 = 550 UTF-16 units. The caret has to move back there
  // from 660, the end of the uncut paste.
  EXPECT_EQ(pasted.selection.baseOffset, static_cast<int>(runtime::utf16Length(pasted.text)));
  // No limit: anything goes.
  EXPECT_EQ(ui::LengthLimitingTextInputFormatter(std::nullopt).formatEditUpdate(full, typed),
            typed);
}

TEST(TextEditingValue, ReplacingTheSelectionWorksInUtf16Offsets) {
  // The letter has offset 0 and the emoji 1 to 11, so the selection {1, 12} covers exactly the
  // emoji.
  ui::TextEditingValue v{"a" + kFamily + "z", {1, 12}, {}};  // the emoji is 11 UTF-16 units
  auto out = v.replaceSelection("\xE4\xB8\xAD");             // 中
  EXPECT_EQ(out.text,
            "a\xE4\xB8\xAD"
            "z");
  // The new character is three bytes but one UTF-16 unit, so the caret lands at 1 + 1 = 2; counted
  // in bytes it would be 4.
  EXPECT_EQ(out.selection, ui::TextSelection::collapsed(2));
  // Offsets past the end and invalid selections go to the end.
  EXPECT_EQ((ui::TextEditingValue{"ab", {9, 9}, {}}).replaceSelection("c").text, "abc");
  EXPECT_EQ(ui::utf8OffsetOfUtf16(kFamily, 1), 0u);  // inside a surrogate pair: the pair's start
}

TEST(TextEditingController, TellsListenersAboutChangesOnly) {
  ui::TextEditingController c("hi");
  int heard = 0;
  c.addListener([&] { ++heard; });
  c.setText("hi");
  EXPECT_EQ(heard, 0);
  c.setText("ho");
  c.clear();
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(c.text(), "");
  // The text is empty after clear, so offset 4 lies outside it. The controller throws here, while
  // replaceSelection on a plain value moves such offsets to the end.
  EXPECT_THROW(c.setSelection({4, 4}), runtime::ArgumentError);
  // Invalid UTF-8 from outside is repaired, never kept.
  c.setText(std::string("x\xFF"));
  EXPECT_TRUE(runtime::isValidUtf8(c.text()));
}

TEST(FocusNode, OneNodeHasTheFocusAndChangesArriveInAMicrotask) {
  runtime::testing::FakeLoop loop;
  ui::FocusNode a("a"), b("b");
  std::vector<std::string> heard;
  a.addListener([&] { heard.push_back(std::string("a:") + (a.hasFocus() ? "on" : "off")); });
  b.addListener([&] { heard.push_back(std::string("b:") + (b.hasFocus() ? "on" : "off")); });
  a.requestFocus();
  // The request is not applied yet: code that reads hasFocus right after requestFocus still sees
  // the old state.
  EXPECT_FALSE(a.hasFocus());
  loop.flush();
  EXPECT_TRUE(a.hasFocus());
  b.requestFocus();
  loop.flush();
  EXPECT_FALSE(a.hasFocus());
  EXPECT_TRUE(b.hasFocus());
  b.unfocus();
  loop.flush();
  EXPECT_EQ(ui::FocusManager::instance().primaryFocus(), nullptr);
  // The listeners read hasFocus themselves, so the log also shows that a node has its new state by
  // the time it is told. The node that loses the focus hears first: a:off comes before b:on.
  EXPECT_EQ(heard, (std::vector<std::string>{"a:on", "a:off", "b:on", "b:off"}));
  // The second argument makes a node that cannot take the focus; its request is dropped without an
  // error.
  ui::FocusNode locked("locked", false);
  locked.requestFocus();
  loop.flush();
  EXPECT_FALSE(locked.hasFocus());
}

TEST(FocusNode, ANodeDisposedWithTheFocusLeavesNothingFocused) {
  runtime::testing::FakeLoop loop;
  {
    ui::FocusNode a("a");
    a.requestFocus();
    loop.flush();
    // The check after the scope runs before the loop gets another turn, so the manager has to let
    // go of the node at once. The flush at the end must not reach the destroyed node either.
    a.dispose();
  }
  EXPECT_EQ(ui::FocusManager::instance().primaryFocus(), nullptr);
  loop.flush();
}

// Plays the part of a field: it keeps the last value the input sends and hands it back when asked.
// closed turns true on connectionClosed and is not reset, even when the client attaches again.
class RecordingClient : public ui::TextInputClient {
 public:
  ui::TextEditingValue currentTextEditingValue() const override { return value; }
  void updateEditingValue(const ui::TextEditingValue& v) override { value = v; }
  void connectionClosed() override { closed = true; }
  ui::TextEditingValue value;
  bool closed = false;
};

TEST(TextInput, TheKeyboardCoversTheViewThroughItsInsets) {
  ui::PlatformDispatcher dispatcher;
  auto& input = ui::TextInput::instance();
  RecordingClient client;
  {
    // The connection lives as long as this scope. Its destruction at the closing brace closes it,
    // and the checks after the scope rely on that.
    auto connection = input.attach(client);
    connection->show();
    EXPECT_TRUE(input.keyboardVisible());
    // The dispatcher holds the insets in physical pixels, so the logical keyboard height is
    // multiplied by the pixel ratio.
    EXPECT_EQ(dispatcher.viewInsets().bottom,
              ui::TextInput::kDefaultKeyboardHeight * dispatcher.devicePixelRatio());
    EXPECT_TRUE(input.enterText("hello"));
    EXPECT_EQ(client.value.text, "hello");
    EXPECT_EQ(client.value.selection, ui::TextSelection::collapsed(5));
  }
  // Closing the connection hides the keyboard; typing reaches nobody.
  EXPECT_FALSE(input.keyboardVisible());
  EXPECT_EQ(dispatcher.viewInsets().bottom, 0);
  EXPECT_FALSE(input.enterText("lost"));
  auto again = input.attach(client);
  again->show();
  // The handle is still held when the platform closes the connection, so it has to report itself
  // detached and the client has to be told.
  input.closeConnectionFromPlatform();
  EXPECT_TRUE(client.closed);
  EXPECT_FALSE(again->attached());
  EXPECT_EQ(dispatcher.viewInsets().bottom, 0);
}

}  // namespace

// ---- widgets ----

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;

void enterText(WidgetTester& t, const testing::Finder& field, const std::string& text) {
  t.enterText(field, text);
}

TEST(TextField, RefusesTheCharacterAfterAGraphemeLimitAndCountsAnEmojiOnce) {
  WidgetTester t;
  auto controller = std::make_shared<TextEditingController>();
  std::vector<std::string> changes;
  t.pumpWidget(
      make<Column>({.children = {make<TextField>(
                        {.controller = controller,
                         .decoration = InputDecoration{.hintText = "say something"},
                         .maxLength = 50,
                         .onChanged = [&](const std::string& s) { changes.push_back(s); }})}}));
  EXPECT_TRUE(find::text("say something").exists());
  EXPECT_TRUE(find::text("0/50").exists());
  std::string fifty = repeat("a", 49) + kFamily;
  enterText(t, find::byType<TextField>(), fifty);
  EXPECT_EQ(controller->text(), fifty);
  EXPECT_TRUE(find::text("50/50").exists());
  EXPECT_FALSE(find::text("say something").exists());
  // The 51st character is refused; the text and the counter stay.
  enterText(t, find::byType<TextField>(), fifty + "b");
  EXPECT_EQ(controller->text(), fifty);
  EXPECT_TRUE(find::text("50/50").exists());
  // onChanged ran once, for the accepted text; a refused edit is not reported as a change.
  EXPECT_EQ(changes, std::vector<std::string>{fifty});
  // The keyboard was told the value that stands.
  EXPECT_EQ(TextInput::instance().editingState().text, fifty);
}

TEST(TextField, FocusShowsTheKeyboardThroughTheViewInsetsAndDoneHidesIt) {
  WidgetTester t;
  auto focus = std::make_shared<FocusNode>("message");
  // Starts at a value that no inset has, so the 0 read below proves that the builder ran.
  double seenInset = -1;
  std::vector<std::string> submitted;
  t.pumpWidget(make<ViewMediaQuery>(
      {.child = make<Column>({.children = {make<TextField>({.focusNode = focus,
                                                            .onSubmitted =
                                                                [&](const std::string& s) {
                                                                  submitted.push_back(s);
                                                                }}),
                                           make<Builder>([&](BuildContext& c) -> WidgetPtr {
                                             seenInset = MediaQuery::viewInsetsOf(c).bottom;
                                             return make<SizedBox>({.height = 10});
                                           })}})}));
  EXPECT_FALSE(focus->hasFocus());
  EXPECT_EQ(seenInset, 0);
  t.tap(find::byType<TextField>());
  t.pump();
  EXPECT_TRUE(focus->hasFocus());
  EXPECT_TRUE(TextInput::instance().keyboardVisible());
  // The first frame after the tap brings the focus and the keyboard; one more is pumped before the
  // builder's inset is read.
  t.pump();
  // MediaQuery gives logical pixels, so the pixel ratio of the dispatcher's insets does not appear
  // here.
  EXPECT_EQ(seenInset, TextInput::kDefaultKeyboardHeight);
  ASSERT_TRUE(TextInput::instance().enterText("hi"));
  TextInput::instance().performAction(TextInputAction::done);
  t.pump();
  t.pump();
  EXPECT_FALSE(focus->hasFocus());
  EXPECT_FALSE(TextInput::instance().keyboardVisible());
  EXPECT_EQ(seenInset, 0);
  EXPECT_EQ(submitted, std::vector<std::string>{"hi"});
  // requestFocus from code shows it again; unfocus hides it.
  focus->requestFocus();
  t.pump();
  EXPECT_TRUE(TextInput::instance().keyboardVisible());
  focus->unfocus();
  t.pump();
  EXPECT_FALSE(TextInput::instance().keyboardVisible());
}

TEST(TextField, MultiLineFieldsGrowUpToMaxLinesAndTheCaretFollowsTheText) {
  WidgetTester t;
  auto controller = std::make_shared<TextEditingController>();
  t.pumpWidget(make<Align>(
      {.alignment = Alignment::topLeft(),
       .child = make<SizedBox>(
           {.width = 140,
            .child = make<TextField>(
                {.controller = controller, .decoration = std::nullopt, .maxLines = 3})})}));
  EXPECT_EQ(t.getSize(find::byType<TextField>()).height, 14);
  // A width of 140 holds ten glyphs of 14. These 48 characters need at least five lines, 70 high,
  // so the cap of three lines is what gives 42.
  enterText(t, find::byType<TextField>(), "one two three four five six seven eight nine ten");
  // Wrapped to more than three lines of 14: the box stops at three.
  EXPECT_EQ(t.getSize(find::byType<TextField>()).height, 42);
  // Below the editable text's tap detector.
  auto& detector = dynamic_cast<RenderProxyBox&>(t.renderObject(find::byType<EditableText>()));
  // A cast to a reference throws std::bad_cast on a mismatch, so a change in how the field nests
  // its render objects fails here.
  auto& editable = dynamic_cast<RenderEditable&>(*detector.child());
  EXPECT_TRUE(editable.showCursor());
  // The caret is at the end of the text, kept inside the box.
  Rect caret = editable.caretRect();
  // The whole text is taller than the box, so the caret at its end is within these bounds only
  // when the text has scrolled.
  EXPECT_LE(caret.bottom, 42);
  EXPECT_GE(caret.top, 0);
}

TEST(TextField, AnUnfocusedLineShowsTheStartOfALongTextAndAFocusedOneTheCaret) {
  WidgetTester t;
  auto focus = std::make_shared<FocusNode>();
  // At 14 a glyph, these 53 characters are 742 wide in a box of 60, so start and end cannot both
  // be visible.
  auto controller = std::make_shared<TextEditingController>(
      std::string("The first words of a title far too long for its field"));
  t.pumpWidget(make<Align>(
      {.alignment = Alignment::topLeft(),
       .child = make<SizedBox>(
           {.width = 60,
            .child = make<TextField>(
                {.controller = controller, .focusNode = focus, .decoration = std::nullopt})})}));
  auto& detector = dynamic_cast<RenderProxyBox&>(t.renderObject(find::byType<EditableText>()));
  auto& editable = dynamic_cast<RenderEditable&>(*detector.child());
  // The caret is at the end, yet the box's left edge shows the first glyph whole.
  EXPECT_EQ(editable.positionForPoint({0.5, 5}).offset, 0);
  focus->requestFocus();
  t.pump();
  EXPECT_GT(editable.positionForPoint({0.5, 5}).offset, 10) << "typing at the end shows the end";
  focus->unfocus();
  t.pump();
  EXPECT_EQ(editable.positionForPoint({0.5, 5}).offset, 0);
}

TEST(TextField, ADisabledFieldTakesNoFocus) {
  WidgetTester t;
  auto focus = std::make_shared<FocusNode>();
  t.pumpWidget(
      make<Column>({.children = {make<TextField>({.focusNode = focus, .enabled = false})}}));
  // The same tap and pump focus an enabled field in the keyboard test above, so it is enabled =
  // false that makes the difference here.
  t.tap(find::byType<TextField>());
  t.pump();
  EXPECT_FALSE(focus->hasFocus());
  EXPECT_FALSE(TextInput::instance().keyboardVisible());
}

}  // namespace
}  // namespace ui
