/*
 * Gives the view tests a way to find a view by tag and to lay it out at a chosen size. A tag
 * becomes the key of a subtree around the built view, and showing a view builds it with the given
 * environment and pumps it into the tester.
 */
#include "platform/viewkit/tests/view_test_support.hpp"

namespace viewkit::testing {
namespace {

class TaggedNode final : public ViewNode {
 public:
  TaggedNode(AnyView view, std::string tag) : view_(std::move(view)), tag_(std::move(tag)) {}
  ui::WidgetPtr build(const ViewContext& context) const override {
    return ui::make<ui::KeyedSubtree>(
        {.key = ui::valueKey(tag_.c_str()), .child = view_.build(context)});
  }
  // Passed through so that a tagged view keeps its own priority in a stack; otherwise adding a tag
  // would change the layout under test.
  double layoutPriority() const override { return view_.node()->layoutPriority(); }

 private:
  AnyView view_;
  std::string tag_;
};

}  // namespace

AnyView tagged(AnyView view, std::string tag) {
  return AnyView(std::make_shared<TaggedNode>(std::move(view), std::move(tag)));
}

void showView(ui::testing::WidgetTester& tester, const AnyView& view, ui::Size proposal,
              EnvironmentValues environment) {
  ViewContext context{std::move(environment)};
  // The outer align lets the box have exactly the proposed size instead of the screen's. The inner
  // one loosens the constraints again, so a view smaller than the proposal keeps its own size.
  tester.pumpWidget(
      ui::make<ui::Align>({.alignment = ui::Alignment::topLeft(),
                           .child = ui::make<ui::SizedBox>(
                               {.width = proposal.width,
                                .height = proposal.height,
                                .child = ui::make<ui::Align>({.alignment = ui::Alignment::topLeft(),
                                                              .child = view.build(context)})})}));
}

}  // namespace viewkit::testing
