/*
 * Drives the share controller against a fake transport and checks what it shows, sends and hands
 * over to the app. A test opens a controller with items, taps buttons by their labels, and answers
 * requests either in advance with enqueue or by hand with respond. Loads and replies finish
 * asynchronously, so runUntil waits for a state before it is checked, and condition variables
 * force the load orders that matter. HandOverTest builds on the same fixture, capturing the opened
 * link and looking into the folder of saved images.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <mutex>

#include "Nimbo_ShareExtension/controller/share_hand_over.hpp"
#include "Nimbo_ShareExtension/tests/share_test_support.hpp"
#include "platform/foundation/ns_extension_item.hpp"
#include "platform/runtime/debug_print.hpp"

namespace share {
namespace {

using foundation::NSExtensionContext;
using runtime::Json;
using testing::Reply;

class ShareControllerTest : public testing::ShareWorld {
 protected:
  // The sent requests whose path is `path`.
  std::vector<foundation::testing::FakeTransport::Sent> sentTo(std::string_view path) const {
    // The result is a snapshot in the order the transport recorded, so a test has to call this
    // again to see requests sent later.
    std::vector<foundation::testing::FakeTransport::Sent> out;
    for (const auto& s : fake_->sent()) {
      if (s.request.url().path() == path) out.push_back(s);
    }
    return out;
  }
  Json postedContent() const {
    const auto posts = sentTo("/api/v2/topic/post");
    // ADD_FAILURE is used because the ASSERT macros need a function returning void. Asking for
    // exactly one post also catches a post sent twice.
    if (posts.size() != 1) {
      ADD_FAILURE() << posts.size() << " posts";
      return Json();
    }
    const auto content = partText(partsOf(posts[0].request), "content");
    // The document travels as text inside a multipart part, so it is parsed again before its
    // fields can be checked.
    return content ? runtime::Json::parse(*content) : Json();
  }
};

TEST_F(ShareControllerTest, CollectsImagesTheLastLinkAndTheLastPresentText) {
  auto undecodable = provider("public.image", std::any(foundation::Data{1, 2, 3}));
  auto webImage =
      provider("public.image", std::any(*foundation::URL::URLWithString("https://x/a.png")));
  auto both = jpeg();
  both->registerObject("public.url", std::any(*foundation::URL::URLWithString("https://both/")));
  // The first link finishes loading last: its load waits until the log says the other two
  // have been taken (they load side by side, in either order).
  std::mutex mutex;
  // Signalled for each logged line, so the blocked load wakes and tests the count again.
  std::condition_variable changed;
  int othersLoaded = 0;
  std::vector<std::string> log;
  // Lines can come from loads running side by side, so both the log and the count are changed
  // under the mutex.
  const auto previous = runtime::setDebugPrintSink([&](std::string_view line) {
    std::lock_guard lock(mutex);
    log.emplace_back(line);
    if (line == "share: link loaded: https://two.example/" ||
        line == "share: link loaded: ftp://files/")
      ++othersLoaded;
    changed.notify_all();
  });
  auto first = std::make_shared<foundation::NSItemProvider>();
  first->registerItem("public.url", [&]() -> std::any {
    std::unique_lock lock(mutex);
    // This wait ends only when both link lines have been logged, so the texts compared in the sink
    // must match what the controller prints; otherwise the test hangs here.
    changed.wait(lock, [&] { return othersLoaded == 2; });
    return *foundation::URL::URLWithString("https://one.example/");
  });
  // Seven attachments in two items: two usable pictures (jpeg() and both), two that cannot be used
  // (undecodable and webImage), and three links. The URL that "both" also offers is not counted as
  // a link.
  auto controller = open({
      std::any(item("first text", {jpeg(), undecodable, first})),
      std::any(
          item(std::nullopt, {both, webImage, link("ftp://files/"), link("https://two.example/")})),
  });
  // The sink refers to locals of this test, so the former one is put back before they end, and
  // before the log is read below without the lock.
  runtime::setDebugPrintSink(previous);
  ASSERT_TRUE(controller->shareInfo());
  const auto& info = *controller->shareInfo();
  EXPECT_EQ(info.images.size(), 2u) << "bad data, a web URL and the image-and-URL's link add none";
  ASSERT_TRUE(info.url);
  EXPECT_EQ(info.url->absoluteString(), "https://one.example/")
      << "the link that finished last wins over the ftp link and the second";
  // Each picture left out says why.
  std::size_t leftOut = 0;
  // Each comparison adds 0 or 1, so this counts the lines with that prefix.
  for (const auto& line : log) leftOut += line.starts_with("share: picture left out: ");
  EXPECT_EQ(leftOut, 2u) << "the undecodable data and the web URL";
  EXPECT_EQ(info.unreadableImages, 2u);
  EXPECT_EQ(controller->viewModel()->unreadableImagesNotice(), "有 2 张图片无法使用，已略去");
  EXPECT_EQ(info.contentText, "first text") << "an item without text keeps the earlier one";
  EXPECT_EQ(controller->viewModel()->title(), "first text") << "with a link the text is the title";
  EXPECT_EQ(controller->viewModel()->content(), "");
}

TEST_F(ShareControllerTest, AnAppLinkIsKeptWithItsTitleAndAFileLinkIsNot) {
  // Queued before the controller opens, so the card request finds its answer waiting.
  fake_->enqueue(Reply::http(200, R"({"data":{"title":"动态"}})"));
  auto app = open({std::any(item("看看这条", {link("tavlin://nimbo.test/status/1234")}))});
  ASSERT_TRUE(app->shareInfo() && app->shareInfo()->url);
  EXPECT_EQ(app->shareInfo()->url->absoluteString(), "tavlin://nimbo.test/status/1234");
  EXPECT_EQ(app->viewModel()->title(), "看看这条");
  EXPECT_EQ(app->viewModel()->content(), "");
  // Its card is asked for as any link's.
  runUntil([&] { return app->viewModel()->cardData().has_value(); });
  ASSERT_FALSE(fake_->sent().empty());
  EXPECT_EQ(fake_->sent().back().request.url().path(), "/api/v2/get_url_info");

  // A file's link would send a path of the device: it is left out, the text stays the body.
  auto local = open({std::any(item("words", {link("file:///private/var/mobile/notes.txt")}))});
  ASSERT_TRUE(local->shareInfo());
  EXPECT_FALSE(local->shareInfo()->url);
  EXPECT_EQ(local->viewModel()->title(), "");
  EXPECT_EQ(local->viewModel()->content(), "words");
}

TEST_F(ShareControllerTest, ImagesKeepTheAttachmentsOrderWhateverOrderTheyLoadIn) {
  // Three pictures of one colour each, told apart by it.
  const auto coloured = [](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // A single flat colour lets one pixel identify the picture, even after JPEG encoding and
    // scaling to a thumbnail.
    imagekit::Bitmap bitmap(40, 30);
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 40; ++x) bitmap.setPixel(x, y, {r, g, b, 255});
    }
    return imagekit::ImageCodersManager::shared().encode(bitmap, imagekit::ImageFormat::jpeg);
  };
  // The first picture's load waits until the second's has been made: it finishes last.
  std::mutex mutex;
  std::condition_variable changed;
  bool secondMade = false;
  auto first = std::make_shared<foundation::NSItemProvider>();
  first->registerItem("public.jpeg", [&]() -> std::any {
    std::unique_lock lock(mutex);
    // Holds the first load back until the second picture exists, so an order taken from finishing
    // times would put green before red.
    changed.wait(lock, [&] { return secondMade; });
    return foundation::Data(coloured(250, 0, 0));
  });
  auto second = std::make_shared<foundation::NSItemProvider>();
  second->registerItem("public.jpeg", [&]() -> std::any {
    // The picture is made before the flag is set; the other way round, the first load could
    // overtake it.
    auto image = ShareImage::fromData(coloured(0, 250, 0));
    std::lock_guard lock(mutex);
    secondMade = true;
    changed.notify_all();
    return image;
  });
  auto third = provider("public.jpeg", std::any(foundation::Data(coloured(0, 0, 250))));
  auto controller = open({std::any(item(std::nullopt, {first, second, third}))});
  const auto& images = controller->viewModel()->images();
  ASSERT_EQ(images.size(), 3u);
  std::vector<std::string> colours;
  for (const auto& image : images) {
    const auto& thumb = *image->thumbnail();
    // Byte offset of the middle pixel at four bytes per pixel. For a thumbnail of 40 by 30 this is
    // (15 * 40 + 20) * 4 = 2480.
    const std::size_t centre =
        (static_cast<std::size_t>(thumb.height() / 2) * thumb.width() + thumb.width() / 2) * 4;
    const auto* p = &thumb.pixels()[centre];
    // JPEG is lossy, so the channel painted with 250 need not come back exactly; anything above
    // 200 names the colour.
    colours.push_back(p[0] > 200 ? "red" : p[1] > 200 ? "green" : p[2] > 200 ? "blue" : "?");
  }
  EXPECT_EQ(colours, (std::vector<std::string>{"red", "green", "blue"}));
}

TEST_F(ShareControllerTest, TextWithoutLinkIsTheBodyAndOtherInputOpensEmpty) {
  auto controller = open({std::any(item("just text"))});
  EXPECT_EQ(controller->viewModel()->title(), "");
  EXPECT_EQ(controller->viewModel()->content(), "just text");
  EXPECT_TRUE(sentTo("/api/v2/get_url_info").empty());

  // One entry that is not an extension item makes the whole input count as empty: even the valid
  // item after it gives no text.
  auto odd = open({std::any(std::string("not an item")), std::any(item("text"))});
  ASSERT_TRUE(odd->shareInfo());
  EXPECT_FALSE(odd->shareInfo()->contentText);
  EXPECT_TRUE(odd->viewModel()->images().empty());
}

TEST_F(ShareControllerTest, SignedOutUserIsPromptedAndTheRequestCancelled) {
  // The sign-in state is set before open, because the alert is expected as soon as the controller
  // has been opened.
  signIn(std::nullopt);
  auto controller = open({std::any(item("x"))});
  EXPECT_FALSE(controller->isSheetShown());
  ASSERT_TRUE(controller->presentedAlert());
  EXPECT_EQ(controller->presentedAlert()->message, "请先打开栗坊APP登录账号");
  EXPECT_TRUE(controller->tap("确定"));
  // Dismissing this alert cancels the request, whereas the alerts shown after a post complete it.
  EXPECT_EQ(context_->state(), NSExtensionContext::State::cancelled);

  signIn("");
  auto emptyToken = open({std::any(item("x"))});
  EXPECT_TRUE(emptyToken->isSheetShown()) << "an empty stored token counts";
}

TEST_F(ShareControllerTest, LinkCardShowsWhenTheServerAnswersAndAFailedOneIsDropped) {
  fake_->enqueue(Reply::http(200, R"({"data":{"title":"Page","site_name":"Site"}})"));
  auto controller = open({std::any(item("Title", {link("https://page.example/a?b=1")}))});
  runUntil([&] { return controller->viewModel()->urlCardInfo().has_value(); });
  EXPECT_EQ(controller->viewModel()->cardData()->at("title"), "Page");
  const auto sent = sentTo("/api/v2/get_url_info");
  ASSERT_EQ(sent.size(), 1u);
  // The shared link has a query of its own, so its "?" and "=" must come back as part of the one
  // "url" value and not as further parameters.
  const auto query = foundation::testing::parseQuery(sent[0].request.url().query().value_or(""));
  ASSERT_TRUE(query);
  const auto has = [&](const std::string& k, const std::string& v) {
    return std::find(query->begin(), query->end(), std::make_pair(k, v)) != query->end();
  };
  EXPECT_TRUE(has("url", "https://page.example/a?b=1"));
  EXPECT_TRUE(has("editor_type", "group") && has("group_id", "0") && has("need_card", "1"));

  // Two ways to fail: an error status, and a successful status whose empty object
  // GetUrlInfoRequest::response refuses.
  for (const auto& failure : {Reply::http(500, "{}"), Reply::http(200, "{}")}) {
    fake_->enqueue(failure);
    auto other = open({std::any(item("T", {link("https://page.example/")}))});
    runUntil([&] { return sentTo("/api/v2/get_url_info").size() >= 2 && fake_->heldCount() == 0; });
    // Runs what is still queued on the main loop, so a card or an alert that arrives late would
    // show up in the checks below.
    main_.run();
    EXPECT_FALSE(other->viewModel()->urlCardInfo());
    EXPECT_FALSE(other->presentedAlert()) << "a failed card says nothing";
  }
}

// Uploads answered in the order 2, 1, 3 (two are under way at a time): the post keeps the
// sheet's order.
TEST_F(ShareControllerTest, PostKeepsTheSheetsImageOrderWhateverOrderUploadsFinish) {
  auto controller = open({std::any(item("body", {jpeg(), jpeg(), jpeg()}))});
  ASSERT_EQ(controller->viewModel()->images().size(), 3u);
  ASSERT_TRUE(controller->tap("发布"));
  ASSERT_TRUE(fake_->waitForSent(2));
  EXPECT_EQ(sentTo("/api/v2/topic/upload").size(), 2u) << "two uploads at a time";
  const auto answer = [&](std::size_t i) {
    const auto uploads = sentTo("/api/v2/topic/upload");
    ASSERT_GT(uploads.size(), i);
    // A handled reply shows in one of two ways. If no picture is left to start, the pending count
    // falls; if another upload takes the free place at once, the count may stay the same, but one
    // more upload has been sent.
    const auto before = session_->pendingCount();
    ASSERT_TRUE(fake_->respond(uploads[i].id,
                               Reply::http(200, R"({"id":"id)" + std::to_string(i) + R"("})")));
    // Each reply reaches the controller before the next is given.
    runUntil([&] {
      return session_->pendingCount() < before ||
             sentTo("/api/v2/topic/upload").size() > uploads.size();
    });
  };
  // The second upload answers first, which frees a place for the third. The ids follow the sending
  // order, so this one is "id1".
  answer(1);
  runUntil([&] { return sentTo("/api/v2/topic/upload").size() == 3u; });
  answer(0);
  fake_->enqueue(Reply::http(200, "{}"));  // for the post, which starts with the last reply
  answer(2);
  for (const auto& s : sentTo("/api/v2/topic/upload")) {
    const auto parts = partsOf(s.request);
    ASSERT_FALSE(parts.empty());
    // The image leads the parts, and its field name and file name are both the fixed text "image".
    EXPECT_EQ(parts[0].name, "image");
    EXPECT_EQ(parts[0].fileName, "image");
    EXPECT_EQ(parts[0].contentType, "image/jpeg");
    // The signature and time stamp travel as text parts of the body, next to the image.
    EXPECT_TRUE(partText(parts, "_sig") && partText(parts, "_ts"));
    EXPECT_FALSE(s.request.url().query()) << "a POST has no query";
  }
  runUntil([&] { return controller->presentedAlert().has_value(); });
  const auto content = postedContent();
  // There is no link and so no card, which is why the image entities start at "1". The ids run 0,
  // 1, 2 although the replies came as 1, 0, 2.
  EXPECT_EQ(content["entityMap"]["1"]["data"]["id"], "id0");
  EXPECT_EQ(content["entityMap"]["2"]["data"]["id"], "id1");
  EXPECT_EQ(content["entityMap"]["3"]["data"]["id"], "id2");
  EXPECT_EQ(partText(partsOf(sentTo("/api/v2/topic/post")[0].request), "image_ids"),
            "1_id0,2_id1,3_id2");
  EXPECT_EQ(controller->presentedAlert()->title, "发送成功");
  EXPECT_FALSE(controller->isProgressViewShown());
  EXPECT_TRUE(controller->tap("知道了"));
  EXPECT_EQ(context_->state(), NSExtensionContext::State::completed);
}

TEST_F(ShareControllerTest, FailedUploadsShowOneAlertAndSendNoPost) {
  auto controller = open({std::any(item(std::nullopt, {jpeg(), jpeg(), jpeg()}))});
  ASSERT_TRUE(controller->tap("发布"));
  ASSERT_TRUE(fake_->waitForSent(2));
  const auto uploads = sentTo("/api/v2/topic/upload");
  // The second upload fails while the first is still unanswered and the third has not been sent.
  ASSERT_TRUE(fake_->respond(uploads[1].id, Reply::http(500, "{}")));
  runUntil([&] { return controller->presentedAlert().has_value(); });
  EXPECT_EQ(controller->presentedAlert()->title, "发送失败");
  EXPECT_FALSE(controller->isProgressViewShown());
  // A success that arrives after the failure must start neither the third upload nor the post.
  ASSERT_TRUE(fake_->respond(uploads[0].id, Reply::http(200, R"({"id":"a"})")));
  main_.run();
  EXPECT_EQ(sentTo("/api/v2/topic/upload").size(), 2u) << "nothing more goes out after a failure";
  EXPECT_TRUE(sentTo("/api/v2/topic/post").empty());
  ASSERT_TRUE(controller->tap("知道了"));
  EXPECT_FALSE(controller->presentedAlert()) << "one alert only";

  // Two failures: still one alert.
  auto twice = open({std::any(item(std::nullopt, {jpeg(), jpeg()}))});
  // Both failures are queued before the tap, so each upload is answered as it goes out.
  fake_->enqueue(Reply::http(500, "{}"));
  fake_->enqueue(Reply::http(500, "{}"));
  ASSERT_TRUE(twice->tap("发布"));
  // Waiting for the alert alone could stop after the first failure; the second is the one that
  // might raise another alert, so no request may be left pending.
  runUntil([&] { return twice->presentedAlert().has_value() && session_->pendingCount() == 0; });
  main_.run();
  // The tap closes the alert, so a second one waiting behind it would be seen by the next check.
  ASSERT_TRUE(twice->tap("知道了"));
  EXPECT_FALSE(twice->presentedAlert());
}

// "隐藏" ends the interface at once; the process lives on (the completion handler waits) until
// the post has answered, even when nothing else holds the controller any more.
TEST_F(ShareControllerTest, HiddenExtensionFinishesItsPostBeforeItsHandlerReturns) {
  auto controller = open({std::any(item("body", {jpeg(), jpeg()}))});
  ASSERT_TRUE(controller->tap("发布"));
  ASSERT_TRUE(fake_->waitForSent(2));
  ASSERT_TRUE(controller->tap("隐藏"));
  EXPECT_EQ(context_->state(), NSExtensionContext::State::completed);
  EXPECT_FALSE(controller->isProgressViewShown());
  // Once the test's own pointer is gone, expired() tells whether the running work still holds the
  // controller.
  std::weak_ptr<ShareViewController> weak = controller;
  controller.reset();
  EXPECT_FALSE(weak.expired()) << "the upload batch holds the controller";

  const auto uploads = sentTo("/api/v2/topic/upload");
  // Answered in reverse order, so the check at the end also shows that the order of the pictures
  // survives hiding.
  ASSERT_TRUE(fake_->respond(uploads[1].id, Reply::http(200, R"({"id":"b"})")));
  ASSERT_TRUE(fake_->respond(uploads[0].id, Reply::http(200, R"({"id":"a"})")));
  runUntil([&] { return sentTo("/api/v2/topic/post").size() == 1u; });
  // A timeout of zero only asks for the current state, without blocking the test.
  EXPECT_FALSE(context_->waitForCompletionHandlers(std::chrono::milliseconds(0)))
      << "the handler still waits for the post";
  ASSERT_TRUE(fake_->respond(sentTo("/api/v2/topic/post")[0].id, Reply::http(200, "{}")));
  // The controller must be released when the post has ended; if something kept holding it, this
  // condition would not be met.
  runUntil([&] { return weak.expired(); });
  EXPECT_TRUE(context_->waitForCompletionHandlers(std::chrono::seconds(10)))
      << "the post's end let the handler return";
  EXPECT_EQ(postedContent()["entityMap"]["1"]["data"]["id"], "a");
}

TEST_F(ShareControllerTest, ProgressPanelSlidesToNinetyPercentOnVirtualTime) {
  auto controller = open({std::any(item("body"))});
  controller->setViewSize(360, 700);
  ASSERT_TRUE(controller->tap("发布"));
  const auto& panel = controller->progressView();
  ASSERT_TRUE(panel);
  // The panel keeps 30 at each side of the 360 wide view, giving 300, and is centred in height:
  // (700 - 130) / 2 = 285.
  EXPECT_EQ(panel->frame(), (Rect{30, 285, 300, 130}));
  EXPECT_EQ(panel->titleFrame(), (Rect{0, 0, 300, 60}));
  // The track is inset by 20 at both ends, 300 - 40 = 260; the button below it is centred at (300
  // - 45) / 2 = 127.5.
  EXPECT_EQ(panel->trackFrame(), (Rect{20, 60, 260, 3}));
  EXPECT_EQ(panel->buttonFrame(), (Rect{127.5, 85, 45, 45}));
  auto& loop = main_.fake();
  loop.advance(runtime::milliseconds(100));
  EXPECT_EQ(panel->barWidthAt(main_.loop().now()), 0) << "the animation starts after 0.2 s";
  // Virtual time is now 1.2 s: the delay of 0.2 s and 1 s of the animation. Half of the final
  // width 0.9 * 260 = 234 is 117.
  loop.advance(runtime::milliseconds(1100));
  const double mid = panel->barWidthAt(main_.loop().now());
  EXPECT_NEAR(mid, 0.9 * 260 / 2, 1) << "half way at 1 s of 2";
  // At 2.2 s, the delay and the 2 s of animation are both over, so the bar rests at its final
  // width.
  loop.advance(runtime::milliseconds(1000));
  EXPECT_DOUBLE_EQ(panel->progress(), 0.9);
  EXPECT_DOUBLE_EQ(panel->barFrame().width, 0.9 * 260);
  // The panel grows to 400 and its track to 360, so the bar is laid out again at 324.
  controller->setViewSize(460, 700);
  EXPECT_DOUBLE_EQ(panel->barFrame().width, 0.9 * 360) << "a wider panel keeps 90 %";
  // Answers the post that the tap sent, so the run ends with its alert and not with an open
  // request.
  ASSERT_TRUE(fake_->respond(fake_->sent().back().id, Reply::http(200, "{}")));
  runUntil([&] { return controller->presentedAlert().has_value(); });
}

// Adds what the hand-over tests need: "opened" keeps the URL the controller asks the system to
// open, and folderFiles lists the pictures saved under a key.
class HandOverTest : public ShareControllerTest {
 protected:
  std::optional<foundation::URL> opened;
  std::shared_ptr<ShareViewController> handOver(std::vector<std::any> items,
                                                std::optional<std::string> host = std::nullopt) {
    ShareDependencies d;
    d.appHost = host;
    auto controller = open(std::move(items), d);
    // Installed after open and before the tap that opens the app. The callback writes to the
    // fixture, so a test reads the result from "opened".
    controller->setApplicationOpenURL([this](const foundation::URL& url) { opened = url; });
    return controller;
  }
  std::vector<std::string> folderFiles(const std::string& key) const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(container() / "ShareImages" / key)) {
      names.push_back(e.path().filename().string());
    }
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(HandOverTest, LinkCarriesTextTitleLinkAndImagesFolderInOrder) {
  // The last argument gives the picture transparency, which is why it is expected as a PNG below
  // while the opaque one becomes a JPEG.
  auto clear = provider(
      "public.png",
      std::any(foundation::Data(testing::encodedImage(8, 8, imagekit::ImageFormat::png, 100))));
  auto controller =
      handOver({std::any(item("T&=#+ é", {link("https://page.example/p?q=1"), clear}))});
  // With a link the shared text became the title, so the content is set by hand to get both into
  // the link.
  controller->viewModel()->setContent("body text");
  // One image with transparency, then an opaque one.
  auto images = controller->viewModel()->images();
  images.push_back(ShareImage::fromData(testing::encodedImage(8, 8, imagekit::ImageFormat::jpeg)));
  controller->viewModel()->setImages(images);
  ASSERT_TRUE(controller->tap("打开栗坊编辑"));
  runUntil([&] { return opened.has_value(); });
  ASSERT_TRUE(opened);
  const std::string text = opened->absoluteString();
  // Fixes the order of the parameters and their encoding. In the title, "&", "=", "#" and "+"
  // become %26, %3D, %23 and %2B so that they cannot split or end the query, the space becomes
  // %20, and "é" becomes its two UTF-8 bytes.
  const std::string prefix =
      "tavlin://app.example/user/new_topic?default_text=body%20text&"
      "default_title=T%26%3D%23%2B%20%C3%A9&sharing_url=https%3A%2F%2F"
      "page.example%2Fp%3Fq%3D1&images_key=";
  ASSERT_EQ(text.substr(0, prefix.size()), prefix) << text;
  const std::string key = text.substr(prefix.size());
  // 36 is the length of a UUID's text, 32 hex digits and 4 hyphens. The same key names the folder
  // that is listed next.
  EXPECT_EQ(key.size(), 36u);
  EXPECT_EQ(folderFiles(key), (std::vector<std::string>{"image_0.png", "image_1.jpg"}));
  EXPECT_EQ(context_->state(), NSExtensionContext::State::completed);
}

TEST_F(HandOverTest, NothingEnteredGivesNoQueryAndNoContainerNoImagesKey) {
  auto controller = handOver({std::any(item(std::nullopt))});
  ASSERT_TRUE(controller->tap("打开栗坊编辑"));
  runUntil([&] { return opened.has_value(); });
  EXPECT_EQ(opened->absoluteString(), "tavlin://app.example/user/new_topic");

  // A folder that cannot be made (a file stands in its way): the rest still goes.
  opened.reset();
  { std::ofstream(container() / "ShareImages") << "x"; }
  // Calls the saving function directly, since the controllers here are opened with a container.
  EXPECT_FALSE(saveSharedImages(
      {ShareImage::fromData(testing::encodedImage(4, 4, imagekit::ImageFormat::jpeg))},
      std::nullopt))
      << "no container, no key";
  // The file written above stands where the folder should be, so the picture cannot be saved; the
  // link then goes out with the text and no images_key.
  auto noGroup = handOver({std::any(item("words", {jpeg()}))});
  ASSERT_TRUE(noGroup->tap("打开栗坊编辑"));
  runUntil([&] { return opened.has_value(); });
  EXPECT_EQ(opened->absoluteString(), "tavlin://app.example/user/new_topic?default_text=words");
}

TEST_F(HandOverTest, FailedHandOverRemovesTheFolderItMadeAndSaysSo) {
  // The space and the bracket keep the host from forming a valid URL, so the hand-over fails
  // before anything is opened.
  auto controller = handOver({std::any(item("words", {jpeg()}))}, "bad host/[");
  ASSERT_TRUE(controller->tap("打开栗坊编辑"));
  ASSERT_TRUE(controller->presentedAlert());
  EXPECT_EQ(controller->presentedAlert()->title, "无法打开栗坊 App");
  // is_empty would throw if ShareImages did not exist, so this shows that the parent folder was
  // made and that no folder for the key is left in it.
  EXPECT_TRUE(std::filesystem::is_empty(container() / "ShareImages"));
  // The request stays open while the alert is up, so the user can read it; dismissing the alert is
  // what completes it.
  EXPECT_EQ(context_->state(), NSExtensionContext::State::open);
  ASSERT_TRUE(controller->tap("知道了"));
  EXPECT_EQ(context_->state(), NSExtensionContext::State::completed);
  EXPECT_FALSE(opened);
}

}  // namespace
}  // namespace share
