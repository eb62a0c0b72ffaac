#pragma once

#include <functional>
#include <memory>

#include "Nimbo_ShareExtension/model/share_view_model.hpp"
#include "platform/runtime/json.hpp"
#include "platform/viewkit/view.hpp"

namespace share {

// The share sheet: a bar with the cancel cross, the hand-over button "打开栗坊编辑" and "发布",
// over a scrolling form of the image strip, the title field, the body editor and the link card.
// It only writes the title, the text and the image list into the model and runs the callbacks.
struct ShareView : viewkit::View<ShareView> {
  std::shared_ptr<ShareViewModel> viewModel;
  std::function<void()> onPost;
  std::function<void()> onCancel;
  std::function<void()> onOpenApp;

  ShareView(std::shared_ptr<ShareViewModel> model, std::function<void()> post,
            std::function<void()> cancel, std::function<void()> openApp)
      : viewModel(std::move(model)),
        onPost(std::move(post)),
        onCancel(std::move(cancel)),
        onOpenApp(std::move(openApp)) {}

  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

// The strip of 70 pt thumbnails, each with its delete button.
struct ImageScrollView : viewkit::View<ImageScrollView> {
  std::shared_ptr<ShareViewModel> viewModel;
  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

// The trash glyph in a 22 pt translucent circle.
struct DeleteImageButtonIcon : viewkit::View<DeleteImageButtonIcon> {
  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

// The link card: title, description, site tag and cover, from the reply's "data".
struct UrlCardView : viewkit::View<UrlCardView> {
  runtime::Json card;
  std::shared_ptr<const ui::Bitmap> cover;
  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

}  // namespace share
