#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Nimbo_ShareExtension/controller/share_alert.hpp"
#include "Nimbo_ShareExtension/model/share_info.hpp"
#include "Nimbo_ShareExtension/model/share_view_model.hpp"
#include "Nimbo_ShareExtension/views/share_progress_view.hpp"
#include "platform/foundation/dispatch_semaphore.hpp"
#include "platform/foundation/ns_extension_context.hpp"
#include "platform/foundation/session.hpp"
#include "platform/foundation/uuid.hpp"
#include "platform/runtime/clock.hpp"
#include "platform/viewkit/view.hpp"

namespace share {

// What the controller is given besides its context.
struct ShareDependencies {
  // The session requests go out on; none: the shared one.
  foundation::Session* session = nullptr;
  // The app's URL host of the hand-over link; none: the build's.
  std::optional<std::string> appHost = std::nullopt;
  foundation::UUID::RandomSource random = {};
};

// The share extension's principal controller: lets a signed-in user in, shows the sheet over
// the shared items, fetches a link's card, and posts (uploads, then the topic post, behind the
// progress panel) or hands the material over to the host application. Main queue only; made
// shared (callbacks that outlive a tap hold it weakly).
class ShareViewController : public std::enable_shared_from_this<ShareViewController> {
 public:
  enum class ShareExtensionError { sharingFailed, userCancelled };

  using Dependencies = ShareDependencies;

  static std::shared_ptr<ShareViewController> make(Dependencies dependencies = Dependencies());
  explicit ShareViewController(Dependencies dependencies);

  // What the system sets before the view loads.
  void setExtensionContext(std::shared_ptr<foundation::NSExtensionContext> context) {
    context_ = std::move(context);
  }
  const std::shared_ptr<foundation::NSExtensionContext>& extensionContext() const {
    return context_;
  }
  // The application object at the end of the responder chain, which opens URLs; none leaves
  // the hand-over link unopened.
  void setApplicationOpenURL(std::function<void(const foundation::URL&)> open) {
    openURL_ = std::move(open);
  }
  // The controller's view size; lays it out.
  void setViewSize(double width, double height);

  void viewDidLoad();
  void viewDidLayoutSubviews();

  // Collects the context's items; the completion runs once on the main queue.
  static void loadShareInfo(const foundation::NSExtensionContext& context,
                            std::function<void(ShareInfo)> completion);
  void applyShareInfo(ShareInfo info);

  // The sheet's actions and the panel's.
  void cancelShare();
  void startPosting();
  void openInApp();
  void hiddenProgressonView();

  void showMessageAlert(const std::string& text);
  void completeShare();

  // What is on screen.
  const std::shared_ptr<ShareViewModel>& viewModel() const { return viewModel_; }
  const std::optional<ShareInfo>& shareInfo() const { return shareInfo_; }
  bool isSheetShown() const { return sheetShown_; }
  const std::shared_ptr<ShareProgressView>& progressView() const { return progressView_; }
  bool isProgressViewShown() const { return progressView_ && progressView_->isInSuperview(); }
  const std::optional<ShareAlert>& presentedAlert() const { return alert_; }
  // Runs the presented alert's action of that title (and dismisses the alert).
  bool tapAlertAction(std::string_view title);
  // Taps the control with that label or accessibility label on screen: the alert's actions
  // when one is shown, the panel's "隐藏", the sheet's "取消" (the cross), "打开栗坊编辑",
  // "发布" (only while enabled) and "删除图片" (the first image's; "删除图片[N]" the N-th).
  bool tap(std::string_view label);

  // The controller's view as drawn at the instant: the sheet or the panel, and the alert.
  viewkit::AnyView view(runtime::Instant now) const;
  double viewWidth() const { return width_; }
  double viewHeight() const { return height_; }

 private:
  struct UploadBatch;
  foundation::Session& session() const;
  void uploadImages(const std::vector<std::shared_ptr<const ShareImage>>& images);
  void sendNextUploads(const std::shared_ptr<UploadBatch>& batch);
  void sendTopicPost(std::optional<std::vector<runtime::Json>> replies);
  void finishPost();
  void loadCover();
  void openHostURL(const foundation::URL& url);
  void present(ShareAlert alert);

  Dependencies dependencies_;
  std::shared_ptr<foundation::NSExtensionContext> context_;
  std::function<void(const foundation::URL&)> openURL_;

  std::optional<ShareInfo> shareInfo_;
  std::optional<foundation::DispatchSemaphore> completedSemaphore_;
  std::shared_ptr<ShareProgressView> progressView_;
  bool sheetShown_ = false;
  bool backgroundShown_ = false;
  std::shared_ptr<ShareViewModel> viewModel_ = ShareViewModel::make();
  std::optional<ShareAlert> alert_;
  // The post of this controller has signalled its end (a post ends once).
  bool postFinished_ = false;
  bool posting_ = false;
  double width_ = 430;
  double height_ = 932;
};

}  // namespace share
