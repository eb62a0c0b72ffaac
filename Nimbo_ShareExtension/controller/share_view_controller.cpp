/*
 * Takes what another app shares, shows it in a sheet, and then posts it or hands it over to the
 * host app. The items are loaded in parallel into one locked accumulator, copied out on the main
 * queue, and set on the view model that the sheet draws from. Posting uploads the images two at a
 * time, sends the topic post with their replies, then signals a semaphore and raises an alert; the
 * alert's button completes the extension's request. A user who hides the progress panel completes
 * the request earlier, and the semaphore then holds the process until the post has ended. Deferred
 * callbacks hold the controller weakly, except those that must finish work after the interface is
 * gone: the uploads, the post and the hand-over.
 */
#include "Nimbo_ShareExtension/controller/share_view_controller.hpp"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <utility>

#include "NMBSelkaWidgetExtension/request/app_group.hpp"
#include "NMBSelkaWidgetExtension/request/nmb_extension_request.hpp"
#include "Nimbo_ShareExtension/controller/share_hand_over.hpp"
#include "Nimbo_ShareExtension/requests/share_requests.hpp"
#include "Nimbo_ShareExtension/views/share_alert_view.hpp"
#include "Nimbo_ShareExtension/views/share_view.hpp"
#include "config/build_settings.hpp"
#include "platform/foundation/dispatch_group.hpp"
#include "platform/foundation/dispatch_queue.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/ns_extension_item.hpp"
#include "platform/imagekit/manager/image_manager.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/text.hpp"
#include "platform/viewkit/color.hpp"
#include "platform/viewkit/stacks.hpp"

