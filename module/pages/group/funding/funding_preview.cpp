/*
 * Chooses the preview card for a funded feature and wires the owner's button to the matching
 * editor link. The feature type picks the branch, and a cast then checks that the extra
 * information really is of that type. Whatever fails its check leaves the switch and ends in the
 * empty card, so the caller always gets a widget.
 */
#include "module/pages/group/funding/funding_preview.hpp"

#include "module/pages/group/funding/funding_links.hpp"
#include "module/pages/group/funding/nmb_feature_custom_bg_image_widget.hpp"
#include "module/pages/group/funding/nmb_feature_custom_like_text_widget.hpp"
#include "module/pages/group/funding/nmb_feature_type_content_widget.hpp"

namespace app {

ui::WidgetPtr buildFundingPreview(
    const NMBGroupFeatureFunding& funding,
    const std::shared_ptr<const NMBFundingFeatureTypeModel>& extraInfo, const std::string& groupId,
    FundingFeatureType type, bool isOwner) {
  // Status 0 shows the owner a disabled button; other viewers get no button at all.
  const bool enabled = isOwner && funding.status != 0;
  // The link is moved into the tap handler, which outlives this call. The by-reference captures
  // are read only while the lambda itself runs, so they must not be used inside onTap.
  auto owner = [&](std::string title, std::string link) {
    return NMBFeatureTypeContentArgs{
        .onTap = [link = std::move(link)] { funding_links::open(link); },
        .showButton = isOwner,
        .buttonEnabled = enabled,
        .buttonTitle = std::move(title),
    };
  };
  switch (type) {
    case FundingFeatureType::customBgImage:
      // dynamic_cast gives null both for a null pointer and for a model of another type, so one
      // test covers information that is absent and information that doesn't match.
      if (const auto* model = dynamic_cast<const NMBFundingCustomBgImage*>(extraInfo.get());
          model && funding.group) {
        return ui::make<NMBFeatureCustomBgImageWidget>(
            owner("上传图片", funding_links::customBgImage(groupId, model->custom_bg_image,
                                                           model->auditing_custom_bg_image)),
            *model, funding.group);
      }
      break;
    case FundingFeatureType::customLikeText:
      if (const auto* model = dynamic_cast<const NMBFundingCustomLikeText*>(extraInfo.get());
          model && funding.group) {
        return ui::make<NMBFeatureCustomLikeTextWidget>(
            owner("设置“赞”", funding_links::customLikeText(groupId, model->custom_like_text,
                                                            model->auditing_custom_like_text)),
            *model);
      }
      break;
    case FundingFeatureType::groupBirthday:
      // No group is asked for here, unlike the two cases above, because this card is built from
      // the image and the texts alone.
      if (const auto* model = dynamic_cast<const NMBFundingGroupBirthday*>(extraInfo.get())) {
        auto args = owner("设置开屏", funding_links::birthdayText(groupId, model->birthday_text,
                                                                  model->auditing_birthday_text));
        args.imageUrl = funding.extra_info_image;
        args.caption = model->text;
        return ui::make<NMBFeatureTypeContentWidget>(std::move(args));
      }
      break;
    // A type this build doesn't know still shows the server's picture, with no title or link set
    // for a button.
    case FundingFeatureType::unknown:
      return ui::make<NMBFeatureTypeContentWidget>(
          NMBFeatureTypeContentArgs{.imageUrl = funding.extra_info_image});
  }
  // A known feature whose extra information has not come: an empty card.
  return ui::make<NMBFeatureTypeContentWidget>(NMBFeatureTypeContentArgs{});
}

}  // namespace app
