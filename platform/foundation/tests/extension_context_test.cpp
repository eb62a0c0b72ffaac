/*
 * Tests item providers, the extension context and UUIDs, mostly for which thread a callback runs
 * on and how often a request can end. Callbacks write to locals captured by reference, so the
 * tests wait on a semaphore or on the context before those locals are read or go out of scope. The
 * context test holds its first handler open on purpose, which makes the state in between
 * observable without relying on timing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/foundation/dispatch_semaphore.hpp"
#include "platform/foundation/ns_extension_context.hpp"
#include "platform/foundation/ns_item_provider.hpp"
#include "platform/foundation/tests/test_support.hpp"
#include "platform/foundation/uuid.hpp"

namespace foundation {
namespace {

using testing::MainLoop;

TEST(ItemProviderTest, TypesConformToTheirParentsAndLoadsComeOffTheCallingThread) {
  // Conformance runs from the specific type to the general one. A file URL is a URL, but a URL is
  // not an image.
  EXPECT_TRUE(typeConformsTo("public.jpeg", "public.image"));
  EXPECT_TRUE(typeConformsTo("public.file-url", "public.url"));
  EXPECT_FALSE(typeConformsTo("public.url", "public.image"));
  // The extension is matched without regard to case.
  EXPECT_EQ(imageTypeForFileExtension("JPG"), "public.jpeg");
  EXPECT_EQ(imageTypeForFileExtension("txt"), std::nullopt);

  // A file URL offers itself under two kinds: as an image, judged from the .PNG extension, and as
  // a URL.
  const auto file = NSItemProvider::withContentsOfURL(*URL::URLWithString("file:///tmp/a.PNG"));
  EXPECT_TRUE(file->hasItemConformingToTypeIdentifier("public.image"));
  EXPECT_TRUE(file->hasItemConformingToTypeIdentifier("public.url"));

  NSItemProvider provider;
  // Registered as public.plain-text but asked for below as public.text, so the load has to find it
  // by conformance and not by an equal name.
  provider.registerItem("public.plain-text", [] { return std::any(std::string("hello")); });
  DispatchSemaphore done(0);
  std::atomic<bool> offThread{false};
  const auto caller = std::this_thread::get_id();
  std::string text;
  std::optional<std::string> missing;
  provider.loadItemForTypeIdentifier("public.text", [&](std::any item, std::optional<std::string>) {
    offThread = std::this_thread::get_id() != caller;
    text = std::any_cast<std::string>(item);
    done.signal();
  });
  provider.loadItemForTypeIdentifier("public.image",
                                     [&](std::any item, std::optional<std::string> e) {
                                       if (!item.has_value()) missing = e;
                                       done.signal();
                                     });
  // One wait for each of the two loads, which may finish in either order. After both, text and
  // missing can be read without a lock.
  ASSERT_TRUE(done.wait(std::chrono::seconds(10)));
  ASSERT_TRUE(done.wait(std::chrono::seconds(10)));
  EXPECT_TRUE(offThread);
  EXPECT_EQ(text, "hello");
  EXPECT_TRUE(missing) << "no conforming item is an error, not a crash";
}

TEST(ExtensionContextTest, EndsOnceAndRunsItsHandlerOffTheMainQueue) {
  MainLoop main;
  NSExtensionContext context({});
  DispatchSemaphore release(0);
  std::atomic<bool> onMain{true};
  const auto mainThread = std::this_thread::get_id();
  // The handler blocks on release, so it is still running while the checks below are made.
  context.completeRequestReturningItems({}, [&](bool) {
    onMain = std::this_thread::get_id() == mainThread;
    release.wait(std::chrono::seconds(10));
  });
  // The first end wins: this call must not run its handler, and the cancellation after it must
  // change neither the state nor the error.
  context.completeRequestReturningItems({std::any(1)},
                                        [](bool) { ADD_FAILURE() << "ended already"; });
  context.cancelRequestWithError("late");
  EXPECT_EQ(context.state(), NSExtensionContext::State::completed);
  EXPECT_FALSE(context.cancelError());
  // With a zero time-out this reports at once that the handler is not done. It would be true if
  // the context forgot the handler still blocked on release.
  EXPECT_FALSE(context.waitForCompletionHandlers(std::chrono::milliseconds(0)));
  release.signal();
  EXPECT_TRUE(context.waitForCompletionHandlers(std::chrono::seconds(10)));
  EXPECT_FALSE(onMain);
  main.run();
}

TEST(UUIDTest, IsVersionFourInCanonicalForm) {
  // With every random bit set, the fixed bits stand out. The version digit is forced to 4, and the
  // variant's top two bits to 10, which turns F (1111) into B (1011).
  const UUID uuid([] { return ~std::uint64_t{0}; });
  EXPECT_EQ(uuid.uuidString(), "FFFFFFFF-FFFF-4FFF-BFFF-FFFFFFFFFFFF");
  EXPECT_NE(UUID().uuidString(), UUID().uuidString());
}

}  // namespace
}  // namespace foundation
