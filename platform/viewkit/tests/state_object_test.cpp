// Observable objects kept per place in the view tree, and appear actions.
#include "platform/viewkit/state_object.hpp"

#include <gtest/gtest.h>

#include "platform/runtime/testing/fake_loop.hpp"
#include "platform/viewkit/color.hpp"
#include "platform/viewkit/tests/view_test_support.hpp"
#include "platform/viewkit/text.hpp"
#include "platform/viewkit/view_renderer.hpp"

namespace {

using viewkit::AnyView;

// Stands in for an image loader: empty until it loads, once, when its view appears.
class Loader : public viewkit::ObservableObject {
 public:
  explicit Loader(std::string source) : source(std::move(source)) { ++made; }
  void load() {
    ++loads;
    if (!loaded.empty()) return;
    loaded = "loaded " + source;
    objectDidChange();
  }
  std::string source;
  std::string loaded;
  int loads = 0;
  static inline int made = 0;
};

AnyView loaderView(const std::string& source, std::shared_ptr<Loader>* seen = nullptr) {
  return viewkit::StateObjectView<Loader>(
      source,
      [source, seen] {
        auto loader = std::make_shared<Loader>(source);
        if (seen) *seen = loader;
        return loader;
      },
      [](Loader& loader) {
        Loader* self = &loader;
        return AnyView(viewkit::Text(loader.loaded.empty() ? "empty" : loader.loaded))
            .onAppear([self] { self->load(); });
      });
}

TEST(StateObjectTest, TheObjectLivesAcrossRendersAndRedrawsTheViewWhenItChanges) {
  ui::testing::WidgetTester tester;
  Loader::made = 0;
  std::shared_ptr<Loader> loader;
  viewkit::testing::showView(tester, loaderView("a", &loader), {200, 50});
  EXPECT_EQ(tester.paintedTexts(), std::vector<std::string>{"empty"});
  tester.pump();
  EXPECT_EQ(tester.paintedTexts(), std::vector<std::string>{"loaded a"});
  // Rebuilt with the same identity: the same object, no second load.
  viewkit::testing::showView(tester, loaderView("a"), {200, 50});
  tester.pump();
  EXPECT_EQ(Loader::made, 1);
  EXPECT_EQ(loader->loads, 1);
  EXPECT_EQ(tester.paintedTexts(), std::vector<std::string>{"loaded a"});
  // Another identity: a new object.
  viewkit::testing::showView(tester, loaderView("b"), {200, 50});
  EXPECT_EQ(Loader::made, 2);
  // Gone from the tree: the object no longer redraws anything when it changes.
  viewkit::testing::showView(tester, viewkit::Color::red(), {200, 50});
  loader->loaded.clear();
  loader->load();
  tester.pump();
  EXPECT_FALSE(loader->hasListeners());
}

TEST(StateObjectTest, APictureIsTakenOnceTheViewsHaveSettled) {
  runtime::testing::FakeLoop loop;
  Loader::made = 0;
  std::shared_ptr<Loader> loader;
  viewkit::renderView(loaderView("pic", &loader), {100, 30});
  ASSERT_TRUE(loader);
  EXPECT_EQ(loader->loaded, "loaded pic");
  EXPECT_EQ(loader->loads, 1);
}

}  // namespace