namespace share {
namespace {

// Applies to .dng files alone: they are read downsampled, while the other files go through
// ShareImage::fromFile.
constexpr std::uint32_t kRawThumbnailPixels = 2000;
// Each upload holds its encoded photo (a few MB) until it is answered; ten at once would take
// the extension past the system's memory ceiling, so two are under way at a time.
constexpr std::size_t kMaxUploadsInFlight = 2;

// Item-provider completions share it while the items load.
struct ShareInfoAccumulator {
  // Guards both members below. It is held for short reads and writes only, so one slow decode does
  // not hold up the other loads.
  std::mutex lock;
  // Gathers the text and the link; its own image list stays empty until the loads are over and the
  // places below are folded into the copy.
  ShareInfo shareInfo;
  // One place per image asked for, in the attachments' order: loads finish in any order, the
  // sheet and the post keep the order the user chose.
  std::vector<std::shared_ptr<const ShareImage>> images;
};

// The extension in lower case, without its dot: "/a/IMG.DNG" gives "dng". A dot that belongs to a
// folder does not count, so "/a.b/photo" gives "", as does a name without a dot.
std::string lowerExtension(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot + 1);
  // The parameter is unsigned char because std::tolower is undefined for the negative values a
  // plain char can hold.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

// The image of a loaded item: an image, encoded bytes, or a file URL (only a file is read). Each
// item left out says why in the log.
std::shared_ptr<const ShareImage> imageOfItem(const std::any& item) {
  if (!item.has_value()) {
    logLeftOut("an item", "the provider gave nothing");
    return nullptr;
  }
  // The pointer form of any_cast matches the exact stored type and gives null instead of throwing,
  // so the kinds can be tried one after another. A provider must therefore store precisely
  // shared_ptr<const ShareImage> for this branch to take it.
  if (const auto* image = std::any_cast<std::shared_ptr<const ShareImage>>(&item)) {
    if (!*image) logLeftOut("an item", "no image");
    return *image;
  }
  if (const auto* data = std::any_cast<foundation::Data>(&item)) return ShareImage::fromData(*data);
  if (const auto* url = std::any_cast<foundation::URL>(&item)) {
    if (url->scheme() != "file") {
      logLeftOut(url->absoluteString(), "not a file");
      return nullptr;
    }
    const std::string path = url->path();
    if (path.empty()) {
      logLeftOut(url->absoluteString(), "no path");
      return nullptr;
    }
    // The extension is compared in lower case, so "IMG.DNG" takes the downsampled path too.
    if (lowerExtension(path) == "dng") {
      return ShareImage::downsampledFromFile(path, kRawThumbnailPixels);
    }
    return ShareImage::fromFile(path);
  }
  logLeftOut("an item", "of a kind that is no image");
  return nullptr;
}

// Schemes are case-insensitive, so "HTTPS" and "File" have to compare like their lower-case forms.
std::string lowerScheme(const foundation::URL& url) {
  std::string scheme = url.scheme();
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return scheme;
}

// A shared link is kept as it came (a web page, or a link into an app), but for a file: its path
// would go to the server as the post's link.
bool isSharedLink(const foundation::URL& url) {
  // An empty scheme means a relative reference, which points nowhere outside the app it came from.
  const std::string scheme = lowerScheme(url);
  return !scheme.empty() && scheme != "file";
}

bool isWebURL(const foundation::URL& url) {
  const std::string scheme = lowerScheme(url);
  return (scheme == "http" || scheme == "https") && !url.host().empty();
}

}  // namespace

// The state of one post's uploads, shared by the reply handlers and the group's notification.
// Nothing in it is locked, so starting uploads and handling replies must happen one at a time.
struct ShareViewController::UploadBatch {
  // A copy of the list, so an image's index here and in replies stays the same whatever the
  // sheet's list does later.
  std::vector<std::shared_ptr<const ShareImage>> images;
  // The next image to send, and the uploads under way.
  std::size_t next = 0;
  // Raised before a send and lowered first thing in its reply; it stays within
  // kMaxUploadsInFlight.
  std::size_t inFlight = 0;
  // One slot per image, in the sheet's order, filled as the uploads succeed.
  std::vector<std::optional<runtime::Json>> replies;
  // Set by the first upload that fails and not cleared again: it stops further sends, silences
  // later failures and keeps the topic post from going out.
  bool failed = false;
  // Entered once per image before the first send and left once per image, by its reply or by the
  // sweep after a failure.
  foundation::DispatchGroup group;
  // The batch keeps the controller until the post has signalled its end, so a hidden
  // extension (its interface gone) still finishes.
  std::shared_ptr<ShareViewController> controller;
};

// The controller has to live in a shared_ptr, because its methods call weak_from_this and
// shared_from_this.
std::shared_ptr<ShareViewController> ShareViewController::make(Dependencies dependencies) {
  return std::make_shared<ShareViewController>(std::move(dependencies));
}

ShareViewController::ShareViewController(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

// A session given in the dependencies takes precedence over the shared one; the link card, the
// uploads and the post go through here.
foundation::Session& ShareViewController::session() const {
  return dependencies_.session ? *dependencies_.session : foundation::Session::shared();
}

void ShareViewController::setViewSize(double width, double height) {
  // Negative sizes are clamped to zero, and the panel is laid out again for the new size.
  width_ = std::max(0.0, width);
  height_ = std::max(0.0, height);
  viewDidLayoutSubviews();
}

// Without an access token nothing is loaded and sheetShown_ is left unset, so the prompt is all
// there is to draw or tap, and its one button cancels the share.
void ShareViewController::viewDidLoad() {
  if (!selka::sharedAccessToken()) {
    std::weak_ptr<ShareViewController> weak = weak_from_this();
    ShareAlert prompt;
    prompt.message = "请先打开栗坊APP登录账号";
    prompt.actions.push_back({"确定", [weak] {
                                if (auto self = weak.lock()) self->cancelShare();
                              }});
    present(std::move(prompt));
    return;
  }
  // The sheet is up before the items have loaded; applyShareInfo fills it once they have.
  sheetShown_ = true;
  if (!context_) return;
  std::weak_ptr<ShareViewController> weak = weak_from_this();
  loadShareInfo(*context_, [weak](ShareInfo info) {
    if (auto self = weak.lock()) self->applyShareInfo(std::move(info));
  });
}

void ShareViewController::viewDidLayoutSubviews() {
  // Keeps 30 points free on either side and centres the panel's 130 points vertically: in a 390 by
  // 730 view the frame is x 30, y 300, width 330. Before the first post there is no panel to
  // place.
  if (progressView_) progressView_->setFrame({30, (height_ - 130) / 2, width_ - 60, 130});
}

// Starts a load per usable attachment and counts them with a dispatch group; the completion then
// gets the collected result on the main queue. Nothing here waits, so the call returns while the
// loads are still running.
void ShareViewController::loadShareInfo(const foundation::NSExtensionContext& context,
                                        std::function<void(ShareInfo)> completion) {
  auto done = std::make_shared<std::function<void(ShareInfo)>>(std::move(completion));
  std::vector<foundation::NSExtensionItem> items;
  for (const auto& input : context.inputItems()) {
    const auto* item = std::any_cast<foundation::NSExtensionItem>(&input);
    if (!item) {
      // One input of another type gives up the whole share: the completion gets an empty
      // ShareInfo, even if the other inputs were fine. It is queued rather than called here, so
      // the caller sees it arrive later on both paths.
      foundation::DispatchQueue::main().async([done] {
        if (*done) (*done)(ShareInfo{});
      });
      return;
    }
    items.push_back(*item);
  }
  foundation::DispatchGroup group;
  auto accumulator = std::make_shared<ShareInfoAccumulator>();
  for (const auto& item : items) {
    // Of several texts the last one present wins; text that is not UTF-8 is repaired.
    if (item.attributedContentText) {
      // Loads begun for an earlier item may already be writing to the accumulator, so even this
      // loop has to take the lock.
      std::lock_guard lock(accumulator->lock);
      accumulator->shareInfo.contentText = runtime::toValidUtf8(*item.attributedContentText);
    }
    for (const auto& provider : item.attachments) {
      if (!provider) continue;
      // The image type is asked for first, so a provider that offers both an image and a URL
      // counts as an image alone.
      if (provider->hasItemConformingToTypeIdentifier("public.image")) {
        // Entered before the load begins; a load that finished at once would otherwise leave a
        // group it had not entered.
        group.enter();
        std::size_t place;
        {
          // The place is reserved under the lock because emplace_back may move the vector's
          // storage while an earlier load writes its own place. The first image asked for gets 0,
          // the next 1.
          std::lock_guard lock(accumulator->lock);
          place = accumulator->images.size();
          accumulator->images.emplace_back();
        }
        provider->loadItemForTypeIdentifier(
            "public.image",
            [group, accumulator, place](std::any loaded, std::optional<std::string>) mutable {
              // Decoding happens outside the lock.
              auto image = imageOfItem(loaded);
              if (image) {
                std::lock_guard lock(accumulator->lock);
                accumulator->images[place] = std::move(image);
              }
              // Left whether or not there is an image; a missed leave would keep the notification
              // from ever running. The empty place is what marks the image as unreadable.
              group.leave();
            });
      } else if (provider->hasItemConformingToTypeIdentifier("public.url")) {
        group.enter();
        provider->loadItemForTypeIdentifier(
            "public.url",
            [group, accumulator](std::any loaded, std::optional<std::string>) mutable {
              if (const auto* url = std::any_cast<foundation::URL>(&loaded)) {
                if (isSharedLink(*url)) {
                  {
                    // Of several links, the one whose load finishes last is kept, which need not
                    // be the last in the attachments' order.
                    std::lock_guard lock(accumulator->lock);
                    accumulator->shareInfo.url = *url;
                  }
                  runtime::debugPrint("share: link loaded: " + url->absoluteString());
                } else {
                  runtime::debugPrint("share: a file link is not shared: " + url->absoluteString());
                }
              }
              group.leave();
            });
      }
    }
  }
  // The main loop stays up until the notification has run.
  auto keepAlive = std::make_shared<foundation::DispatchQueue::KeepAlive>(
      foundation::DispatchQueue::main().keepAlive());
  // Folds the places into the result: with three places and the middle one empty, the sheet gets
  // two images in their order and unreadableImages is 1.
  group.notify(foundation::DispatchQueue::main(), [accumulator, done, keepAlive] {
    ShareInfo copy;
    {
      std::lock_guard lock(accumulator->lock);
      copy = accumulator->shareInfo;
      for (auto& image : accumulator->images) {
        if (image) {
          copy.images.push_back(std::move(image));
        } else {
          ++copy.unreadableImages;
        }
      }
    }
    keepAlive->reset();
    if (*done) (*done)(std::move(copy));
  });
}

// Shared text becomes the title when there is a link, and the content when there is none; the
// other field is cleared. The link's card is fetched afterwards, so the sheet can be used before
// it arrives.
void ShareViewController::applyShareInfo(ShareInfo info) {
  shareInfo_ = info;
  viewModel_->setImages(info.images);
  viewModel_->setUnreadableImages(info.unreadableImages);
  if (info.url) {
    viewModel_->setTitle(info.contentText.value_or(""));
    viewModel_->setContent("");
  } else {
    viewModel_->setTitle("");
    viewModel_->setContent(info.contentText.value_or(""));
  }
  // Cleared before the request, so no earlier card stands beside the new link while the answer is
  // under way or after it fails.
  viewModel_->setUrlCardInfo(std::nullopt);
  if (!info.url) return;
  std::weak_ptr<ShareViewController> weak = weak_from_this();
  session().send(GetUrlInfoRequest(*info.url),
                 foundation::Session::Handler<GetUrlInfoRequest>(
                     [weak](foundation::Result<runtime::Json> result) {
                       const auto self = weak.lock();
                       if (!result.ok()) {
                         // Dropped without a word to the user; the diagnostics say why.
                         runtime::debugPrint("share: no link card: " + result.error()->toString());
                         return;
                       }
                       if (!self) return;
                       // An empty object or another JSON type is no card. The card must be set
                       // before loadCover runs, since that reads the cover's address back from the
                       // view model.
                       if (result.value().is_object() && !result.value().empty()) {
                         self->viewModel_->setUrlCardInfo(result.value());
                         self->loadCover();
                       }
                     }));
}

// Reads "cover_url" from the card now in the view model. A missing key, a value that is not a
// string or a failed load leaves the cover as it is.
void ShareViewController::loadCover() {
  const auto card = viewModel_->cardData();
  if (!card) return;
  const auto cover = card->find("cover_url");
  if (cover == card->end() || !cover->is_string()) return;
  const auto url = foundation::URL::URLWithString(cover->get<std::string>());
  // Covers come from the web only; anything else keeps the placeholder.
  if (!url || !isWebURL(*url)) return;
  std::weak_ptr<ShareViewController> weak = weak_from_this();
  imagekit::ImageManager::shared().loadImage(
      url->absoluteString(), [weak](imagekit::ImageLoadResult result) {
        const auto self = weak.lock();
        if (!self || !result.image) return;
        // The card draws its cover filling a 70 pt square.
        self->viewModel_->setCoverImage(toUiBitmap(imagekit::downsampledToBox(
            result.image->bitmap(),
            {ShareImage::kThumbnailPixels, ShareImage::kThumbnailPixels, imagekit::BoxFit::fill})));
      });
}

// Ends the request with an error, which tells the system that nothing was shared; completeShare is
// the ending without one.
void ShareViewController::cancelShare() {
  if (context_) context_->cancelRequestWithError("ShareExtensionError.userCancelled");
}

// Starts the uploads, or the post itself when there are no images, and swaps the sheet for the
// progress panel. posting_ is not cleared when the post ends, so a second tap does nothing, even
// after a failure: the failure's alert closes the extension.
void ShareViewController::startPosting() {
  if (posting_) return;
  posting_ = true;
  postFinished_ = false;
  // The semaphore exists before any upload can end.
  completedSemaphore_.emplace(0);
  // The list is taken once here, and the whole post works from it.
  const auto images = viewModel_->images();
  if (!images.empty()) {
    uploadImages(images);
  } else {
    // No images is passed on as no list at all, which the request can tell from an empty list.
    sendTopicPost(std::nullopt);
  }
  sheetShown_ = false;
  backgroundShown_ = true;
  if (!progressView_) progressView_ = std::make_shared<ShareProgressView>();
  progressView_->setInSuperview(true);
  // A panel made just now has missed the earlier layouts, so it needs its frame set here.
  viewDidLayoutSubviews();
  std::weak_ptr<ShareProgressView> panel = progressView_;
  foundation::DispatchQueue::main().asyncAfter(runtime::milliseconds(200), [panel] {
    if (auto p = panel.lock()) p->startProgressAnimation();
  });
  std::weak_ptr<ShareViewController> weak = weak_from_this();
  // The controller owns the panel and the panel owns this action; a strong capture would keep both
  // alive for good.
  progressView_->setButtonAction([weak] {
    if (auto self = weak.lock()) self->hiddenProgressonView();
  });
}

// Sets up the batch and sends its first uploads. The topic post follows from the group's
// notification, once every image has left the group.
void ShareViewController::uploadImages(
    const std::vector<std::shared_ptr<const ShareImage>>& images) {
  auto batch = std::make_shared<UploadBatch>();
  batch->images = images;
  batch->replies.resize(images.size());
  batch->controller = shared_from_this();
  // All images enter up front, including those that wait their turn, so the group cannot empty
  // between two uploads.
  for (std::size_t index = 0; index < images.size(); ++index) batch->group.enter();
  batch->group.notify(foundation::DispatchQueue::main(), [batch] {
    // Moving the controller out ends the batch's hold on it, on the failure path too. The topic
    // post takes a hold of its own before self goes.
    auto self = std::move(batch->controller);
    // After a failure the user already has the alert from the reply handler, so the batch just
    // ends here.
    if (batch->failed || !self) return;
    std::vector<runtime::Json> replies;
    for (auto& reply : batch->replies) {
      if (reply) replies.push_back(std::move(*reply));
    }
    self->sendTopicPost(std::move(replies));
  });
  sendNextUploads(batch);
}

// Fills the free upload slots. With five images, 0 and 1 go out first, and the reply to 0 sends 2.
// If 1 then fails, 3 and 4 leave the group unsent and 2 leaves with its own reply, which makes
// five leaves for five enters.
void ShareViewController::sendNextUploads(const std::shared_ptr<UploadBatch>& batch) {
  while (batch->inFlight < kMaxUploadsInFlight && batch->next < batch->images.size()) {
    if (batch->failed) {
      // Nothing more goes out after a failure; the uploads not begun leave the group now.
      for (; batch->next < batch->images.size(); ++batch->next) batch->group.leave();
      return;
    }
    const std::size_t index = batch->next++;
    ++batch->inFlight;
    session().send(ShareImageRequest(batch->images[index]),
                   foundation::Session::Handler<ShareImageRequest>(
                       [batch, index](foundation::Result<runtime::Json> result) {
                         // The slot is given back before sendNextUploads is called below;
                         // otherwise the loop there would still find the limit reached and send
                         // nothing.
                         --batch->inFlight;
                         if (!batch->failed) {
                           if (!result.ok()) {
                             // Set before the alert, so a second upload that fails meanwhile does
                             // not end the post or alert again.
                             batch->failed = true;
                             if (auto self = batch->controller) {
                               self->finishPost();
                               self->showMessageAlert("发送失败");
                             }
                           } else {
                             // Stored by index, not by arrival: the reply to image 1 may come
                             // before the one to image 0 without changing the post's order.
                             batch->replies[index] = result.value();
                           }
                         }
                         // The next upload starts before this one leaves, so the group cannot
                         // empty while some are still to go.
                         if (auto self = batch->controller) self->sendNextUploads(batch);
                         batch->group.leave();
                       }));
  }
}

// Sends the post itself, with the title, content and card as the view model holds them now, after
// the uploads. Its outcome, either way, ends the post and raises the closing alert.
void ShareViewController::sendTopicPost(std::optional<std::vector<runtime::Json>> replies) {
  std::optional<runtime::Json> card = viewModel_->urlCardInfo();
  // The post holds the controller until it has signalled, like the uploads before it, and
  // lets it go then (the session may keep the handler a while longer).
  auto holder = std::make_shared<std::shared_ptr<ShareViewController>>(shared_from_this());
  session().send(
      TopicPostRequest(viewModel_->title(), viewModel_->content(), std::move(card),
                       std::move(replies)),
      foundation::Session::Handler<TopicPostRequest>([holder](foundation::Result<bool> result) {
        // Moving out of the holder also empties it, so the handler would do nothing if it were
        // called again.
        const auto self = std::move(*holder);
        if (!self) return;
        self->finishPost();
        self->showMessageAlert(result.ok() ? "发送成功" : "发送失败");
      }));
}

// Ends a post once, whether an upload failed or the topic post was answered; the flag keeps the
// semaphore at one signal per post.
void ShareViewController::finishPost() {
  if (postFinished_) return;
  postFinished_ = true;
  // Releases the wait in hiddenProgressonView if the user has hidden the panel. Otherwise the
  // signal stays counted, and a wait that starts later returns at once.
  if (completedSemaphore_) completedSemaphore_->signal();
  if (progressView_) progressView_->setInSuperview(false);
}

// Takes the panel away and completes the request while the post goes on behind it.
void ShareViewController::hiddenProgressonView() {
  if (progressView_) progressView_->setInSuperview(false);
  if (!context_) return;
  // The block waits on its own copy of the semaphore and so does not need the controller to be
  // alive.
  auto semaphore = completedSemaphore_;
  context_->completeRequestReturningItems({}, [semaphore](bool) mutable {
    // Off the main queue: the post's end signals from there. The process lives until then,
    // however long the post takes: the user was told it goes on.
    if (semaphore) semaphore->wait();
  });
}

// There is one alert at a time: a new one replaces the one on screen, whose handlers then do not
// run.
void ShareViewController::present(ShareAlert alert) { alert_ = std::move(alert); }

// Closing this alert also closes the extension, so it is meant for messages that end the share.
void ShareViewController::showMessageAlert(const std::string& text) {
  std::weak_ptr<ShareViewController> weak = weak_from_this();
  ShareAlert alert;
  alert.title = text;
  alert.actions.push_back({"知道了", [weak] {
                             if (auto self = weak.lock()) self->completeShare();
                           }});
  present(std::move(alert));
}

void ShareViewController::completeShare() {
  if (context_) context_->completeRequestReturningItems({});
}

bool ShareViewController::tapAlertAction(std::string_view title) {
  if (!alert_) return false;
  for (const auto& action : alert_->actions) {
    if (action.title == title) {
      // The handler is copied out first because the reset destroys the action it belongs to. The
      // reset comes before the call so that an alert presented by the handler stays up.
      auto handler = action.handler;
      alert_.reset();
      if (handler) handler();
      return true;
    }
  }
  return false;
}

// Hands the draft to the host app as a URL: non-empty texts and the link go into the query, the
// images into a folder in the app group that the query names by its key.
void ShareViewController::openInApp() {
  std::vector<std::pair<std::string, std::string>> query;
  if (!viewModel_->content().empty()) query.emplace_back("default_text", viewModel_->content());
  if (!viewModel_->title().empty()) query.emplace_back("default_title", viewModel_->title());
  if (shareInfo_ && shareInfo_->url) {
    query.emplace_back("sharing_url", shareInfo_->url->absoluteString());
  }
  const auto container =
      foundation::FileManager::defaultManager().containerURLForSecurityApplicationGroupIdentifier(
          selka::kAppGroupSuiteName);
  std::optional<std::string> key;
  if (!viewModel_->images().empty()) {
    key = saveSharedImages(viewModel_->images(), container, dependencies_.random);
    // If the images cannot be saved, the hand-over still goes ahead, without images_key.
    if (key) query.emplace_back("images_key", *key);
  }
  const auto url =
      handOverURL(dependencies_.appHost.value_or(std::string(settings::kAppUrlHost)), query);
  if (!url) {
    // Nobody will read the folder of a hand-over that did not happen.
    if (key && container) removeSharedImages(*container, *key);
    showMessageAlert("无法打开栗坊 App");
    return;
  }
  if (!context_) return;
  // Held strongly, since the URL is opened only after the request has completed, when nothing else
  // may be keeping the controller.
  auto self = shared_from_this();
  context_->completeRequestReturningItems({}, [self, url = *url](bool) {
    foundation::DispatchQueue::main().async([self, url] { self->openHostURL(url); });
  });
}

void ShareViewController::openHostURL(const foundation::URL& url) {
  if (openURL_) openURL_(url);
}

// Acts on a tap by the visible label and tells whether something took it. The topmost layer
// decides alone: an alert first, then the progress panel, then the sheet, so nothing underneath
// can be reached.
bool ShareViewController::tap(std::string_view label) {
  if (alert_) return tapAlertAction(label);
  if (isProgressViewShown()) {
    if (label != "隐藏") return false;
    progressView_->tapButton();
    return true;
  }
  if (!sheetShown_) return false;
  if (label == "取消" || label == "xmark") {
    cancelShare();
    return true;
  }
  if (label == "打开栗坊编辑") {
    openInApp();
    return true;
  }
  if (label == "发布") {
    if (!viewModel_->canPost()) return false;
    startPosting();
    return true;
  }
  // The bare label deletes the first image, and a number in brackets counts from one: "删除图片[3]"
  // removes index 2.
  constexpr std::string_view kDelete = "删除图片";
  if (label.substr(0, kDelete.size()) == kDelete) {
    std::size_t index = 0;
    const auto rest = label.substr(kDelete.size());
    if (!rest.empty()) {
      if (rest.size() < 3 || rest.front() != '[' || rest.back() != ']') return false;
      std::size_t n = 0;
      for (const char c : rest.substr(1, rest.size() - 2)) {
        // The bound is tested before the next digit is added, so n cannot grow past 1000009 and a
        // long run of digits cannot overflow it.
        if (c < '0' || c > '9' || n > 100000) return false;
        n = n * 10 + static_cast<std::size_t>(c - '0');
      }
      // "[0]" names no image, and subtracting one from it would wrap around to a huge index.
      if (n == 0) return false;
      index = n - 1;
    }
    if (index >= viewModel_->images().size()) return false;
    viewModel_->removeImageAt(index);
    return true;
  }
  return false;
}

// Stacks the layers from back to front in the order that tap reads from the top: the sheet, the
// progress panel, the alert.
viewkit::AnyView ShareViewController::view(runtime::Instant now) const {
  using namespace viewkit;
  ViewList layers;
  layers.push_back(Color::clear());
  if (sheetShown_) {
    // The method is const but the buttons change the controller, hence the cast. The weak pointer
    // keeps a view tree that outlives the controller from holding on to it.
    std::weak_ptr<ShareViewController> w =
        std::const_pointer_cast<ShareViewController>(shared_from_this());
    layers.push_back(ShareView(
        viewModel_,
        [w] {
          if (auto self = w.lock()) self->startPosting();
        },
        [w] {
          if (auto self = w.lock()) self->cancelShare();
        },
        [w] {
          if (auto self = w.lock()) self->openInApp();
        }));
  }
  if (isProgressViewShown()) {
    // The panel draws from its own origin, so the offset moves it to the frame that
    // viewDidLayoutSubviews worked out.
    const auto& frame = progressView_->frame();
    layers.push_back(
        ZStack(Alignment::topLeading(), {progressView_->view(now).offset(frame.x, frame.y)})
            .frame({.width = width_, .height = height_, .alignment = Alignment::topLeading()}));
  }
  if (alert_) layers.push_back(ShareAlertView{{}, *alert_});
  return ZStack(Alignment::topLeading(), std::move(layers))
      .frame({.width = width_, .height = height_, .alignment = Alignment::topLeading()});
}

}  // namespace share
