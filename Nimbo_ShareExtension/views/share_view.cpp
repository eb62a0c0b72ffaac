/*
 * Turns the share model into the sheet's views and carries the user's edits back. ShareView::body
 * puts the model behind a StateObjectView whose builder makes a SheetBody, and that lays out the
 * bar and the form from the model's values. The image strip, the notice and the link card appear
 * only when the model has something for them. Typing and deleting go straight to the model's
 * setters through weak pointers, while posting, cancelling and opening the app are left to the
 * caller's callbacks. Colours are picked from the environment's colour scheme each time a body is
 * built.
 */
#include "Nimbo_ShareExtension/views/share_view.hpp"

#include <string>

#include "platform/viewkit/button.hpp"
#include "platform/viewkit/color.hpp"
#include "platform/viewkit/divider.hpp"
#include "platform/viewkit/image.hpp"
#include "platform/viewkit/scroll_view.hpp"
#include "platform/viewkit/shapes.hpp"
#include "platform/viewkit/stacks.hpp"
#include "platform/viewkit/state_object.hpp"
#include "platform/viewkit/text.hpp"
#include "platform/viewkit/text_field.hpp"

namespace share {
namespace {

using namespace viewkit;

constexpr double kSidePadding = 16;

// Only the dark scheme counts as dark; whatever else the environment reports gets the light
// colours.
bool isDark(const EnvironmentValues& env) { return env.colorScheme == ColorScheme::dark; }
ui::Color primaryText(const EnvironmentValues& env) {
  return isDark(env) ? ui::Color(0xFFFFFFFF) : ui::Color(0xFF000000);
}
// The top byte is the alpha: 0x99 is 153 of 255, so this text is 60% opaque and takes on some of
// the background it lies on.
ui::Color secondaryText(const EnvironmentValues& env) {
  return isDark(env) ? ui::Color(0x99EBEBF5) : ui::Color(0x993C3C43);
}
ui::Color sheetBackground(const EnvironmentValues& env) {
  return isDark(env) ? ui::Color(0xFF000000) : ui::Color(0xFFFFFFFF);
}
ui::Color postGreen(const EnvironmentValues& env) {
  return isDark(env) ? ui::Color(0xFF30BF54) : ui::Color(0xFF00BB30);
}
ui::Color cardBackground(const EnvironmentValues& env) {
  return isDark(env) ? ui::Color(0xFF2F2F33) : ui::Color(0xFFF7F7F7);
}
ui::Color gray5(const EnvironmentValues& env) {
  return isDark(env) ? ui::Color(0xFF2C2C2E) : ui::Color(0xFFE5E5EA);
}

// A text entry of the card; "" when absent or not a text.
std::string cardText(const runtime::Json& card, const char* key) {
  // The test against end comes first because that iterator must not be dereferenced. A number or
  // null under the key gives the empty string too, so callers need only one test for "nothing to
  // show".
  const auto it = card.find(key);
  return it != card.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Template rendering keeps only the asset's shape and takes the colour from foregroundColor, so
// one asset serves both schemes. The fit scaling keeps the proportions of an asset that is not
// square.
AnyView glyph(const char* asset, double points, ui::Color color) {
  return Image::named(asset)
      .resizable()
      .renderingMode(Image::TemplateRenderingMode::template_)
      .scaledToFit()
      .frame({.width = points, .height = points})
      .foregroundColor(color);
}

AnyView navigationBar(const ShareView& sheet, const ShareViewModel& model,
                      const EnvironmentValues& env) {
  // Read while the bar is built, so the button follows the model only when the sheet is built
  // again.
  const bool enabled = model.canPost();
  // The callback is copied so that the closure does not hold a reference to the sheet parameter
  // after this function returns.
  auto post = sheet.onPost;
  AnyView postButton = Button(enabled ? std::function<void()>([post] {
                                if (post) post();
                              })
                                      : std::function<void()>(),
                              Text("发布").font(Font::body()).foregroundColor(postGreen(env)))
                           .buttonStyle(ButtonStyle::plain)
                           .opacity(enabled ? 1.0 : 0.4);
  // The 44 pt frame leaves (44 - 17) / 2 = 13.5 pt round the cross. With the bar's 4 pt leading
  // padding, the glyph's box starts 17.5 pt from the edge.
  AnyView cancel =
      Button(sheet.onCancel,
             glyph("icon_xmark", 17, primaryText(env)).frame({.width = 44, .height = 44}))
          .buttonStyle(ButtonStyle::plain);
  AnyView title =
      Button(sheet.onOpenApp, HStack(VerticalAlignment::center, 4,
                                     {Text("打开栗坊编辑").font(Font::headline()),
                                      glyph("icon_chevron_right", 12, primaryText(env))}))
          .buttonStyle(ButtonStyle::plain)
          .foregroundColor(primaryText(env));
  // The title is a layer of its own over the row, so the different widths of the cross and the
  // post button do not push it off centre.
  return ZStack({
                    HStack(VerticalAlignment::center, 0,
                           {cancel, Spacer(), postButton.padding(Edges::trailing(), kSidePadding)})
                        .padding(Edges::leading(), 4),
                    title,
                })
      .frame({.height = 44});
}

// The sheet drawn from the model's current values.
struct SheetBody : View<SheetBody> {
  ShareView sheet;
  std::shared_ptr<ShareViewModel> model;

  AnyView body(const EnvironmentValues& env) const {
    // The field closures hold the model weakly and so do not keep it alive. Once it is gone,
    // reading gives an empty text and a late edit is dropped.
    std::weak_ptr<ShareViewModel> weak = model;
    ViewList form;
    // The empty braces initialise the View base, which comes before the members in aggregate
    // initialisation.
    if (!model->images().empty()) form.push_back(ImageScrollView{{}, model});
    if (const auto notice = model->unreadableImagesNotice(); !notice.empty()) {
      form.push_back(Text(notice)
                         .font(Font::footnote())
                         .foregroundColor(secondaryText(env))
                         .padding(Edges::horizontal(), kSidePadding));
    }
    form.push_back(
        TextField("标题", {[weak] { return weak.lock() ? weak.lock()->title() : std::string(); },
                           [weak](std::string text) {
                             if (auto m = weak.lock()) m->setTitle(std::move(text));
                           }})
            .font(Font::headline())
            .padding(Edges::horizontal(), kSidePadding));
    form.push_back(Divider().padding(Edges::horizontal(), kSidePadding));
    form.push_back(
        TextEditor("正文",
                   {[weak] { return weak.lock() ? weak.lock()->content() : std::string(); },
                    [weak](std::string text) {
                      if (auto m = weak.lock()) m->setContent(std::move(text));
                    }},
                   100)
            .font(Font::body())
            .padding(Edges::horizontal(), kSidePadding));
    // The card and its cover come separately: the cover may be null while the card is there, and
    // UrlCardView then shows its default picture.
    if (const auto card = model->cardData()) {
      form.push_back(
          UrlCardView{{}, *card, model->coverImage()}.padding(Edges::horizontal(), kSidePadding));
    }
    form.push_back(Spacer());
    // The bar stands outside the ScrollView, so it stays in place while the form scrolls beneath
    // it.
    return VStack(HorizontalAlignment::leading, 0,
                  {
                      navigationBar(sheet, *model, env),
                      ScrollView(Axis::vertical, true,
                                 VStack(HorizontalAlignment::leading, 16, std::move(form))
                                     .padding(Edges::top(), 8)
                                     .frame({.maxWidth = ui::kInfinity,
                                             .alignment = Alignment::topLeading()})),
                  })
        .foregroundColor(primaryText(env))
        .frame({.maxWidth = ui::kInfinity,
                .maxHeight = ui::kInfinity,
                .alignment = Alignment::topLeading()})
        .background(sheetBackground(env));
  }
};

}  // namespace

AnyView DeleteImageButtonIcon::body(const EnvironmentValues& env) const {
  return ZStack({Circle().fill(isDark(env) ? ui::Color(0xB3303030) : ui::Color(0xB3F2F2F2)),
                 glyph("icon_trash_fill", 11, secondaryText(env))})
      .frame({.width = 22, .height = 22});
}

AnyView ImageScrollView::body(const EnvironmentValues&) const {
  ViewList thumbnails;
  // A reference into the model's own list, which is only read here; removals happen later, when a
  // button's closure runs.
  const auto& images = viewModel->images();
  std::weak_ptr<ShareViewModel> weak = viewModel;
  for (std::size_t index = 0; index < images.size(); ++index) {
    // An entry that is null or has no thumbnail still gets a grey tile, so it can be deleted and
    // the tiles keep the same positions as the model's list.
    AnyView picture =
        images[index] && images[index]->thumbnail()
            ? AnyView(Image::fromBitmap(images[index]->thumbnail(), 3).resizable().scaledToFill())
            : AnyView(Color::gray());
    // The index is the position at build time, so the strip has to be rebuilt after every change
    // to the list. With three images, once number 0 is removed, a button still holding 1 would
    // delete what used to be number 2.
    AnyView remove = Button(
                         [weak, index] {
                           if (auto model = weak.lock()) model->removeImageAt(index);
                         },
                         DeleteImageButtonIcon())
                         .buttonStyle(ButtonStyle::plain)
                         .padding(4);
    // Filling can make the picture larger than its 70 pt frame, and the clip cuts that off. The
    // button is laid over afterwards so that the rounded corner does not cut into it.
    thumbnails.push_back(picture.frame({.width = 70, .height = 70})
                             .clipShape(ClipShape::roundedRectangle(8))
                             .overlay(remove, Alignment::topTrailing()));
  }
  return ScrollView(Axis::horizontal, false,
                    HStack(VerticalAlignment::center, 8, std::move(thumbnails))
                        .padding(Edges::horizontal(), kSidePadding))
      .frame({.height = 70});
}

AnyView UrlCardView::body(const EnvironmentValues& env) const {
  const std::string site = cardText(card, "site_name");
  ViewList left;
  left.push_back(Text(cardText(card, "description"))
                     .font(Font::subheadline())
                     .foregroundColor(secondaryText(env))
                     .lineLimit(3));
  // Without this test a card with no site name would still show a small coloured box, made by the
  // tag's padding and background.
  if (!site.empty()) {
    left.push_back(Text(site)
                       .font(Font::caption())
                       .foregroundColor(secondaryText(env))
                       .lineLimit(1)
                       .padding(EdgeInsets{2, 4, 2, 4})
                       .background(gray5(env))
                       .clipShape(ClipShape::roundedRectangle(4)));
  }
  // Both branches take up 70 by 70 pt, so the text beside them has the same room with or without a
  // cover.
  AnyView coverView =
      cover ? AnyView(Image::fromBitmap(cover, 3).resizable().scaledToFill().frame(
                  {.width = 70, .height = 70}))
            : AnyView(Image::named("ic_share_pic_default").frame({.width = 70, .height = 70}));
  // The text column takes all the width left over, which pushes the cover to the trailing edge.
  // Padding comes before the background so that the card's colour reaches 15 pt beyond the
  // content, and the clip then rounds that whole area.
  return VStack(HorizontalAlignment::leading, 8,
                {
                    Text(cardText(card, "title")).font(Font::headline()).lineLimit(1),
                    HStack(VerticalAlignment::top, 15,
                           {VStack(HorizontalAlignment::leading, 8, std::move(left))
                                .frame({.maxWidth = ui::kInfinity,
                                        .maxHeight = ui::kInfinity,
                                        .alignment = Alignment::topLeading()}),
                            coverView.clipShape(ClipShape::roundedRectangle(9))}),
                })
      .frame({.maxWidth = ui::kInfinity, .alignment = Alignment::leading()})
      .padding(15)
      .background(cardBackground(env))
      .clipShape(ClipShape::roundedRectangle(9));
}

AnyView ShareView::body(const EnvironmentValues&) const {
  // The builder below may run after this call has returned, so it captures copies of the sheet and
  // the model pointer rather than this.
  const ShareView sheet = *this;
  auto model = viewModel;
  // The factory returns the model the caller already holds instead of creating one, so edits made
  // in the sheet are seen by the caller.
  return StateObjectView<ShareViewModel>(
      "share.sheet", [model] { return model; },
      [sheet](ShareViewModel& m) -> AnyView {
        // The builder receives a plain reference, but SheetBody needs shared ownership.
        // shared_from_this gives it, and requires that the model is already owned by a shared_ptr,
        // as viewModel is.
        return AnyView(SheetBody{{}, sheet, m.shared_from_this()});
      });
}

}  // namespace share
