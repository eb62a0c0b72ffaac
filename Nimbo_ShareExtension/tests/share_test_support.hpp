/*
 * Gives the share tests a world of their own: temporary folders, a stored token, a main loop
 * driven by hand and a session over a fake transport. SetUp points process-wide singletons at
 * these and TearDown resets them, so a test must not rely on them outside that span. The static
 * helpers build extension items, open passes them to a controller and pumps the loop until
 * collecting has ended, and partsOf with partText read back the form that a request carries.
 */
#pragma once

#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "NMBSelkaWidgetExtension/request/app_group.hpp"
#include "Nimbo_ShareExtension/controller/share_view_controller.hpp"
#include "platform/foundation/bundle.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/ns_extension_item.hpp"
#include "platform/foundation/session.hpp"
#include "platform/foundation/testing/fake_transport.hpp"
#include "platform/foundation/testing/form_reader.hpp"
#include "platform/foundation/testing/main_queue_loop.hpp"
#include "platform/foundation/time_zone.hpp"
#include "platform/foundation/url_session.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/imagekit/image_coders_manager.hpp"
#include "platform/runtime/testing/temp_dir.hpp"

namespace share::testing {

using foundation::testing::FakeTransport;
using Reply = FakeTransport::Reply;

// An opaque or half-transparent JPEG/PNG of a flat colour.
inline std::vector<std::uint8_t> encodedImage(int width, int height, imagekit::ImageFormat format,
                                              std::uint8_t alpha = 255) {
  imagekit::Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Red grows by 7 a column and blue by 5 a row, both wrapping at 256: column 36 gives 252,
      // column 37 gives 259, stored as 3. Green stays at 120.
      bitmap.setPixel(
          x, y, {static_cast<std::uint8_t>(x * 7), 120, static_cast<std::uint8_t>(y * 5), alpha});
    }
  }
  // Alpha shows only in a format that stores it; JPEG has no alpha channel.
  return imagekit::ImageCodersManager::shared().encode(bitmap, format);
}

// The share extension's world: an app group with the app's container and a signed-in user, a
// fake-clock main loop and a session over a fake transport whose replies the test scripts or
// holds.
class ShareWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    // The container exists before signIn opens the suite of the same group name and asserts that
    // it got one.
    std::filesystem::create_directories(container());
    foundation::FileManager::defaultManager().setAppGroupContainersRoot(groups_.path());
    foundation::FileManager::defaultManager().setHomeDirectory(home_.path());
    foundation::FileManager::defaultManager().setTemporaryDirectory(temporary_.path());
    foundation::UserDefaults::resetStandardUserDefaults();
    // A fixed zone keeps dates from depending on the machine that runs the tests.
    foundation::TimeZone::setDefaultIdentifier("Asia/Shanghai");
    foundation::Bundle::setMainBundle(std::make_shared<foundation::Bundle>(
        std::nullopt, foundation::PropertyValue::Dictionary{}));
    // Must follow the change of the containers root, or the token would go to a suite outside this
    // test's folder.
    signIn("token-1");
    foundation::URLSessionConfiguration config;
    config.transport = fake_;
    session_ = std::make_unique<foundation::Session>(
        foundation::URLSession::sessionWithConfiguration(config));
  }
  void TearDown() override {
    // Held replies are let go first and the loop then runs what they queue, while the folders, the
    // bundle and the session are all still there for that work.
    fake_->releaseAll();
    main_.run();
    // The fixture's members, temporary folders included, are destroyed after TearDown, so the
    // singletons must let go of those paths here.
    foundation::FileManager::defaultManager().setAppGroupContainersRoot(std::nullopt);
    foundation::FileManager::defaultManager().setHomeDirectory(std::nullopt);
    foundation::FileManager::defaultManager().setTemporaryDirectory(std::nullopt);
    foundation::UserDefaults::resetStandardUserDefaults();
    foundation::Bundle::setMainBundle(nullptr);
    foundation::TimeZone::setDefaultIdentifier(std::nullopt);
  }

 public:
  std::filesystem::path container() const {
    return groups_.path() / std::string(selka::kAppGroupSuiteName);
  }
  // Passing no token signs the user out by removing the key. The assertion leaves only this
  // function when it fails; the calling test goes on.
  void signIn(std::optional<std::string> token) {
    auto suite = foundation::UserDefaults::initWithSuiteName(selka::kAppGroupSuiteName);
    ASSERT_TRUE(suite);
    if (token) {
      suite->setObject(foundation::PropertyValue(*token), selka::kAccessTokenKey);
    } else {
      suite->removeObjectForKey(selka::kAccessTokenKey);
    }
  }

  // A controller on the test's session, loaded with the items, its collection finished.
  std::shared_ptr<ShareViewController> open(std::vector<std::any> items,
                                            ShareDependencies dependencies = {}) {
    // The controller gets a plain pointer to the fixture's session and must not be used after the
    // fixture is gone. A session set by the caller is overwritten, whereas a host set by the
    // caller is kept.
    dependencies.session = session_.get();
    if (!dependencies.appHost) dependencies.appHost = "app.example";
    auto controller = ShareViewController::make(std::move(dependencies));
    // Kept in the fixture so that a test can look at the context after open returns; a second open
    // replaces it.
    context_ = std::make_shared<foundation::NSExtensionContext>(std::move(items));
    controller->setExtensionContext(context_);
    // Called only once the session, host and context are in place, because loading starts the
    // collection of the items.
    controller->viewDidLoad();
    // Either outcome ends the wait. Waiting for the info alone would use up the whole patience
    // whenever the sheet closes without any.
    runUntil([&] { return controller->shareInfo().has_value() || !controller->isSheetShown(); });
    return controller;
  }

  // Runs the main loop until the test's condition holds: replies come back from other threads
  // (a camera-size photo takes its time to be read and encoded there).
  template <class Condition>
  void runUntil(Condition condition, std::chrono::seconds patience = std::chrono::seconds(20)) {
    // The limit is in real time, not on the loop's fake clock, because the work on other threads
    // takes real time.
    const auto limit = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
      main_.fake().flush();
      if (std::chrono::steady_clock::now() > limit) {
        // Records the failure without stopping the test, so the caller's next lines still run with
        // the condition unmet.
        ADD_FAILURE() << "the condition did not come true";
        return;
      }
      std::this_thread::yield();
    }
    // Runs what was queued by the turn or thread that made the condition true, so the test sees a
    // settled state.
    main_.fake().flush();
  }

  // The sent request's multipart parts.
  static std::vector<foundation::testing::FormPart> partsOf(const foundation::URLRequest& request) {
    // The header carries the boundary that separates the parts. A missing header or body is read
    // as empty text, and a form that cannot be parsed gives an empty list, so the test then fails
    // on a missing part.
    const auto type = request.valueForHTTPHeaderField("Content-Type");
    auto parts = foundation::testing::parseMultipartFormData(type.value_or(""),
                                                             request.httpBodyBytes().value_or(""));
    return parts.value_or(std::vector<foundation::testing::FormPart>{});
  }
  // Returns the first part of that name. No value means that the part is missing, which differs
  // from a part sent with empty data.
  static std::optional<std::string> partText(
      const std::vector<foundation::testing::FormPart>& parts, std::string_view name) {
    for (const auto& part : parts) {
      if (part.name == name) return part.data;
    }
    return std::nullopt;
  }

  static foundation::NSExtensionItem item(
      std::optional<std::string> text,
      std::vector<std::shared_ptr<foundation::NSItemProvider>> providers = {}) {
    return {std::move(text), std::move(providers)};
  }
  static std::shared_ptr<foundation::NSItemProvider> provider(std::string type, std::any value) {
    auto p = std::make_shared<foundation::NSItemProvider>();
    p->registerObject(std::move(type), std::move(value));
    return p;
  }
  static std::shared_ptr<foundation::NSItemProvider> link(const std::string& url) {
    // The parsed URL is dereferenced unchecked, so callers must pass text that parses.
    return provider("public.url", std::any(*foundation::URL::URLWithString(url)));
  }
  static std::shared_ptr<foundation::NSItemProvider> jpeg(int width = 40, int height = 30) {
    return provider(
        "public.jpeg",
        std::any(foundation::Data(encodedImage(width, height, imagekit::ImageFormat::jpeg))));
  }

  // Members are destroyed in reverse order: the context and session go before the transport and
  // the main loop, and the folders go last.
  runtime::testing::TempDir groups_;
  runtime::testing::TempDir home_;
  runtime::testing::TempDir temporary_;
  foundation::testing::MainQueueLoop main_;
  std::shared_ptr<FakeTransport> fake_ = std::make_shared<FakeTransport>();
  std::unique_ptr<foundation::Session> session_;
  std::shared_ptr<foundation::NSExtensionContext> context_;
};

}  // namespace share::testing
